// The pointer and buttons on X11: reads with XQueryPointer, synthetic input with XTest, on a
// connection of its own.
#include "desktop_input.h"
#include "display_text.h"
#include "xlib.h"

namespace {

unsigned int ButtonNumber(MouseButton button) {
    return button == MouseButton::Left ? 1 : 3;
}

class X11DesktopInput final : public DesktopInput {
public:
    explicit X11DesktopInput(Display* display) : m_display(display) {}
    ~X11DesktopInput() override {
        for (MouseButton button : {MouseButton::Left, MouseButton::Right}) {
            if (Held(button)) ReleaseButton(button);
        }
        XCloseDisplay(m_display);
    }
    X11DesktopInput(const X11DesktopInput&) = delete;
    X11DesktopInput& operator=(const X11DesktopInput&) = delete;

    std::optional<ScreenPoint> GetCursorPos() override {
        Window root = None;
        Window child = None;
        int rootX = 0;
        int rootY = 0;
        int windowX = 0;
        int windowY = 0;
        unsigned int mask = 0;
        // False when the pointer is on another screen than the one the points belong to.
        if (!XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rootX, &rootY,
                           &windowX, &windowY, &mask)) {
            return std::nullopt;
        }
        return ScreenPoint{rootX, rootY};
    }

    // The move and the release wait for the server, so their effect is there for every other
    // program, in order, when they return; a press waits in Xlib's buffer and goes with its
    // release, in one write.
    void SetCursorPos(std::int32_t x, std::int32_t y) override {
        XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
        XSync(m_display, False);
    }
    void PressButton(MouseButton button) override {
        XTestFakeButtonEvent(m_display, ButtonNumber(button), True, CurrentTime);
        Held(button) = true;
    }
    void ReleaseButton(MouseButton button) override {
        XTestFakeButtonEvent(m_display, ButtonNumber(button), False, CurrentTime);
        XSync(m_display, False);
        Held(button) = false;
    }

private:
    bool& Held(MouseButton button) {
        return button == MouseButton::Left ? m_leftHeld : m_rightHeld;
    }

    Display* m_display;
    bool m_leftHeld = false;
    bool m_rightHeld = false;
};

}  // namespace

std::unique_ptr<DesktopInput> CreateDesktopInput(std::string* error) {
    auto fail = [error](std::string text) {
        if (error != nullptr) *error = std::move(text);
        return nullptr;
    };
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return fail(CannotOpenDisplayText());
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        return fail("The X server of display \"" + DisplayNameText() +
                    "\" has no XTEST extension, so the program cannot click.");
    }
    return std::make_unique<X11DesktopInput>(display);
}
