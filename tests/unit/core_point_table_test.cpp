/*
 * Captures cursor positions and checks that the slots, the count, the last point and the host's
 * text list stay in step. CaptureAt and ClearPoints drive the ordinary cases. Where a capture must
 * be refused, the test sets host.cursor and calls Capture itself to see the result, then checks
 * that nothing changed.
 */
#include <gtest/gtest.h>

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
    // The last position is held unsigned, so -1 becomes 4294967295, while Slot and the list still
    // give -1.
    EXPECT_EQ(table.m_nLastX, 4294967295u);
    EXPECT_EQ(host.list.back(), "X=-1, Y=0");
    EXPECT_FALSE(table.IsPoint(0));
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
