// The one registry of the framework's windows, above every backend: which
// window a handle names, the objects attached to it, its parent and
// controls, its template facts, and the mouse capture. The CWnd members
// that only read or change this bookkeeping are portable (window_registry.cpp).
// Internal to the framework and its backends.
//
// A backend derives its own record from WindowEntry, adding only its native
// data, and hands it to AddWindow or AddControl. Handles are never reused
// while the program runs: off Windows the registry mints serial numbers; on
// Windows it keys on the system's own handles, whose upper word the system
// counts up each time a slot is used again.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wintypes.h"

class CMenu;
class CWnd;
struct ControlTemplate;

namespace framework {

enum class WindowKind {
    Dialog,
    PushButton,
    CheckBox,
    RadioButton,
    GroupBox,
    Edit,
    Static,
    ListBox,
    ToolTip
};

// The kind of window a template's control makes: its class, and a button's type.
WindowKind KindOfControl(const ControlTemplate& control);

// What the framework keeps per window. A WindowEntry* is good only until a
// message handler runs (one may destroy the window): keep the HWND and look
// the window up again afterwards.
struct WindowEntry {
    WindowEntry() = default;
    WindowEntry(const WindowEntry&) = delete;
    WindowEntry& operator=(const WindowEntry&) = delete;
    virtual ~WindowEntry();

    HWND hwnd = nullptr;
    WindowKind kind = WindowKind::Static;
    CWnd* wnd = nullptr;  // receives the messages
    // The framework's object for a control, used while nobody subclassed.
    std::unique_ptr<CWnd> own;
    // `wnd` attached itself (a dialog, a tooltip, a subclassing member).
    bool permanent = false;
    // A control's dialog; a dialog's or tooltip's owner. Destroying a window
    // destroys its dependents first, so a live window's parent is live.
    WindowEntry* parent = nullptr;
    std::vector<WindowEntry*> children;  // controls, template order
    int id = 0;                          // a control's id from its template; 0 otherwise
    // A control's group (GroupStartOf), set by the backend that builds the dialog.
    int radioGroup = -1;
    DWORD style = 0;  // the template's style bits (WS_CHILD for a control)
    // WS_EX_TOPMOST while in the always-on-top band, where a backend keeps it there.
    DWORD exStyle = 0;
    // Being destroyed: no longer live; its data stays until it is dropped.
    bool dying = false;
    // A dialog's system menu, where the framework keeps its items (off Windows).
    std::unique_ptr<CMenu> systemMenu;
};

// Takes a top-level window (a dialog, a tooltip) into the registry: under
// `hwnd`, the system's handle, or under a fresh serial when that is null.
// `attached` is its permanent object; `owner` (may be null) its parent.
WindowEntry& AddWindow(std::unique_ptr<WindowEntry> entry, WindowKind kind, CWnd& attached,
                       WindowEntry* owner, DWORD style, DWORD exStyle, HWND hwnd = nullptr);
// Takes a template's control of `dialog` into the registry, with the
// framework's own object for its kind attached.
WindowEntry& AddControl(std::unique_ptr<WindowEntry> entry, WindowEntry& dialog,
                        const ControlTemplate& control, HWND hwnd = nullptr);

// The live window of a handle; null for a null, unknown or dying one.
WindowEntry* LiveWindow(HWND hwnd);
// The window of a handle, a dying one too (its last messages); null for none.
WindowEntry* AnyWindow(HWND hwnd);
// The live window an object is attached to (by its m_hWnd).
WindowEntry* WindowOf(const CWnd* wnd);
// Every window the registry holds, in the order they were made.
const std::vector<WindowEntry*>& AllWindows();

// The system destroyed a window by itself: what CWnd::DestroyWindow does,
// but for the window's own native destroy. Nothing for one being destroyed.
void WindowDestroyed(HWND hwnd);
// Frees the objects of destroyed windows, unless a window procedure is
// running (one of them may be on the stack): then false. Backends call it from their loop.
bool FreeRetiredObjects();

// The window holding the mouse capture, for backends without a system capture:
// null when none does. Cleared when its window is destroyed.
WindowEntry* CaptureHolder();
void SetCaptureHolder(HWND hwnd);

// --- For the portable framework (wnd_common.cpp) ------------------------------
// CWnd::WindowProc brackets every message with these.
void EnterWindowProcedure();
void LeaveWindowProcedure();
// A message changed what data exchange reads from a control; the serial counts such changes.
void NoteContentChange();
std::uint64_t ContentSerial();

}  // namespace framework
