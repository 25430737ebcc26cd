// The pointer and buttons on Windows: GetCursorPos and SetCursorPos, and clicks injected with
// SendInput.
//
// A click needs the layout of the screens (where its point is clamped to, and the virtual
// desktop its absolute coordinates are relative to). The layout is asked of the system once
// and kept until the system announces a change (WM_DISPLAYCHANGE, to a hidden window of ours):
// under Wine every question about the screens is several requests to the Wine server, and a
// run at 1 ms clicks a thousand times a second.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "desktop_input.h"

namespace {

DWORD DownFlag(MouseButton button) {
    return button == MouseButton::Left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN;
}

DWORD UpFlag(MouseButton button) {
    return button == MouseButton::Left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP;
}

// The screens as the system last described them.
struct ScreenLayout {
    RECT desktop{};                // the virtual desktop, all screens
    std::vector<RECT> monitors;    // each screen; empty when the system gave none
};

BOOL CALLBACK AddMonitor(HMONITOR, HDC, LPRECT rect, LPARAM context) {
    reinterpret_cast<std::vector<RECT>*>(context)->push_back(*rect);
    return TRUE;
}

ScreenLayout ReadLayout() {
    ScreenLayout layout;
    layout.desktop.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    layout.desktop.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    layout.desktop.right = layout.desktop.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    layout.desktop.bottom = layout.desktop.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&layout.monitors));
    return layout;
}

long long DistanceSquared(POINT p, const RECT& r) {
    const long long dx = p.x < r.left ? r.left - p.x : (p.x >= r.right ? p.x - r.right + 1 : 0);
    const long long dy = p.y < r.top ? r.top - p.y : (p.y >= r.bottom ? p.y - r.bottom + 1 : 0);
    return dx * dx + dy * dy;
}

// Where SetCursorPos puts the pointer for (x, y): the nearest point of the nearest screen.
POINT PlacedPoint(const ScreenLayout& layout, std::int32_t x, std::int32_t y) {
    POINT point{x, y};
    const RECT* nearest = nullptr;
    long long best = 0;
    for (const RECT& r : layout.monitors) {
        if (r.right <= r.left || r.bottom <= r.top) continue;
        const long long d = DistanceSquared(point, r);
        if (nearest == nullptr || d < best) {
            nearest = &r;
            best = d;
        }
    }
    if (nearest != nullptr) {
        point.x = std::clamp<LONG>(point.x, nearest->left, nearest->right - 1);
        point.y = std::clamp<LONG>(point.y, nearest->top, nearest->bottom - 1);
    }
    return point;
}

// A screen coordinate in the 0..65535 units of an absolute event over the whole desktop. The
// system maps units back to pixels by truncating, so the unit just above the pixel's start.
LONG Normalised(LONG pixel, LONG origin, LONG extent) {
    if (extent <= 0) return 0;
    const long long units = 65536LL * (pixel - origin) / extent + 1;
    return static_cast<LONG>(std::clamp<long long>(units, 0, 65535));
}

// A button event moves the pointer to its own point, in desktop units.
constexpr DWORD kPlacedMove = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;

// Asked afresh for every event (a field of the thread's own data: no trip to the system).
ULONG_PTR ExtraInfo() {
    return static_cast<ULONG_PTR>(GetMessageExtraInfo());
}

// A click at `point`: one event of the move, the press and the release, which the system
// carries out in that order (move, then the buttons by their flags), with no other input
// between them, so a press never goes without its release. It carries the point itself, so
// it lands there even when a late pointer report of another program has moved the pointer
// meanwhile (seen under Wine, where each program's window system reports the moves it saw,
// in its own time).
INPUT ClickEvent(MouseButton button, const ScreenLayout& layout, POINT point) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = Normalised(point.x, layout.desktop.left, layout.desktop.right - layout.desktop.left);
    input.mi.dy = Normalised(point.y, layout.desktop.top, layout.desktop.bottom - layout.desktop.top);
    input.mi.dwFlags = kPlacedMove | DownFlag(button) | UpFlag(button);
    input.mi.dwExtraInfo = ExtraInfo();
    return input;
}

constexpr wchar_t kWatchClass[] = L"VantrelScreenWatch";

class Win32DesktopInput final : public DesktopInput {
public:
    Win32DesktopInput() { m_watch = CreateWatchWindow(this); }
    ~Win32DesktopInput() override {
        if (m_watch != nullptr) DestroyWindow(m_watch);
    }
    Win32DesktopInput(const Win32DesktopInput&) = delete;
    Win32DesktopInput& operator=(const Win32DesktopInput&) = delete;

    std::optional<ScreenPoint> GetCursorPos() override {
        POINT point{};
        // Fails while another desktop has the input, e.g. the locked screen.
        if (!::GetCursorPos(&point)) return std::nullopt;
        return ScreenPoint{point.x, point.y};
    }

    // The system keeps the pointer on the screens.
    void SetCursorPos(std::int32_t x, std::int32_t y) override { ::SetCursorPos(x, y); }

    // One SendInput of one event: under Wine each event is a request of the Wine server and
    // each absolute move a look at the screens, so the move and both buttons go together.
    void Click(std::int32_t x, std::int32_t y, MouseButton button) override {
        const ScreenLayout& layout = Layout();
        INPUT event = ClickEvent(button, layout, PlacedPoint(layout, x, y));
        SendInput(1, &event, sizeof(INPUT));
    }

private:
    // Without a window to hear of changes, the layout is asked for every click.
    const ScreenLayout& Layout() {
        if (m_stale || m_watch == nullptr) {
            m_layout = ReadLayout();
            m_stale = false;
        }
        return m_layout;
    }

    static LRESULT CALLBACK WatchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        } else if (message == WM_DISPLAYCHANGE ||
                   (message == WM_SETTINGCHANGE && wParam == SPI_SETWORKAREA)) {
            if (auto* self = reinterpret_cast<Win32DesktopInput*>(
                    GetWindowLongPtrW(window, GWLP_USERDATA))) {
                self->m_stale = true;
            }
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    // A hidden top-level window: the system tells every top-level window of a new screen
    // layout (a message-only window hears no such news).
    static HWND CreateWatchWindow(Win32DesktopInput* self) {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = WatchProc;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = kWatchClass;
        if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return nullptr;
        return CreateWindowExW(WS_EX_TOOLWINDOW, kWatchClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                               nullptr, instance, self);
    }

    HWND m_watch = nullptr;
    bool m_stale = true;
    ScreenLayout m_layout;
};

}  // namespace

// Windows always has a desktop to drive for a program that runs on it.
std::unique_ptr<DesktopInput> CreateDesktopInput(std::string* /*error*/) {
    return std::make_unique<Win32DesktopInput>();
}
