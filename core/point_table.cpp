/*
 * Keeps three things in step: the slot array, the ascending index of listed slots and the host's
 * list lines. Capture adds one point, while Clear and ReplaceFromImage rebuild everything; each
 * also updates the public count and last point.
 */
#include "point_table.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

std::string PointLine(const char* format, const ScreenPoint& point) {
    // The longest line, with two values of -2147483648, takes 28 characters plus the terminator.
    char line[48];
    std::snprintf(line, sizeof line, format, static_cast<int>(point.x), static_cast<int>(point.y));
    return line;
}

}  // namespace

void PointTable::SetLastPoint(ScreenPoint point) {
    // Negative coordinates wrap, so -1 is kept as 4294967295; LastPoint casts it back.
    m_nLastX = static_cast<std::uint32_t>(point.x);
    m_nLastY = static_cast<std::uint32_t>(point.y);
}

std::size_t PointTable::FreeSlotForCapture() const {
    if (m_listed.empty()) return 0;
    if (m_listed.back() + 1u < kSlotCount) return m_listed.back() + 1u;
    // The listed slots reach the end: the first gap between them.
    std::size_t slot = 0;
    // As the index ascends without duplicates, the first mismatch is a gap: 0, 1, 3, 999 gives 2.
    for (const std::uint16_t listed : m_listed) {
        if (listed != slot) return slot;
        ++slot;
    }
    return kSlotCount;
}

bool PointTable::Capture() {
    const std::size_t slot = FreeSlotForCapture();
    if (slot >= kSlotCount) return false;
    // Read before anything is changed, so a failure leaves table and list untouched.
    const std::optional<ScreenPoint> cursor = m_host.ReadCursor();
    if (!cursor) return false;
    SetLastPoint(*cursor);
    m_host.AddListLine(PointLine("X=%d, Y=%d", *cursor));
    m_points[slot] = *cursor;
    // A slot filled in a gap must go mid-index, since ListedPoint and the gap search rely on
    // ascending order.
    m_listed.insert(std::lower_bound(m_listed.begin(), m_listed.end(), slot),
                    static_cast<std::uint16_t>(slot));
    m_nPointCount = static_cast<std::uint32_t>(Count());
    return true;
}

void PointTable::Clear() {
    m_points.fill(ScreenPoint{});
    m_listed.clear();
    m_nPointCount = 0;
    SetLastPoint({});
    m_host.RemoveAllLines();
}

void PointTable::ReplaceFromImage(const Slots& slots) {
    m_points = slots;
    m_listed.clear();
    m_host.RemoveAllLines();
    SetLastPoint({});
    for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
        if (!IsPoint(m_points[slot])) continue;
        m_listed.push_back(static_cast<std::uint16_t>(slot));
        m_host.AddListLine(PointLine("X=%d Y=%d", m_points[slot]));
    }
    m_nPointCount = static_cast<std::uint32_t>(Count());
}
