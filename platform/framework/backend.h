// What the portable framework code asks of the window backend beyond the
// CWnd, CDC and CFont members the backend implements. Internal to the framework.
#pragma once

#include <functional>
#include <string>

#include "geometry.h"
#include "wintypes.h"

class CWnd;
class CDialog;
class CFileDialog;
struct DialogTemplate;

namespace backend {

// Builds the dialog's window from its template and attaches `dialog` to it,
// with the framework's own objects for the controls. False when it cannot.
bool CreateDialogWindow(CDialog& dialog, const DialogTemplate& tmpl, CWnd* owner);
// Centres the dialog over its owner, or in the work area without one.
void CentreDialog(CDialog& dialog, CWnd* owner);
// Shows the dialog and serves events until EndModalLoop is called for it.
void RunModalLoop(CDialog& dialog);
void EndModalLoop(CDialog& dialog);

// A modal message box. Returns the answer.
int ShowMessageBox(CWnd* owner, const std::string& text, const std::string& caption, UINT type);
// A modal file dialog; returns the accepted path or false.
bool ShowFileDialog(CFileDialog& dialog, CWnd* owner, std::string* path);

// The tooltip's own window, owned by `owner` (destroyed with it).
bool CreateToolTipWindow(CWnd& tooltip, CWnd* owner);

// A warning sound.
void Beep();

// The tooltip for a window: show `text` near client point `pt`, or hide.
void ShowToolTip(HWND tool, CPoint clientPoint, const std::string& text);
void HideToolTip();

// The executable's path, as the system reports it.
std::string ExecutablePath();

// Whether a window is being painted right now. Where the backend paints inside
// the toolkit's own drawing (Qt), no modal loop may start until that is done.
bool IsPainting();
// Runs `task` from the event loop, once the event being handled is done.
void PostTask(std::function<void()> task);
// Calls `poll` from the event loop every `periodMs` until it answers false; never re-entered.
void PollFromEventLoop(unsigned periodMs, std::function<bool()> poll);

}  // namespace backend
