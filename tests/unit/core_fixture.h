#pragma once

#include <gtest/gtest.h>

#include "core/point_table.h"
#include "core/run_controller.h"
#include "tests/unit/recording_host.h"

// A point table and a run controller wired to a recording host, with the
// controls showing the window's start-up values.
class CoreTest : public ::testing::Test {
protected:
    CoreTest() {
        host.Bind(table, run);
        host.PushValues();
    }

    void CaptureAt(std::int32_t x, std::int32_t y) {
        host.cursor = ScreenPoint{x, y};
        ASSERT_TRUE(table.Capture());
        host.PushValues();  // the window pushes after every capture
    }

    void ClearPoints() {
        table.Clear();
        host.PushValues();
    }

    // The user types a setting; the next pull takes it.
    void SetStopClicks(std::uint32_t n) { host.controls.stopClicks = n; }
    void SetStopMinutes(std::uint32_t n) { host.controls.stopMinutes = n; }

    RecordingHost host;
    PointTable table{host};
    RunController run{table, host};
};
