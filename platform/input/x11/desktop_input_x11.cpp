// The pointer and buttons on X11: reads with XQueryPointer, synthetic input with XTest, on a
// connection of its own. A click is never left half sent, so no button stays held down.
#include "desktop_input.h"
#include "display_text.h"
#include "xlib.h"

namespace {

unsigned int ButtonNumber(MouseButton button) {
    return button == MouseButton::Left ? 1 : 3;
}

std::int32_t Clamp(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value < low ? low : (value > high ? high : value);
}

class X11DesktopInput final : public DesktopInput {
public:
    explicit X11DesktopInput(Display* display) : m_display(display) {}
    ~X11DesktopInput() override { XCloseDisplay(m_display); }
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

    // Each call waits for the server, so the effect is there for every other program, in
    // order, when it returns.
    void SetCursorPos(std::int32_t x, std::int32_t y) override {
        Move(x, y);
        XSync(m_display, False);
    }
    // Xlib buffers the three requests and the sync sends them in one write: a program that
    // dies, even by SIGKILL, has sent either the whole click or none of it.
    void Click(std::int32_t x, std::int32_t y, MouseButton button) override {
        Move(x, y);
        XTestFakeButtonEvent(m_display, ButtonNumber(button), True, CurrentTime);
        XTestFakeButtonEvent(m_display, ButtonNumber(button), False, CurrentTime);
        XSync(m_display, False);
    }

private:
    // The request carries 16-bit coordinates, which would wrap (66536 lands on 1000), so the
    // point is clamped to the root window, which spans every monitor of the screen. Its size
    // is read afresh: the screen can be resized while the program runs.
    void Move(std::int32_t x, std::int32_t y) {
        Window root = None;
        int rootX = 0;
        int rootY = 0;
        unsigned int width = 1;
        unsigned int height = 1;
        unsigned int border = 0;
        unsigned int depth = 0;
        XGetGeometry(m_display, DefaultRootWindow(m_display), &root, &rootX, &rootY, &width,
                     &height, &border, &depth);
        XTestFakeMotionEvent(m_display, DefaultScreen(m_display),
                             Clamp(x, 0, static_cast<std::int32_t>(width) - 1),
                             Clamp(y, 0, static_cast<std::int32_t>(height) - 1), CurrentTime);
    }

    Display* m_display;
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
