// What the testing library (platform/testing/win32) may see of the Win32 backend, and nothing
// more: its message loop, its timers, and the tooltip it shows. The shipped program calls none
// of it, so links none of it (testing_access_win32.cpp).
#pragma once

#include <functional>

#include "wintypes.h"

namespace win32_testing {

// Serves the backend's message loop (pre-translation, the dialog manager, timers, tasks) until
// `done` answers true; false when WM_QUIT came, which is posted again for the outer loop.
bool PumpUntil(const std::function<bool()>& done);
// Serves the framework's timers whose deadline has come.
void ServeTimersIfDue();

// The tooltip the backend shows now and the window it was made for; nulls while none shows.
struct ShownToolTip {
    HWND tip = nullptr;
    HWND owner = nullptr;
};
ShownToolTip ShownToolTipWindows();

}  // namespace win32_testing
