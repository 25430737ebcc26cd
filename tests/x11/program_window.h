// The real program's main window on the current display, for end-to-end
// tests: started, found by its title, focused, and its geometry read, so
// points given in the dialog's units can be clicked on the screen. The same
// tests run on a bare X server and under a window manager (Desktop).
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "dialog_template.h"
#include "program_dialogs.h"
#include "resource.h"
#include "x11_fixture.h"

namespace x11test {

inline bool Ok(const std::vector<std::string>& argv) {
    const auto r = RunCommand(argv, milliseconds{20000});
    return r && r->status == 0;
}

inline std::string Output(const std::vector<std::string>& argv) {
    const auto r = RunCommand(argv, milliseconds{20000});
    return r && r->status == 0 ? r->output : std::string();
}

// The first mapped window whose whole name is `name`, or "".
inline std::string FindWindow(const std::string& name) {
    std::istringstream ids(
        Output({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"}));
    std::string id;
    ids >> id;
    return id;
}

// Where a window is on the screen, frame excluded. xwininfo, not xdotool: under a window
// manager that frames windows, xdotool counts the frame's offset twice.
struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
};

inline ScreenRect WindowGeometry(const std::string& id) {
    ScreenRect r;
    std::istringstream info(Output({"xwininfo", "-id", id}));
    for (std::string line; std::getline(info, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = line.substr(0, colon);
        const int value = std::atoi(line.c_str() + colon + 1);
        if (key == "  Absolute upper-left X") r.x = value;
        if (key == "  Absolute upper-left Y") r.y = value;
        if (key == "  Width") r.width = value;
        if (key == "  Height") r.height = value;
    }
    return r;
}

// The pixels of a rectangle of the screen as any client reads them; "" when they cannot be read.
inline std::string ScreenPixels(const ScreenRect& r) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return std::string();
    std::string pixels;
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), r.x, r.y, static_cast<unsigned>(r.width),
                  static_cast<unsigned>(r.height), AllPlanes, ZPixmap);
    if (image != nullptr) {
        pixels.assign(image->data, static_cast<std::size_t>(image->bytes_per_line) * r.height);
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return pixels;
}

// Whether a window manager runs that activates windows on request.
inline bool WindowManagerActivates() {
    return RootProperty("_NET_SUPPORTED").find("_NET_ACTIVE_WINDOW") != std::string::npos;
}

// Gives `window` the focus as a user would: under a window manager by asking it to activate
// the window (what a click on its frame or task bar button does), on a bare server by setting
// the focus. True once the window has it.
inline bool Activate(const std::string& window) {
    if (!WindowManagerActivates()) return Ok({"xdotool", "windowfocus", "--sync", window});
    const auto focused = [&] {
        return Output({"xdotool", "getwindowfocus", "-f"}) == window + "\n";
    };
    return Ok({"xdotool", "windowactivate", "--sync", window}) &&
           WaitUntil(focused, milliseconds{10000});
}

// Where the tests run: a bare X server, or one with openbox managing its windows (frames,
// placement, focus on click).
enum class Desktop { Bare, Openbox };

inline void PrintTo(Desktop desktop, std::ostream* os) {
    *os << (desktop == Desktop::Bare ? "BareX" : "Openbox");
}
inline std::string DesktopName(const ::testing::TestParamInfo<Desktop>& info) {
    return ::testing::PrintToString(info.param);
}

// Starts the desktop's window manager on the current display (null on a bare one); the test
// fails when it does not come up.
inline std::unique_ptr<OpenboxWm> StartDesktop(Desktop desktop) {
    if (desktop == Desktop::Bare) return nullptr;
    auto wm = std::make_unique<OpenboxWm>();
    EXPECT_TRUE(wm->Running()) << "openbox did not start";
    return wm;
}

// A rectangle of the main window in dialog units, as its template gives it.
struct DuRect {
    int x, y, cx, cy;
};

inline const DialogTemplate& MainTemplate() {
    static const DialogTemplate* const tmpl = [] {
        RegisterProgramDialogs();
        return FindDialogTemplate(IDD_MAIN_DIALOG);
    }();
    return *tmpl;
}

// The rectangle of a control of the main window, by its id.
inline DuRect ControlRect(int id) {
    for (const ControlTemplate& c : MainTemplate().controls) {
        if (c.id == id) return DuRect{c.x, c.y, c.cx, c.cy};
    }
    return DuRect{};
}

// Whether a test takes the focus for the program's window once it has come up. A program
// started with --run clicks at once, and under a window manager a clicked window takes the
// focus: a test of such a run leaves the focus where it is, since nothing can hold it.
enum class WindowFocus { Take, Leave };

class ProgramWindow {
public:
    // `whileWaiting` runs between the looks for the window, e.g. to answer a start-up box.
    ProgramWindow(const std::string& program, const std::string& title,
                  const std::vector<std::string>& args = {},
                  const std::function<void()>& whileWaiting = {},
                  WindowFocus focus = WindowFocus::Take)
        : m_process(Argv(program, args)) {
        if (!WaitUntil([&] { return !(m_id = FindWindow(title)).empty(); }, milliseconds{20000},
                       whileWaiting) ||
            (focus == WindowFocus::Take && !Activate(m_id))) {
            m_id.clear();
            return;
        }
        const ScreenRect r = WindowGeometry(m_id);
        m_x = r.x;
        m_y = r.y;
        m_width = r.width;
        m_height = r.height;
        if (m_width <= 0 || m_height <= 0) m_id.clear();
    }

    bool Ready() const { return !m_id.empty(); }
    const std::string& Id() const { return m_id; }
    ChildProcess& Process() { return m_process; }

    // The screen pixel of a point given in dialog units.
    int ScreenX(int xDu) const { return m_x + xDu * m_width / MainTemplate().cx; }
    int ScreenY(int yDu) const { return m_y + yDu * m_height / MainTemplate().cy; }
    ScreenRect ScreenRectOf(const DuRect& r) const {
        const int x = ScreenX(r.x), y = ScreenY(r.y);
        return ScreenRect{x, y, ScreenX(r.x + r.cx) - x, ScreenY(r.y + r.cy) - y};
    }

private:
    static std::vector<std::string> Argv(const std::string& program,
                                         const std::vector<std::string>& args) {
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }

    ChildProcess m_process;
    std::string m_id;
    int m_x = 0, m_y = 0, m_width = 0, m_height = 0;
};

// A button press as the x11 target reports it: button, root x, root y.
struct Press {
    int button, x, y;
    friend bool operator==(const Press& a, const Press& b) {
        return a.button == b.button && a.x == b.x && a.y == b.y;
    }
};

std::ostream& operator<<(std::ostream& os, const Press& p) {
    return os << "press " << p.button << " " << p.x << "," << p.y;
}

// The next button press `target` reports, skipping its releases and keys; nullopt when none
// comes in time.
inline std::optional<Press> NextPress(XTargetWindow& target,
                                      milliseconds timeout = milliseconds{10000}) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        auto line = target.Output().ReadLine(Remaining(deadline));
        if (!line) return std::nullopt;
        int button, x, y;
        if (std::sscanf(line->c_str(), "press %d %d %d", &button, &x, &y) == 3) {
            return Press{button, x, y};
        }
    }
}

