// The pointer and buttons on Windows: GetCursorPos and SetCursorPos, and button events
// injected with mouse_event where the pointer stands.
#include <windows.h>

#include "desktop_input.h"

namespace {

DWORD DownFlag(MouseButton button) {
    return button == MouseButton::Left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN;
}

DWORD UpFlag(MouseButton button) {
    return button == MouseButton::Left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP;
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

    // The system clips the point to the screens.
    void SetCursorPos(std::int32_t x, std::int32_t y) override { ::SetCursorPos(x, y); }

    void PressButton(MouseButton button) override {
        Inject(DownFlag(button));
        Held(button) = true;
    }

    void ReleaseButton(MouseButton button) override {
        Inject(UpFlag(button));
        Held(button) = false;
    }

private:
    // No movement: the event lands where the pointer stands. The extra information is
    // asked afresh for every event.
    static void Inject(DWORD flags) { mouse_event(flags, 0, 0, 0, static_cast<ULONG_PTR>(GetMessageExtraInfo())); }

    bool& Held(MouseButton button) { return button == MouseButton::Left ? m_leftHeld : m_rightHeld; }

    bool m_leftHeld = false;
    bool m_rightHeld = false;
};

}  // namespace

// Windows always has a desktop to drive for a program that runs on it.
std::unique_ptr<DesktopInput> CreateDesktopInput(std::string* /*error*/) {
    return std::make_unique<Win32DesktopInput>();
}
