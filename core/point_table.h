// The screen points a run clicks: 1000 slots, the slots that are listed (one
// line each in the window's point list), their count and the last captured
// point. Holds no window types: the list box is reached through the ClickHost.
//
// A loaded table keeps its slots as the file held them; only the slots that
// hold points are listed. A run clicks the listed slots, in slot order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "click_host.h"
#include "click_types.h"

class PointTable {
public:
    static constexpr std::size_t kSlotCount = 1000;
    using Slots = std::array<ScreenPoint, kSlotCount>;

    explicit PointTable(ClickHost& host) : m_host(host) {}

    // Stores the pointer's position and lists it. It goes to the slot after
    // the last listed one, or, when that is the last slot, to the first slot
    // that is not listed; a listed slot is never written. Refused (false,
    // nothing changes) when every slot is listed or the cursor cannot be read.
    bool Capture();

    // Empties the table and the list.
    void Clear();

    // A slot's record counts as a point only when both coordinates are at least 1.
    static bool IsPoint(const ScreenPoint& point) { return point.x >= 1 && point.y >= 1; }

    // Number of listed slots.
    std::size_t Count() const { return m_listed.size(); }
    // The i-th listed point (0 <= i < Count()), in slot order.
    const ScreenPoint& ListedPoint(std::size_t i) const { return m_points[m_listed[i]]; }
    const ScreenPoint& Slot(std::size_t i) const { return m_points[i]; }
    const Slots& AllSlots() const { return m_points; }
    ScreenPoint LastPoint() const {
        return {static_cast<std::int32_t>(m_nLastX), static_cast<std::int32_t>(m_nLastY)};
    }

    // Replaces the whole table with a loaded image, slot for slot. The slots
    // that hold points are listed ("X=%d Y=%d"); the others stay as they are,
    // unlisted, so the next save writes back every record it was given.
    void ReplaceFromImage(const Slots& slots);

    // Bound to the window by its data exchange. The count shows Count(); the
    // last point's coordinates are kept as the 32 bits of the signed values,
    // shown as unsigned.
    std::uint32_t m_nPointCount = 0;
    std::uint32_t m_nLastX = 0;
    std::uint32_t m_nLastY = 0;

private:
    void SetLastPoint(ScreenPoint point);
    // The slot a capture writes, or kSlotCount when every slot is listed.
    std::size_t FreeSlotForCapture() const;

    Slots m_points{};
    std::vector<std::uint16_t> m_listed;  // listed slots, ascending
    ClickHost& m_host;
};