// The buttons the X server holds down now, as any client sees them.
inline unsigned HeldButtons(Display* display) {
    Window root, child;
    int rootX, rootY, x, y;
    unsigned mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y,
                  &mask);
    return mask & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask);
}

// What a user does with the keyboard and the mouse, through xdotool; a failed xdotool fails
// the test.
inline void Focus(const std::string& window) {
    ASSERT_TRUE(Activate(window));
}
inline void Key(const std::string& key) {
    ASSERT_TRUE(Ok({"xdotool", "key", key}));
}

// SPACE with the pointer on (x, y): a capture, when the main window has the focus. The program
// reads the pointer when it serves the key, which may be late: the capture is done once the
// point count shows a new number, and only then may the pointer move on.
inline void CaptureAt(const ProgramWindow& program, int x, int y) {
    ASSERT_TRUE(Ok(SyncMoveTo(x, y)));
    const ScreenRect count = program.ScreenRectOf(ControlRect(IDC_COUNT));
    const std::string before = ScreenPixels(count);
    ASSERT_FALSE(before.empty()) << "the point count cannot be read";
    Key("space");
    ASSERT_TRUE(WaitUntil([&] { return ScreenPixels(count) != before; }, milliseconds{10000}))
        << "the capture at " << x << "," << y << " never showed in the point count";
}

// A click in the middle of a control of the main window.
inline void ClickControl(const ProgramWindow& program, const DuRect& r) {
    const int x = program.ScreenX(r.x + r.cx / 2);
    const int y = program.ScreenY(r.y + r.cy / 2);
    ASSERT_TRUE(Ok(SyncMoveTo(x, y, {"click", "1"})));
}

// Replaces the text of a setting box, as a user would.
inline void TypeInto(const ProgramWindow& program, const DuRect& box, const std::string& text) {
    ClickControl(program, box);
    Key("ctrl+a");
    ASSERT_TRUE(Ok({"xdotool", "type", text}));
}

}  // namespace x11test
