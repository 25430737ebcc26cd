/*
 * Keeps the slots, their count, the last point and the host's list in step. Capture writes at
 * index Count(), so a load first packs its points at the front; the next capture then overwrites
 * no listed point.
 */
#include "point_table.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

std::string PointLine(const char* format, const ScreenPoint& point) {
    // Two numbers of at most 11 characters, the fixed text and the terminating zero fit easily.
    char line[48];
    std::snprintf(line, sizeof line, format, static_cast<int>(point.x), static_cast<int>(point.y));
    return line;
}

}  // namespace

void PointTable::SetLastPoint(ScreenPoint point) {
    m_nLastX = static_cast<std::uint32_t>(point.x);
    m_nLastY = static_cast<std::uint32_t>(point.y);
}

bool PointTable::Capture() {
    if (Count() >= kSlotCount) return false;
    const std::optional<ScreenPoint> cursor = m_host.ReadCursor();
    if (!cursor) return false;
    SetLastPoint(*cursor);
    m_host.AddListLine(PointLine("X=%d, Y=%d", *cursor));
    m_points[Count()] = *cursor;
    m_nPointCount = static_cast<std::uint32_t>(Count() + 1);
    return true;
}

void PointTable::Clear() {
    m_points.fill(ScreenPoint{});
    m_nPointCount = 0;
    SetLastPoint({});
    m_host.RemoveAllLines();
}

void PointTable::ReplaceFromImage(const Slots& slots) {
    m_points = slots;
    // Stable, so (5,5), (0,0), (7,7) becomes (5,5), (7,7), (0,0): click order survives and the
    // loop below counts 2 before it breaks.
    std::stable_partition(m_points.begin(), m_points.end(),
                          [](const ScreenPoint& p) { return IsPoint(p); });
    m_host.RemoveAllLines();
    SetLastPoint({});
    m_nPointCount = 0;
    for (const ScreenPoint& point : m_points) {
        if (!IsPoint(point)) break;
        ++m_nPointCount;
        m_host.AddListLine(PointLine("X=%d Y=%d", point));
    }
}
