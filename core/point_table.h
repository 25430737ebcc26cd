// The captured screen points, in capture order, with their count and the
// last captured point. Holds no window types: the list box is reached through
// the ClickHost.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "click_host.h"
#include "click_types.h"

class PointTable {
public:
    static constexpr std::size_t kSlotCount = 1000;
    using Slots = std::array<ScreenPoint, kSlotCount>;

    explicit PointTable(ClickHost& host) : m_host(host) {}

    // Stores the pointer's position in the next free slot and lists it.
    // Refused (false, nothing changes) when every slot is in use or the
    // cursor cannot be read.
    bool Capture();

    // Empties the table and the list.
    void Clear();

    // A slot counts as a point only when both coordinates are at least 1.
    static bool IsPoint(const ScreenPoint& point) { return point.x >= 1 && point.y >= 1; }
    bool IsPoint(std::size_t slot) const { return slot < kSlotCount && IsPoint(m_points[slot]); }

    // Number of points, never more than the slots hold.
    std::size_t Count() const { return m_nPointCount < kSlotCount ? m_nPointCount : kSlotCount; }
    const ScreenPoint& Slot(std::size_t i) const { return m_points[i]; }
    const Slots& AllSlots() const { return m_points; }
    ScreenPoint LastPoint() const {
        return {static_cast<std::int32_t>(m_nLastX), static_cast<std::int32_t>(m_nLastY)};
    }

    // Replaces the whole table with a loaded image. The points of all slots
    // are counted and listed ("X=%d Y=%d"); they are moved to the front in
    // slot order, ahead of the slots that are no points, so a run clicks
    // exactly the listed points and the next capture lands behind them.
    // Nothing of the image is dropped: the next save writes every record.
    void ReplaceFromImage(const Slots& slots);

    // Bound to the window by its data exchange. The last point's coordinates
    // are kept as the 32 bits of the signed values, shown as unsigned.
    Slots m_points{};
    std::uint32_t m_nPointCount = 0;
    std::uint32_t m_nLastX = 0;
    std::uint32_t m_nLastY = 0;

private:
    void SetLastPoint(ScreenPoint point);

    ClickHost& m_host;
};
