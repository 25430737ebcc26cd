// The window backend's contract: what the portable framework code calls
// that a backend (qt/ on Linux, win32/ on Windows) supplies. Internal to the
// framework.
//
// Besides the functions below, a backend defines:
//  - the CWnd members grouped under "Supplied by the backend" in wnd.h but
//    SetCapture, GetCapture, GetSystemMenu, GetDC and ReleaseDC, and
//    GetKeyState there (on Windows the system's);
//  - the CFont members and CDC::GetTextExtent in gdi.h, and GetStockObject,
//    SetCursor, LoadStandardHandCursor and MessageBeep there (on Windows all
//    but LoadStandardHandCursor are the system's);
//  - AfxWinMain, AfxRegisterIcon and AfxLoadIcon in app.h;
//  - on Windows: the CWnd capture members, ReleaseCapture, GetSystemMenu and
//    the CMenu members, on the system's capture and menu; GetDC, ReleaseDC
//    and the other CDC members on the system's contexts; MulDiv is the system's.
// Off Windows the framework writes those once (posix/), over the registry.
// The controls (controls.h), dialogs and data exchange are portable.
// The backend's DefWindowProc carries out the control messages the portable
// controls send (BM_GETCHECK, BM_SETCHECK, EM_GETSEL, EM_SETSEL, LB_ADDSTRING,
// LB_RESETCONTENT, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT) and WM_SETTEXT, WM_SETFONT,
// WM_SETICON, WM_NCHITTEST, WM_SETCURSOR, WM_SYSKEYDOWN and WM_SYSCOMMAND.
//
// Which window a handle names is the framework's (window_registry.h): a
// backend adds each window it makes there, with its own record derived from
// framework::WindowEntry. A window handle (HWND) is never reused while the
// program runs, so a call deferred with a destroyed window's handle finds no
// window (IsWindow FALSE, CWnd::FromHandle null), whatever windows were made
// meanwhile.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "geometry.h"
#include "wintypes.h"

struct FontHandle;  // a backend's font, off Windows
class CFont;
class CMenu;
class CWnd;
class CDialog;
class CFileDialog;
struct DialogTemplate;
namespace framework {
struct WindowEntry;
}

namespace backend {

// Builds the dialog's window from its template and attaches `dialog` to it,
// with the framework's own objects for the controls. False when it cannot.
bool CreateDialogWindow(CDialog& dialog, const DialogTemplate& tmpl, CWnd* owner);
// Centres the dialog over its owner, or in the work area without one.
void CentreDialog(CDialog& dialog, CWnd* owner);
// Shows the dialog and serves events until EndModalLoop is called for it.
void RunModalLoop(CDialog& dialog);
// Makes the dialog's RunModalLoop return once the current event is handled.
void EndModalLoop(CDialog& dialog);

// The system's modal message box of the MB_ type given, MB_TOPMOST included. Returns the answer.
int ShowSystemMessageBox(CWnd* owner, const std::string& text, const std::string& caption,
                         UINT type);
// A modal file dialog; returns the accepted path or false.
bool ShowFileDialog(CFileDialog& dialog, CWnd* owner, std::string* path);

// The tooltip's own window, owned by `owner` (destroyed with it).
bool CreateToolTipWindow(CWnd& tooltip, CWnd* owner);
// Shows `text` as the tip of window `tool`, near its client point `clientPoint`.
void ShowToolTip(HWND tool, CPoint clientPoint, const std::string& text);
// Hides the tip that ShowToolTip showed, if any.
void HideToolTip();

// The executable's path, as the system reports it.
std::string ExecutablePath();

// Runs a message through pre-translation and dispatch now, as if it came out of the queue.
void DeliverQueued(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Destroys the native window of a registry entry; the framework has destroyed its dependents,
// killed its timers, released its capture and detached its objects, and drops it afterwards.
void DestroyNativeWindow(framework::WindowEntry& entry);
// Enables or disables the window itself; CWnd::EnableWindow has moved the focus and capture.
void SetWindowEnabled(CWnd& wnd, bool enabled);

// Whether a window is being painted right now. Where the backend paints inside
// the toolkit's own drawing (Qt), no modal loop may start until that is done.
bool IsPainting();
// Makes the event loop call framework::ServeDueTimers once the monotonic clock
// (std::chrono::steady_clock) reaches `deadlineNs`, also inside nested and
// system loops; nullopt: no more wake-ups. Each call replaces the one before.
// False when the backend cannot wake the loop at all.
bool WakeAt(std::optional<std::int64_t> deadlineNs);
// Makes the event loop call framework::RunPostedTask once, after the events
// already posted; false when there is no event loop.
bool WakeForTask();

// --- Native primitives of the backends but Win32, for the framework's posix/ half
// What a fresh display context has selected: the system font's object.
CFont& SystemFontObject();
// The font behind a handle, shared so that a display context holding it keeps it alive.
std::shared_ptr<FontHandle> ShareFont(CFont& font);
// Shows the check state the button rules gave a check box or radio button (its style is set).
void ShowCheckState(framework::WindowEntry& button, int state);
// The check state a check box or radio button shows.
int ShownCheckState(const framework::WindowEntry& button);

// --- Portable (wnd_common.cpp, tasks.cpp, timers.cpp, posix/), for their callers
// A modal message box (in its owner's always-on-top band, if it has one). Returns the answer.
int ShowMessageBox(CWnd* owner, const std::string& text, const std::string& caption, UINT type);
// A dialog's system menu off Windows, made with its default items at first; the backend shows it.
CMenu* SystemMenuOf(framework::WindowEntry& window);
// BM_SETCHECK off Windows: a radio button's tab stop follows the state; an automatic one
// checked unchecks the other automatic ones of its group.
void SetCheckState(framework::WindowEntry& button, int state);
// A button clicked off Windows: an automatic check box turns over, an automatic radio button
// is checked, then its dialog hears BN_CLICKED.
void ButtonClicked(HWND button);
// Runs `task` from the event loop, once the event being handled is done.
void PostTask(std::function<void()> task);
// Calls `poll` from the event loop every `periodMs` until it answers false; never re-entered.
void PollFromEventLoop(unsigned periodMs, std::function<bool()> poll);

}  // namespace backend
