#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "core_fixture.h"

using PointTableTest = CoreTest;

TEST_F(PointTableTest, CapturesKeepCaptureOrderAndListEachPoint) {
    CaptureAt(300, 40);
    CaptureAt(5, 6);
    CaptureAt(10, 20);
    EXPECT_EQ(table.m_nPointCount, 3u);
    EXPECT_EQ(table.Slot(0), (ScreenPoint{300, 40}));
    EXPECT_EQ(table.Slot(1), (ScreenPoint{5, 6}));
    EXPECT_EQ(table.Slot(2), (ScreenPoint{10, 20}));
    EXPECT_EQ(table.Slot(3), (ScreenPoint{0, 0}));
    EXPECT_EQ(table.LastPoint(), (ScreenPoint{10, 20}));
    EXPECT_EQ(host.list, (std::vector<std::string>{"X=300, Y=40", "X=5, Y=6", "X=10, Y=20"}));
}

TEST_F(PointTableTest, EdgeAndNegativePositionsAreStoredAndShownAsTheirBits) {
    CaptureAt(-1, 0);
    EXPECT_EQ(table.m_nPointCount, 1u);
    EXPECT_EQ(table.Slot(0), (ScreenPoint{-1, 0}));
    EXPECT_EQ(table.m_nLastX, 4294967295u);
    EXPECT_EQ(host.list.back(), "X=-1, Y=0");
    EXPECT_FALSE(PointTable::IsPoint(table.Slot(0)));
}

TEST_F(PointTableTest, ClearEmptiesEverythingAndCapturesRefillFromSlotZero) {
    CaptureAt(300, 40);
    CaptureAt(5, 6);
    CaptureAt(10, 20);
    ClearPoints();
    EXPECT_EQ(table.m_nPointCount, 0u);
    EXPECT_EQ(table.LastPoint(), (ScreenPoint{0, 0}));
    EXPECT_TRUE(host.list.empty());
    // Scanning past the count catches old points left in slots that are no longer in use.
    for (const ScreenPoint& p : table.AllSlots()) ASSERT_EQ(p, (ScreenPoint{0, 0}));

    CaptureAt(7, 8);
    EXPECT_EQ(table.Slot(0), (ScreenPoint{7, 8}));
    EXPECT_EQ(table.Slot(1), (ScreenPoint{0, 0}));
    EXPECT_EQ(table.m_nPointCount, 1u);
}

TEST_F(PointTableTest, TheCaptureAfterTheLastSlotIsRefused) {
    for (int i = 0; i < 1000; ++i) CaptureAt(i + 1, 2);
    host.cursor = ScreenPoint{77, 77};
    // All 1000 slots are full, so even a readable cursor must not overwrite the last one.
    EXPECT_FALSE(table.Capture());
    EXPECT_EQ(table.m_nPointCount, 1000u);
    EXPECT_EQ(table.LastPoint(), (ScreenPoint{1000, 2}));
    EXPECT_EQ(host.list.size(), 1000u);
    EXPECT_EQ(host.list.back(), "X=1000, Y=2");
}

TEST_F(PointTableTest, AFailedCursorReadStoresNothing) {
    CaptureAt(3, 4);
    host.cursor = std::nullopt;
    EXPECT_FALSE(table.Capture());
    EXPECT_EQ(table.m_nPointCount, 1u);
    EXPECT_EQ(table.LastPoint(), (ScreenPoint{3, 4}));
    EXPECT_EQ(table.Slot(1), (ScreenPoint{0, 0}));
    EXPECT_EQ(host.list.size(), 1u);
}

// A capture goes behind the last listed slot, or into the first unlisted slot once the listed
// ones reach the end; it never writes a listed slot, whatever an unlisted one holds.
TEST_F(PointTableTest, ACaptureNeverOverwritesAListedSlot) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::size_t, ScreenPoint>> records;  // of the loaded image
        std::optional<std::size_t> slot;  // where the capture goes; none: refused
    };
    std::vector<std::pair<std::size_t, ScreenPoint>> full, fullButOne;
    for (std::size_t i = 0; i < PointTable::kSlotCount; ++i) {
        full.push_back({i, {static_cast<std::int32_t>(i) + 1, 1}});
        if (i != 500) fullButOne.push_back(full.back());
    }
    fullButOne.push_back({500, {-4, 9}});
    const Case cases[] = {
        {"empty", {}, 0},
        {"no gap", {{0, {1, 1}}, {1, {2, 2}}}, 2},
        {"gap before the points", {{0, {0, 250}}, {3, {5, 5}}}, 4},
        {"gap between the points", {{1, {1, 1}}, {2, {0, 7}}, {4, {4, 4}}}, 5},
        {"points up to the last slot", {{2, {3, 3}}, {998, {8, 8}}, {999, {9, 9}}}, 0},
        {"last slot and a gap in front", {{0, {1, 1}}, {1, {2, 2}}, {999, {9, 9}}}, 2},
        {"full but one non-point", fullButOne, 500},
        {"full", full, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointTable::Slots image{};
        for (const auto& [slot, point] : c.records) image[slot] = point;
        table.ReplaceFromImage(image);
        const std::size_t listed = table.Count();
        host.cursor = ScreenPoint{777, 888};
        ASSERT_EQ(table.Capture(), c.slot.has_value());
        for (std::size_t slot = 0; slot < PointTable::kSlotCount; ++slot) {
            if (c.slot == slot) {
                EXPECT_EQ(table.Slot(slot), (ScreenPoint{777, 888}));
            } else {
                ASSERT_EQ(table.Slot(slot), image[slot]) << "slot " << slot;
            }
        }
        EXPECT_EQ(table.Count(), listed + (c.slot ? 1 : 0));
        EXPECT_EQ(table.m_nPointCount, table.Count());
        EXPECT_EQ(host.list.size(), table.Count());
    }
}
