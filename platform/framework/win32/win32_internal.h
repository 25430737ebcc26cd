// The Win32 backend's own state: each window's procedure before ours, the
// framework's objects for system handles, timers, tooltips and posted tasks;
// and the message loop that runs pre-translation. Internal to the Win32 backend.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework.h"
#include "wide_text.h"  // UTF-8 in the framework, UTF-16 at the system calls
#include "window_registry.h"

namespace w32 {

// A window's Win32 half (the registry, window_registry.h, holds the rest):
// every message reaches the attached object's WindowProc, and default
// handling calls `previous`, the procedure the window had.
struct WindowRecord : framework::WindowEntry {
    bool dialog = false;  // made from a template: IsDialogMessage applies
    WNDPROC previous = nullptr;
};

constexpr std::int64_t kNoDeadline = std::numeric_limits<std::int64_t>::max();

struct ToolTip {
    HWND window;  // the tooltip's own window
    HWND owner;   // the window it was made for, which takes it along when it goes
};

// The texts of the edits, shown a frame at a time (gdi_win32.cpp).
struct TextFrame {
    bool edit = false;
    std::int64_t shownAt = std::numeric_limits<std::int64_t>::min() / 2;
    std::optional<std::wstring> pending;  // set by the program, not shown yet
};
struct TextFrames {
    std::map<HWND, TextFrame> windows;
    int pending = 0;  // windows with a pending text
    UINT_PTR timer = 0;
    HWND showingHeld = nullptr;  // the edit taking a held text now: its EN_CHANGE is no news
};

// The backend's one object.
struct Backend {
    Backend() = default;
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;
    ~Backend();

    struct MenuObject {
        HWND owner;
        HMENU menu;
        std::unique_ptr<CMenu> object;
    };
    std::vector<MenuObject> menus;  // system menus handed out by CWnd::GetSystemMenu
    TextFrames textFrames;
    // Framework objects for system fonts and device contexts; they own nothing.
    std::map<HFONT, std::unique_ptr<CFont>> fontObjects;
    std::vector<std::unique_ptr<CDC>> dcObjects;  // freed with `retired`
    struct WindowDc {
        HWND hwnd;
        std::unique_ptr<CDC> dc;
    };
    std::vector<WindowDc> windowDcs;  // CWnd::GetDC until ReleaseDC

    // The timers' wake-up (backend::WakeAt).
    HANDLE timerEvent = nullptr;  // the waitable timer, null when there is none
    // The deadline the table asked to be woken at; none while no timer runs.
    std::int64_t armedDeadline = kNoDeadline;
    // While the waitable timer repeats: its period, and the deadline it expires for next.
    std::int64_t repeatNs = 0;
    std::int64_t repeatDeadline = kNoDeadline;
    bool timerEventTried = false;
    bool plainTimerEvent = false;    // not high resolution: the system period is raised
    bool timerPeriodRaised = false;  // timeBeginPeriod(1) while timers run
    UINT_PTR pumpTimer = 0;   // the system timer that serves ours inside system loops
    int systemLoopDepth = 0;  // message boxes, file dialogs, menus, moving

    std::vector<ToolTip> toolTips;
    HWND shownToolTip = nullptr;

    HWND taskWindow = nullptr;  // a message-only window: it wakes the loop for tasks
};

Backend& State();

// Windows.
// The record of one of the framework's windows, a dying one too; null for others.
inline WindowRecord* Find(HWND hwnd) {
    return static_cast<WindowRecord*>(framework::AnyWindow(hwnd));
}
// Routes the window's messages through the framework; it is in the registry already.
void Route(WindowRecord& record);
// The framework's object for a font handle it did not make; it owns nothing.
CFont* FontObject(HFONT hFont);
// The dialog-manager window of a template the message belongs to, if any.
HWND DialogOf(HWND hwnd);
// A window's text, as the framework keeps text.
std::string WindowTextUtf8(HWND hwnd);
// The top-level window of a framework window; null for none or a destroyed one.
inline HWND RootOf(const CWnd* wnd) {
    return (wnd != nullptr && IsWindow(wnd->m_hWnd)) ? GetAncestor(wnd->m_hWnd, GA_ROOT) : nullptr;
}

// The message loop: serves queued messages (pre-translation, then the dialog
// manager or dispatch), timers and tasks until `done` answers true. Returns
// false when WM_QUIT came (it is posted again for the outer loop).
bool PumpUntil(const std::function<bool()>& done);
// Runs PreTranslateMessage from the target's object up to its top-level
// window; true when one consumed the message.
bool PreTranslate(MSG& msg);

// Timers: serves them once the earliest deadline has come; a cheap look at
// the clock between two messages, where asking the waitable timer would
// cost a trip to the system.
void ServeTimersIfDue();
// Whether the waitable timer expires within `ns` from now.
bool TimerDueWithin(std::int64_t ns);
// While the system runs a loop of its own (a box, a file dialog, a menu,
// moving a window), a system timer serves ours.
void EnterSystemLoop();
void LeaveSystemLoop();
struct SystemLoopScope {
    SystemLoopScope() { EnterSystemLoop(); }
    ~SystemLoopScope() { LeaveSystemLoop(); }
    SystemLoopScope(const SystemLoopScope&) = delete;
    SystemLoopScope& operator=(const SystemLoopScope&) = delete;
};

// Tooltips: forgets a tooltip's window.
void ForgetToolTip(HWND window);

// New texts of edits, shown at most once a frame (gdi_win32.cpp). TakeNewText
// takes a WM_SETTEXT's text (UTF-16) that has reached default handling: true
// when the window is an edit, which shows it now or within a frame; until it
// does, PendingText gives it. ShowPendingText hands the edit its pending text
// before a message whose handling may depend on it.
bool TakeNewText(HWND hwnd, LPARAM text);
const std::wstring* PendingText(HWND hwnd);
void ShowPendingText(HWND hwnd, UINT message);
// Every pending text of the window and its descendants, now (UpdateWindow).
void ShowPendingTextsWithin(HWND hwnd);
void ForgetTextFrame(HWND hwnd);

// Frees what waits for the end of the message being handled.
void FreeRetired();

}  // namespace w32
