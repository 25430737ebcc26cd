#pragma once

#include <gtest/gtest.h>

#include "point_table.h"
#include "run_controller.h"
#include "recording_host.h"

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
