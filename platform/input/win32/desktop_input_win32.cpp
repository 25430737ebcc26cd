// The pointer and buttons on Windows: GetCursorPos and SetCursorPos, and button events
// injected with mouse_event.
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

// A screen point in the 0..65535 units of an absolute event over the whole desktop; the
// system maps them back to pixels by truncating, so the unit above each pixel's start is
// taken.
LONG Normalised(LONG pixel, int origin, int extent) {
    if (extent <= 0) return 0;
    const long long units = 65536LL * (pixel - origin) / extent + 1;
    return static_cast<LONG>(std::clamp<long long>(units, 0, 65535));
}

class Win32DesktopInput final : public DesktopInput {
public:
    Win32DesktopInput() = default;
    ~Win32DesktopInput() override {
        for (MouseButton button : {MouseButton::Left, MouseButton::Right}) {
            if (Held(button)) ReleaseButton(button);
        }
    }
    Win32DesktopInput(const Win32DesktopInput&) = delete;
    Win32DesktopInput& operator=(const Win32DesktopInput&) = delete;

    std::optional<ScreenPoint> GetCursorPos() override {
        POINT point{};
        // Fails while another desktop has the input, e.g. the locked screen.
        if (!::GetCursorPos(&point)) return std::nullopt;
        return ScreenPoint{point.x, point.y};
    }

    void SetCursorPos(std::int32_t x, std::int32_t y) override {
        ::SetCursorPos(x, y);
        m_placed = PlacedPoint(x, y);
    }

    void PressButton(MouseButton button) override {
        Inject(DownFlag(button));
        Held(button) = true;
    }

    void ReleaseButton(MouseButton button) override {
        Inject(UpFlag(button));
        Held(button) = false;
    }

private:
    // Each button event carries the point the pointer was put on, so it lands there even
    // when a late pointer report of another program has moved the pointer meanwhile (seen
    // under Wine, where that program's own window system reports the earlier move). Before
    // any SetCursorPos it lands where the pointer stands.
    void Inject(DWORD flags) const {
        LONG dx = 0;
        LONG dy = 0;
        if (m_placed) {
            flags |= MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
            dx = Normalised(m_placed->x, GetSystemMetrics(SM_XVIRTUALSCREEN),
                            GetSystemMetrics(SM_CXVIRTUALSCREEN));
            dy = Normalised(m_placed->y, GetSystemMetrics(SM_YVIRTUALSCREEN),
                            GetSystemMetrics(SM_CYVIRTUALSCREEN));
        }
        // The extra information is asked afresh for every event.
        mouse_event(flags, static_cast<DWORD>(dx), static_cast<DWORD>(dy), 0,
                    static_cast<ULONG_PTR>(GetMessageExtraInfo()));
    }

    bool& Held(MouseButton button) { return button == MouseButton::Left ? m_leftHeld : m_rightHeld; }

    std::optional<POINT> m_placed;
    bool m_leftHeld = false;
    bool m_rightHeld = false;
};

}  // namespace

// Windows always has a desktop to drive for a program that runs on it.
std::unique_ptr<DesktopInput> CreateDesktopInput(std::string* /*error*/) {
    return std::make_unique<Win32DesktopInput>();
}
