// What the main window's end-to-end cases need from a desktop: the real program started on a
// private display beside another program's window (the target, which reports every click and
// key it receives), and a user's hands and eyes. Each desktop (tests/e2e/x11_desktop.cpp,
// tests/e2e/wine_desktop.cpp) does these its own way; the cases (main_window_cases.cpp) read
// the same on all of them.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace e2e {

using std::chrono::milliseconds;

struct Point {
    int x, y;
};

struct Rect {
    int x, y, width, height;
    Point Centre() const { return {x + width / 2, y + height / 2}; }
};

// A button press as the target reports it: button (1 left, 3 right) and screen point.
struct Press {
    int button, x, y;
    friend bool operator==(const Press& a, const Press& b) {
        return a.button == b.button && a.x == b.x && a.y == b.y;
    }
    friend std::ostream& operator<<(std::ostream& os, const Press& p) {
        return os << "press " << p.button << " " << p.x << "," << p.y;
    }
};

// Where the target window lies on every desktop; the points the cases click lie inside it, and
// the program's window opens in the middle of the screen, clear of it.
constexpr Rect kTargetArea{20, 60, 360, 900};

class Desktop {
public:
    virtual ~Desktop() = default;

    // The display, its window manager, the target, and the program's main window shown and
    // holding the keyboard. `withoutHelp`: the program is a copy in a folder of its own, with no
    // help file beside it. "" when all came up, else what did not.
    virtual std::string Start(bool withoutHelp) = 0;

    // --- The program.
    // Its main window is on the screen and its process runs.
    virtual bool ProgramRunning() = 0;
    // Its exit status once it has ended; nullopt while it still runs at the deadline.
    virtual std::optional<int> ProgramExit(milliseconds timeout) = 0;
    // Gives the main window the keyboard.
    virtual bool FocusProgram() = 0;
    // Gives the keyboard to the top window titled `title` (a box, the About box).
    virtual bool FocusWindow(const std::string& title) = 0;
    // Where a control of the main window is on the screen.
    virtual std::optional<Rect> ControlRect(int id) = 0;
    // The text a control shows, read as a user would (on X11 selected and copied, which moves
    // the focus there; cases that depend on the focus read nothing before).
    virtual std::optional<std::string> Text(int id) = 0;
    // The point list's lines, top to bottom.
    virtual std::optional<std::vector<std::string>> ListLines() = 0;
    // Whether the main window is in the always-on-top band.
    virtual std::optional<bool> AlwaysOnTop() = 0;
    // Opens the main window's system menu, as the desktop offers it: true once it is shown.
    virtual bool OpenSystemMenu() = 0;
    // What only a desktop that reads controls from outside can tell (ReadsControlState()):
    // the message of the program's box captioned `title`, whether a check box is checked, and
    // which control of the main window holds the keyboard focus. Qt's boxes, check boxes and
    // focus on X11 give none of these to another program, not even by a copy.
    virtual bool ReadsControlState() const = 0;
    virtual std::optional<std::string> BoxText(const std::string& title) = 0;
    virtual std::optional<bool> Checked(int id) = 0;
    virtual std::optional<int> FocusedControl() = 0;
    // SPACE with the pointer on `p`, done once the point count has taken it.
    virtual bool CaptureAt(Point p) = 0;
    // Types `file` (a path of this machine, inside Folder()) into the open file dialog titled
    // `title`, as the dialog expects it, and presses Return.
    virtual bool EnterFileName(const std::string& title, const std::filesystem::path& file) = 0;
    // A folder the program's file dialogs can reach, empty at the start.
    virtual std::filesystem::path Folder() = 0;

    // --- The target.
    virtual bool FocusTarget() = 0;
    // The next line the target reports: "press B X Y", "release B X Y", "key NAME" (NAME as
    // xdotool names the key: Escape, Pause, a), or something else; nullopt at the deadline.
    virtual std::optional<std::string> NextReport(milliseconds timeout) = 0;

    // --- Hands and eyes, the same on every X display.
    bool Key(const std::string& keys);
    bool MoveTo(Point p);
    // Moves to `p` in one jump and clicks there at once.
    bool ClickAt(Point p, int button = 1);
    bool ClickControl(int id, int button = 1);
    // Replaces the text of a setting box, as a user would.
    bool TypeInto(int id, const std::string& text);
    // Whether a window titled `title` is shown (or gone) within the timeout.
    bool WindowShown(const std::string& title, milliseconds timeout);
    bool WindowGone(const std::string& title, milliseconds timeout);
    // How many pixels of the rectangle show the link's hover colour (pure red).
    int RedPixels(const Rect& r);
    // A picture of the main window into DIR/<stem><the desktop's suffix>.png, when the
    // environment names a VANTREL_SCREENSHOT_DIR (the README shows them); true when none does.
    bool SaveScreenshot(const std::string& stem);

protected:
    // Told apart in the screenshots' names: "" for X11, "-windows" for Wine.
    virtual std::string ScreenshotSuffix() const { return ""; }
};

// The desktop named `name`: "BareX", "Openbox" (the Linux build) or "Wine" (the Windows ones).
std::unique_ptr<Desktop> MakeDesktop(const std::string& name);

}  // namespace e2e
