// The headless backend's own state: windows as records (text, geometry, visibility, enabled
// state, band), the focus, the capture and the key state, the queue of posted messages and
// tasks, the timers' wake-up deadline, the boxes and file dialogs being shown, the tooltip on
// show and the clipboard. Nothing is drawn: a paint is a WM_PAINT delivered, and what the
// display context was asked to draw is kept with the window. Internal to tests/backend.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialog_template.h"
#include "framework.h"
#include "window_registry.h"

struct FontHandle : std::enable_shared_from_this<FontHandle> {
    LOGFONT logFont{};
    CFont wrapper;  // the framework's object for this handle (CWnd::GetFont, SelectObject)
};

struct IconHandle {
    UINT id = 0;
    std::vector<std::string> sources;  // the files registered for it, in order
};

struct CursorHandle {
    const char* shape;
};

struct BrushHandle {
    bool hollow = true;
};

namespace headless {

// The modifier keys held down (Backend::keyState).
constexpr unsigned kShiftDown = 1, kControlDown = 2, kAltDown = 4;

// A text a paint drew, with the context's state at that moment.
struct DrawnText {
    std::string text;
    COLORREF colour;
    int bkMode;
    bool hollowBackground;  // the parent answered WM_CTLCOLORSTATIC with a hollow brush
    LOGFONT font;
    bool enabled;
};

using framework::WindowKind;

// The backend's record of a window: the registry's entry and the native state, which here is
// all kept in the record. A Window* is good only until a message handler runs (one may
// destroy the window), so code that sends a message keeps the HWND and looks it up again.
struct Window : framework::WindowEntry {
    bool visible = false;
    bool enabled = true;
    bool minimized = false;
    std::string text;
    // A top-level window's frame on the screen; a control's rectangle in its dialog's client
    // coordinates.
    CRect rect;
    int border = 0;  // between a window's rectangle and its client area
    int caption = 0;
    // Control state.
    int check = BST_UNCHECKED;
    bool pressed = false;
    int selStart = 0, selEnd = 0;
    std::vector<std::string> lines;
    std::shared_ptr<FontHandle> font;
    HICON iconBig = nullptr, iconSmall = nullptr;
    HCURSOR cursor = nullptr;  // the cursor SetCursor gave the window (null: the arrow)
    bool menuOpen = false;
    HWND lastFocus = nullptr;  // a dialog's control that had the focus last
    // Painting.
    bool invalid = false;
    int paints = 0;                // WM_PAINT delivered since the test seams' last Reset
    std::vector<DrawnText> drawn;  // what the last paint drew
};

struct Posted {
    HWND hwnd;  // null: a task (backend::WakeForTask)
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct ShownBox {
    std::string text;
    std::string caption;
    UINT type;
    HWND owner;
    std::optional<int> answer;
};

struct ShownFiles {
    bool open;
    std::string title;
    std::vector<std::string> filters;
    std::string defExt;
    std::optional<std::string> accepted;  // a path: accepted; an empty optional: still open
    bool cancelled = false;
};

struct FdWatchEntry {
    int fd;
    std::function<void()> onReadable;
    bool alive;
};

// The backend's one state object.
struct Backend {
    HWND focus = nullptr;
    unsigned keyState = 0;        // k*Down bits while those keys are down
    unsigned buttons = 0;         // MK_LBUTTON, MK_RBUTTON while held
    CPoint pointer{0, 0};         // on the screen
    HCURSOR cursor = nullptr;     // the last SetCursor
    HWND cursorTarget = nullptr;  // the window a WM_SETCURSOR being handled is for

    std::deque<Posted> queue;
    std::vector<std::shared_ptr<FdWatchEntry>> watches;  // framework::WatchReadable
    std::optional<std::int64_t> wakeAt;                  // backend::WakeAt's deadline
    int paintDepth = 0;

    std::shared_ptr<FontHandle> systemFont;
    std::map<UINT, std::unique_ptr<IconHandle>> icons;
    CursorHandle hand{"pointing hand"};
    BrushHandle hollowBrush;

    std::vector<ShownBox*> boxes;    // being shown, innermost last
    std::vector<ShownFiles*> files;  // being shown, innermost last
    HWND tipTool = nullptr;          // the window whose tip shows
    std::string tipText;
    std::string clipboard;
};

Backend& State();

// The fixed metric of every font: a character is half the font's pixel height wide
// (rounded up), a line a quarter more than its height. An 8-point dialog font at 96 dots per
// inch (11 pixels) has the base units 6 by 13.
int CharWidth(const LOGFONT& font);
int LineHeight(const LOGFONT& font);
std::shared_ptr<FontHandle> MakeFont(const LOGFONT& lf);
std::shared_ptr<FontHandle> SystemFont();

// The screen, as the backend pretends it: one monitor with a panel at the bottom.
CRect WorkArea();

// Windows (every entry of the registry is this backend's record).
Window* Live(HWND hwnd);
Window* AsWindow(framework::WindowEntry* entry);
HWND HandleOf(const framework::WindowEntry* entry);  // null for none
Window* Of(const CWnd* wnd);
CWnd* WndOf(HWND hwnd);
// The dialog a window belongs to: itself, a control's dialog, a tooltip's owner.
Window* TopLevelOf(Window* w);
// Whether the window and every parent it is a child of are shown.
bool Shown(const Window* w);
// The client area's top-left corner on the screen.
CPoint ClientOrigin(const Window* w);
CSize ClientSize(const Window* w);
// Moves the keyboard focus, with WM_KILLFOCUS and WM_SETFOCUS; returns the window that had it.
HWND MoveFocus(HWND to);
void Invalidate(Window* w);

// Messages.
LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// PreTranslateMessage from the target's object up to its dialog; true when one consumed the
// message (or the target went meanwhile).
bool PreTranslate(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The dialog manager's keys that pre-translation leaves (Tab); true when it took the key.
bool DialogManagerTakes(HWND target, UINT message, WPARAM wParam);
// A queued message: pre-translation from the target up to its dialog, then the target's
// procedure. True when pre-translation consumed it.
bool DeliverQueued(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Serves what is due once: posted messages and tasks already queued, due timers, paints.
// True when anything ran.
bool ServeOnce();
// Serves events until `done` answers true; waits for the next deadline when nothing is due.
void ServeUntil(const std::function<bool()>& done);
// Calls the watches whose descriptors can be read, waiting up to `timeoutMs` for one; true
// when any was called.
bool ServeWatches(int timeoutMs);

// The system menu of a dialog, made with its default items on first use.
// Paints the window now: WM_PAINT through pre-translation to its procedure.
void PaintNow(HWND hwnd);
// Paints every shown window that is invalid; true when there was one.
bool PaintInvalid();

}  // namespace headless
