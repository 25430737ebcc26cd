// The Win32 backend's answers to the testing library (testing_access_win32.h).
#include "testing_access_win32.h"

#include "win32_internal.h"

namespace win32_testing {

bool PumpUntil(const std::function<bool()>& done) {
    return w32::PumpUntil(done);
}

void ServeTimersIfDue() {
    w32::ServeTimersIfDue();
}

ShownToolTip ShownToolTipWindows() {
    const w32::Backend& b = w32::State();
    // A recorded handle alone is not enough: a tooltip that is hidden at the moment also gives two
    // nulls.
    if (b.shownToolTip == nullptr || !IsWindowVisible(b.shownToolTip)) return {};
    for (const w32::ToolTip& t : b.toolTips) {
        if (t.window == b.shownToolTip) return {t.window, t.owner};
    }
    // Visible but without an entry in `toolTips`: the tip is still reported, with a null owner.
    return {b.shownToolTip, nullptr};
}

}  // namespace win32_testing
