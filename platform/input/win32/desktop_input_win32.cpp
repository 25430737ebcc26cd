// The pointer and buttons on Windows: GetCursorPos and SetCursorPos, and clicks injected with
// SendInput.
#include <windows.h>

#include <algorithm>

#include "desktop_input.h"

namespace {

DWORD DownFlag(MouseButton button) {
    return button == MouseButton::Left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN;
}

DWORD UpFlag(MouseButton button) {
    return button == MouseButton::Left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP;
}

// Where SetCursorPos puts the pointer for (x, y): the nearest point of the nearest screen.
POINT PlacedPoint(std::int32_t x, std::int32_t y) {
    POINT point{x, y};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& r = monitor.rcMonitor;
        point.x = std::clamp<LONG>(point.x, r.left, r.right - 1);
        point.y = std::clamp<LONG>(point.y, r.top, r.bottom - 1);
    }
    return point;
}

// A screen coordinate in the 0..65535 units of an absolute event over the whole desktop. The
// system maps units back to pixels by truncating, so the unit just above the pixel's start.
LONG Normalised(LONG pixel, int origin, int extent) {
    if (extent <= 0) return 0;
    const long long units = 65536LL * (pixel - origin) / extent + 1;
    return static_cast<LONG>(std::clamp<long long>(units, 0, 65535));
}

// A button event moves the pointer to its own point, in desktop units.
constexpr DWORD kPlacedMove = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;

// Asked afresh for every event.
ULONG_PTR ExtraInfo() {
    return static_cast<ULONG_PTR>(GetMessageExtraInfo());
}

// A button event at `point`. It carries the point itself, so it lands there even when a late
// pointer report of another program has moved the pointer since SetCursorPos (seen under Wine,
// where each program's window system reports the moves it saw, in its own time).
INPUT ButtonEvent(DWORD buttonFlag, POINT point) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = Normalised(point.x, GetSystemMetrics(SM_XVIRTUALSCREEN),
                             GetSystemMetrics(SM_CXVIRTUALSCREEN));
    input.mi.dy = Normalised(point.y, GetSystemMetrics(SM_YVIRTUALSCREEN),
                             GetSystemMetrics(SM_CYVIRTUALSCREEN));
    input.mi.dwFlags = buttonFlag | kPlacedMove;
    input.mi.dwExtraInfo = ExtraInfo();
    return input;
}

class Win32DesktopInput final : public DesktopInput {
public:
    std::optional<ScreenPoint> GetCursorPos() override {
        POINT point{};
        // Fails while another desktop has the input, e.g. the locked screen.
        if (!::GetCursorPos(&point)) return std::nullopt;
        return ScreenPoint{point.x, point.y};
    }

    // The system keeps the pointer on the screens.
    void SetCursorPos(std::int32_t x, std::int32_t y) override { ::SetCursorPos(x, y); }

    // One SendInput: the system inserts its events together, with no other input between
    // them, so a press never goes without its release.
    void Click(std::int32_t x, std::int32_t y, MouseButton button) override {
        ::SetCursorPos(x, y);
        const POINT point = PlacedPoint(x, y);
        INPUT events[2] = {ButtonEvent(DownFlag(button), point)};
        events[1] = events[0];
        events[1].mi.dwFlags = UpFlag(button) | kPlacedMove;
        events[1].mi.dwExtraInfo = ExtraInfo();
        SendInput(2, events, sizeof(INPUT));
    }
};

}  // namespace

// Windows always has a desktop to drive for a program that runs on it.
std::unique_ptr<DesktopInput> CreateDesktopInput(std::string* /*error*/) {
    return std::make_unique<Win32DesktopInput>();
}
