// Test seams of the framework, for gui tests: scripted message boxes and file
// dialogs, a clock set by hand, timers fired by hand, modal dialogs driven
// from inside their loop, and real input delivered to our windows.
// Reset() puts every seam back to normal (real boxes, real clock, real timers).
// The same calls serve every backend: nothing here names a toolkit's type.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "geometry.h"
#include "wintypes.h"

class CWnd;
class CDialog;

namespace FrameworkTest {

// Runs `run` (the test cases) inside the backend's application, which some
// backends need before any window is made; returns its answer.
int WithApplication(int argc, char** argv, const std::function<int()>& run);

void Reset();

// What the backend's windows can show. A case that needs what its backend lacks is skipped
// (GTEST_SKIP) with the reason.
enum class Capability {
    Pixels,            // Snapshot and PixelAt read what a paint put on the screen
    SystemFileDialog,  // ShownFileDialog is the system's own dialog, with its own rules
};
bool Has(Capability capability);

// --- Message boxes ---------------------------------------------------------
struct MessageBoxRecord {
    std::string text;
    std::string caption;
    UINT type;    // MB_ buttons | MB_ icon
    CWnd* owner;  // the owning window's object, null for none
};
// While scripted, no box is shown: each box is recorded and takes the next
// queued answer. `whileOpen` runs where the user would be looking at the box
// (inside its modal call), e.g. to fire a timer or send a message meanwhile.
// A box with no queued answer is passed to the unscripted handler (default:
// answers IDOK); tests usually make it fail the test.
void ScriptMessageBoxes(bool scripted = true);
void QueueMessageBoxAnswer(int answer, std::function<void()> whileOpen = {});
void SetUnscriptedMessageBoxHandler(std::function<int(const MessageBoxRecord&)> handler);
const std::vector<MessageBoxRecord>& MessageBoxes();
void ClearMessageBoxes();
// MessageBeep calls, by type.
const std::vector<UINT>& Beeps();

// --- File dialogs ----------------------------------------------------------
struct FileDialogRecord {
    bool open;
    std::string title;   // m_ofn.lpstrTitle, empty when null
    std::string filter;  // as given to CFileDialog
    std::string defExt;
    std::string fileName;    // the initial file name
    std::string initialDir;  // m_ofn.lpstrInitialDir, empty when null
    DWORD flags;
};
// While scripted, no dialog is shown: each is recorded and takes the next
// queued answer (a path: IDOK with that path, the default extension added as
// a typed name gets it; a cancel: IDCANCEL). No queued answer: IDCANCEL.
void ScriptFileDialogs(bool scripted = true);
void QueueFileDialogPath(const std::string& path, std::function<void()> whileOpen = {});
void QueueFileDialogCancel(std::function<void()> whileOpen = {});
const std::vector<FileDialogRecord>& FileDialogs();

// --- Help -----------------------------------------------------------------
// What CWinApp::OnHelp opens the help with (default: StartShellOpen); returns
// a launch result, above 32 for success, which reaches OnHelp through the
// event loop as a real opener's would. An empty function restores the default.
void SetHelpOpener(std::function<int(const char* path)> opener);

// --- Clock -----------------------------------------------------------------
void SetClock(std::int64_t seconds);
void AdvanceClock(std::int64_t seconds);
void UseRealClock();

// --- Timers ----------------------------------------------------------------
// In manual mode SetTimer only records; FireTimer delivers one WM_TIMER like a
// real tick (pre-translation, then the map). FALSE when no such timer is set.
void UseManualTimers(bool manual = true);
bool FireTimer(CWnd* pWnd, UINT_PTR nIDEvent);
bool IsTimerSet(const CWnd* pWnd, UINT_PTR nIDEvent);
// The period the timer runs at (after clamping); nullopt when not set.
std::optional<unsigned> TimerPeriod(const CWnd* pWnd, UINT_PTR nIDEvent);
// The deadline of the timer's next tick on the timers' monotonic clock, in
// nanoseconds; nullopt when not set.
std::optional<std::int64_t> TimerDeadline(const CWnd* pWnd, UINT_PTR nIDEvent);
// The timers' monotonic clock set by hand, in nanoseconds. A timer started
// while it is set waits on this clock alone: each SetTimerClock ticks every
// such timer whose deadline it reaches once, as a late wake-up would (the
// tick goes through pre-translation and the map). UseRealTimerClock goes
// back to the real clock; timers started meanwhile no longer tick.
void SetTimerClock(std::int64_t nowNs);
void UseRealTimerClock();

// --- Modal dialogs ---------------------------------------------------------
// The next DoModal runs `action` inside its modal loop once the dialog is
// shown (one action per DoModal, in queue order). The action usually ends
// the dialog (EndDialog); DoModal then returns as usual.
void QueueModalAction(std::function<void(CDialog&)> action);
// Serves the event loop until `condition` holds or `timeoutMs` passes;
// returns whether it holds.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// Serves events already queued (posted messages, due timers, paints).
void PumpPending();

// --- Input, delivered as real events to our windows ------------------------
// Key press and release to the window with the keyboard focus. `modifiers`
// are VK_SHIFT, VK_CONTROL, VK_MENU bits: use the Mod constants.
constexpr unsigned ModShift = 1, ModControl = 2, ModAlt = 4;
void PressKey(UINT vk, unsigned modifiers = 0);
void KeyDown(UINT vk, unsigned modifiers = 0, bool autoRepeat = false);
void KeyUp(UINT vk, unsigned modifiers = 0);
// Mouse message (WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN,
// WM_RBUTTONUP) at a point in pWnd's client coordinates. It goes to the
// window holding the capture if any, else to pWnd.
void Mouse(CWnd* pWnd, UINT message, CPoint clientPoint);
// A full click (press and release) in the middle of the window.
void Click(CWnd* pWnd);
// The close box of a top-level window.
void CloseBox(CWnd* pWnd);
// Picks the system-menu item with that id, as the user would.
bool PickSystemMenuItem(CWnd* pWnd, UINT id);
// Whether the window's system menu was opened and nothing was picked from it
// since. (Where the system runs the menu in a loop of its own, the menu is
// closed again once it has opened, and the pick is sent as the menu sends it.)
bool IsSystemMenuOpen(CWnd* pWnd);

// --- Looking at windows ----------------------------------------------------
// How many paint messages the window got since the last Reset.
int PaintCount(const CWnd* pWnd);
// The window's controls, in template order.
std::vector<CWnd*> Children(const CWnd* pWnd);
// Whether the pointing hand is the window's cursor now.
bool ShowsHandCursor(const CWnd* pWnd);
// The text of the tooltip on screen; empty when none shows.
std::string ShownToolTipText();
// The colour of a pixel of the window as painted now (client coordinates).
COLORREF PixelAt(CWnd* pWnd, CPoint clientPoint);
// The window's client area as painted now, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};
Picture Snapshot(CWnd* pWnd);

// Whether the system keeps the window in the always-on-top band.
bool InTopBand(CWnd* pWnd);
// The work area of the primary screen, in screen coordinates.
CRect PrimaryWorkArea();
// Whether a paint of one of our windows is being handled right now.
bool InsidePaint();

// --- The system's own windows and services ---------------------------------
// Calls `step` about every `periodMs` from whatever loop runs, the system's
// own (boxes, file dialogs, menus) included, until it answers false.
void Every(int periodMs, std::function<bool()> step);
// The system's message box shown now (not a scripted one), if any.
struct ShownBox {
    std::string text;
    bool inTopBand = false;
};
std::optional<ShownBox> ShownMessageBox();
// Presses the shown box's button that answers `answer` (IDOK, IDCANCEL, ...).
bool AnswerShownMessageBox(int answer);
// The system's file dialog shown now, if any: its title and its filters' names.
struct ShownFiles {
    std::string title;
    std::vector<std::string> filters;
};
std::optional<ShownFiles> ShownFileDialog();
// Gives the shown file dialog `path` as the file the user chose, and accepts it.
bool AcceptShownFileDialog(const std::string& path);
// Puts text on the clipboard, as another program would.
void SetClipboardText(const std::string& text);

}  // namespace FrameworkTest
