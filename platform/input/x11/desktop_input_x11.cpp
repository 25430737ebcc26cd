// The pointer and buttons on X11: reads with XQueryPointer, synthetic input with XTest, on a
// connection of its own. A click is never left half sent, so no button stays held down.
#include "desktop_input.h"
#include "display_text.h"
#include "xlib.h"

#include <poll.h>

namespace {

unsigned int ButtonNumber(MouseButton button) {
    return button == MouseButton::Left ? 1 : 3;
}

std::int32_t Clamp(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value < low ? low : (value > high ? high : value);
}

class X11DesktopInput final : public DesktopInput {
public:
    explicit X11DesktopInput(Display* display) : m_display(display) {
        // Told of the root window's new size (the screen resized), so a click need not ask.
        XSelectInput(m_display, DefaultRootWindow(m_display), StructureNotifyMask);
        ReadRootSize();
    }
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

    // A move alone waits for the server, so it is there for every other program when the call
    // returns.
    void SetCursorPos(std::int32_t x, std::int32_t y) override {
        Move(x, y);
        XSync(m_display, False);
    }
    // The move, press and release go in one write: a program that dies, even by SIGKILL, has
    // sent either the whole click or none of it. While another client's synchronous grab
    // freezes the pointer (a window manager that focuses on click, busy for a moment), the
    // server holds the last press and release back and drops moves, so the next click would
    // land where the last one did, or its move would turn the last release into a drag. A
    // freeze shows as a button still held: one round trip asks, and only then does a click
    // wait for the last release to be done and move until the pointer is there, for as long
    // as such a freeze lasts at most.
    void Click(std::int32_t x, std::int32_t y, MouseButton button) override {
        if (ButtonHeld()) {
            constexpr int kFreezeMs = 500;
            const std::int32_t toX = Clamp(x, 0, m_width - 1), toY = Clamp(y, 0, m_height - 1);
            for (int waited = 0; waited < kFreezeMs; ++waited) {
                if (!ButtonHeld()) {
                    Move(x, y);
                    if (IsAt(toX, toY)) break;
                }
                poll(nullptr, 0, 1);
            }
        } else {
            Move(x, y);
        }
        XTestFakeButtonEvent(m_display, ButtonNumber(button), True, CurrentTime);
        XTestFakeButtonEvent(m_display, ButtonNumber(button), False, CurrentTime);
        XFlush(m_display);
    }

private:
    // The request carries 16-bit coordinates, which would wrap (66536 lands on 1000), so the
    // point is clamped to the root window, which spans every monitor of the screen. The
    // screen can be resized while the program runs: the size follows the root window's
    // ConfigureNotify, which the last round trip or flush has read from the server.
    void Move(std::int32_t x, std::int32_t y) {
        while (XEventsQueued(m_display, QueuedAlready) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == ConfigureNotify &&
                event.xconfigure.window == DefaultRootWindow(m_display)) {
                m_width = event.xconfigure.width;
                m_height = event.xconfigure.height;
            }
        }
        XTestFakeMotionEvent(m_display, DefaultScreen(m_display), Clamp(x, 0, m_width - 1),
                             Clamp(y, 0, m_height - 1), CurrentTime);
    }

    bool IsAt(std::int32_t x, std::int32_t y) {
        const std::optional<ScreenPoint> at = GetCursorPos();
        return at && at->x == x && at->y == y;
    }

    bool ButtonHeld() {
        Window root = None;
        Window child = None;
        int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
        unsigned int mask = 0;
        XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rootX, &rootY,
                      &windowX, &windowY, &mask);
        return (mask & (Button1Mask | Button3Mask)) != 0;
    }

    void ReadRootSize() {
        Window root = None;
        int rootX = 0;
        int rootY = 0;
        unsigned int width = 1;
        unsigned int height = 1;
        unsigned int border = 0;
        unsigned int depth = 0;
        XGetGeometry(m_display, DefaultRootWindow(m_display), &root, &rootX, &rootY, &width,
                     &height, &border, &depth);
        m_width = static_cast<std::int32_t>(width);
        m_height = static_cast<std::int32_t>(height);
    }

    Display* m_display;
    std::int32_t m_width = 1;
    std::int32_t m_height = 1;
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
