// The headless half of the test seams: input delivered as window messages, as a message loop
// would hand them on (pre-translation, the dialog manager, dispatch, then the characters a
// key makes), the event loop served in this process, and what the records show.
#include <algorithm>
#include <chrono>

#include "backend.h"
#include "dialog.h"
#include "headless_internal.h"
#include "headless_seams.h"
#include "seam_state.h"
#include "test_seams.h"
#include "testing_internal.h"
#include "timers.h"

using namespace headless;

namespace {

// The window keys go to: the focus, else the dialog in front.
HWND KeyTarget() {
    Backend& b = State();
    if (Live(b.focus) != nullptr) return b.focus;
    CDialog* front = ActiveModalDialog();
    return (front != nullptr && Of(front) != nullptr) ? front->m_hWnd : nullptr;
}

// Input to a window whose dialog is disabled goes nowhere.
bool TakesInput(Window* w) {
    const Window* top = TopLevelOf(w);
    return w != nullptr && (top == nullptr || top->enabled);
}

// The character a key makes, as the system's translation gives it; 0 for none.
WPARAM CharacterOf(UINT vk, unsigned modifiers) {
    if (modifiers & FrameworkTest::ModAlt) return 0;
    if (vk >= 'A' && vk <= 'Z') {
        if (modifiers & FrameworkTest::ModControl) return vk - 'A' + 1;
        return (modifiers & FrameworkTest::ModShift) ? vk : vk - 'A' + 'a';
    }
    if (modifiers & FrameworkTest::ModControl) return 0;
    if (vk >= '0' && vk <= '9') return vk;
    switch (vk) {
        case VK_SPACE:
            return ' ';
        case VK_BACK:
            return VK_BACK;
        case VK_RETURN:
            return '\r';
        default:
            return 0;
    }
}

void Key(bool press, UINT vk, unsigned modifiers, bool autoRepeat) {
    Backend& b = State();
    b.keyState = ((modifiers & FrameworkTest::ModShift) ? kShiftDown : 0) |
                 ((modifiers & FrameworkTest::ModControl) ? kControlDown : 0) |
                 ((modifiers & FrameworkTest::ModAlt) ? kAltDown : 0);
    const HWND target = KeyTarget();
    if (!TakesInput(Live(target))) return;
    const bool alt = (modifiers & FrameworkTest::ModAlt) || vk == VK_MENU;
    const UINT message =
        press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    DWORD lParam = 1;
    if (alt && vk != VK_MENU) lParam |= 1u << 29;
    if (!press || autoRepeat) lParam |= 1u << 30;
    if (!press) lParam |= 1u << 31;
    if (!PreTranslate(target, message, vk, lParam) && !DialogManagerTakes(target, message, vk)) {
        Send(target, message, vk, lParam);
        const WPARAM ch = press ? CharacterOf(vk, modifiers) : 0;
        if (ch != 0 && Live(target) != nullptr) DeliverQueued(target, WM_CHAR, ch, lParam);
    }
    if (!press) b.keyState = 0;
}

// The window a mouse message at a client point of `hwnd` is for: a window the pointer goes
// through (HTTRANSPARENT) hands it to its parent beneath. Asks WM_SETCURSOR of the one that
// takes it. Null when a handler destroyed it.
HWND HitAndCursor(HWND hwnd, UINT message, CPoint screen) {
    Backend& b = State();
    for (;;) {
        const LRESULT hit = Send(hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
        Window* w = Live(hwnd);
        if (w == nullptr) return nullptr;
        if (hit == HTTRANSPARENT && (w->style & WS_CHILD) && Live(HandleOf(w->parent)) != nullptr) {
            hwnd = w->parent->hwnd;
            continue;
        }
        b.cursorTarget = hwnd;
        Send(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd),
             MAKELPARAM(static_cast<WORD>(hit), message));
        b.cursorTarget = nullptr;
        return Live(hwnd) != nullptr ? hwnd : nullptr;
    }
}

}  // namespace

namespace testing_internal {

// A dialog is active as soon as its modal loop runs; it is up, as a user meets it, once
// what waits to be painted is painted.
std::function<void(CDialog&)> WhenShown(std::function<void(CDialog&)> action) {
    return [action = std::move(action)](CDialog& dialog) {
        PaintInvalid();
        if (Of(&dialog) != nullptr) action(dialog);
    };
}

}  // namespace testing_internal

namespace FrameworkTest {

bool Has(Capability capability) {
    switch (capability) {
        case Capability::Pixels:
        case Capability::SystemFileDialog:
            return false;
    }
    return false;
}

int WithApplication(int, char**, const std::function<int()>& run) {
    return run();
}

void Reset() {
    testing_internal::ResetPortableSeams();
    framework::SetManualTimers(false);
    framework::SetTimerClock(std::nullopt);
    Backend& b = State();
    b.keyState = 0;
    b.buttons = 0;
    for (framework::WindowEntry* w : framework::AllWindows()) AsWindow(w)->paints = 0;
}

bool PumpUntil(const std::function<bool()>& condition, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    ServeUntil([&] { return condition() || std::chrono::steady_clock::now() >= deadline; });
    return condition();
}

void PumpPending() {
    // What is due now, and what that makes due at once (a posted message's answer).
    for (int round = 0; round < 100 && ServeOnce(); ++round) {
    }
}

void KeyDown(UINT vk, unsigned modifiers, bool autoRepeat) {
    Key(true, vk, modifiers, autoRepeat);
}

void KeyUp(UINT vk, unsigned modifiers) {
    Key(false, vk, modifiers, false);
}

void Mouse(CWnd* pWnd, UINT message, CPoint clientPoint) {
    Backend& b = State();
    Window* w = Of(pWnd);
    if (w == nullptr) return;
    const CPoint origin = ClientOrigin(w);
    const CPoint screen(origin.x + clientPoint.x, origin.y + clientPoint.y);
    b.pointer = screen;
    switch (message) {
        case WM_LBUTTONDOWN:
            b.buttons |= MK_LBUTTON;
            break;
        case WM_LBUTTONUP:
            b.buttons &= ~static_cast<unsigned>(MK_LBUTTON);
            break;
        case WM_RBUTTONDOWN:
            b.buttons |= MK_RBUTTON;
            break;
        case WM_RBUTTONUP:
            b.buttons &= ~static_cast<unsigned>(MK_RBUTTON);
            break;
        default:
            break;
    }
    // While a window holds the capture, every mouse message of ours is its.
    const HWND capture = HandleOf(framework::CaptureHolder());
    HWND target = capture != nullptr ? capture : HitAndCursor(pWnd->m_hWnd, message, screen);
    Window* t = Live(target);
    if (t == nullptr || !TakesInput(t) || !t->enabled) return;
    const CPoint at = ClientOrigin(t);
    DeliverQueued(
        target, message, b.buttons,
        MAKELPARAM(static_cast<WORD>(screen.x - at.x), static_cast<WORD>(screen.y - at.y)));
}

void CloseBox(CWnd* pWnd) {
    if (Of(pWnd) != nullptr) Send(pWnd->m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// The menu's pick is posted, as the system sends it once the menu is gone.
bool PickSystemMenuItem(CWnd* pWnd, UINT id) {
    Window* w = Of(pWnd);
    if (w == nullptr || w->kind != WindowKind::Dialog || !(w->style & WS_SYSMENU)) return false;
    w->menuOpen = true;
    const auto& items = backend::SystemMenuOf(*w)->Items();
    const auto item = std::find_if(items.begin(), items.end(), [id](const CMenu::Item& i) {
        return !(i.flags & MF_SEPARATOR) && i.id == id;
    });
    if (item == items.end() || (item->flags & MF_GRAYED)) return false;
    w->menuOpen = false;
    pWnd->PostMessage(WM_SYSCOMMAND, id, 0);
    PumpPending();
    return true;
}

bool IsSystemMenuOpen(CWnd* pWnd) {
    const Window* w = Of(pWnd);
    return w != nullptr && w->menuOpen;
}

int PaintCount(const CWnd* pWnd) {
    const Window* w = Of(pWnd);
    return w != nullptr ? w->paints : 0;
}

std::vector<CWnd*> Children(const CWnd* pWnd) {
    std::vector<CWnd*> children;
    if (const Window* w = Of(pWnd)) {
        for (const framework::WindowEntry* c : w->children) {
            if (c->wnd != nullptr) children.push_back(c->wnd);
        }
    }
    return children;
}

bool ShowsHandCursor(const CWnd* pWnd) {
    const Window* w = Of(pWnd);
    return w != nullptr && w->cursor == LoadStandardHandCursor();
}

std::string ShownToolTipText() {
    return State().tipText;
}

// Nothing is drawn here: an empty picture (Has(Capability::Pixels) is false).
Picture Snapshot(CWnd*) {
    return Picture{};
}

bool InTopBand(CWnd* pWnd) {
    const Window* top = TopLevelOf(Of(pWnd));
    return top != nullptr && (top->exStyle & WS_EX_TOPMOST) != 0;
}

CRect PrimaryWorkArea() {
    return WorkArea();
}

bool InsidePaint() {
    return State().paintDepth > 0;
}

void Every(int periodMs, std::function<bool()> step) {
    backend::PollFromEventLoop(static_cast<unsigned>(periodMs), std::move(step));
}

std::optional<ShownBox> ShownMessageBox() {
    const auto& boxes = State().boxes;
    if (boxes.empty() || boxes.back()->answer) return std::nullopt;
    return ShownBox{boxes.back()->text, (boxes.back()->type & MB_TOPMOST) != 0};
}

bool AnswerShownMessageBox(int answer) {
    auto& boxes = State().boxes;
    if (boxes.empty() || boxes.back()->answer) return false;
    headless::ShownBox& box = *boxes.back();
    const UINT buttons = box.type & MB_TYPEMASK;
    bool offered = false;
    switch (buttons) {
        case MB_OK:
            offered = answer == IDOK;
            break;
        case MB_OKCANCEL:
            offered = answer == IDOK || answer == IDCANCEL;
            break;
        case MB_YESNO:
            offered = answer == IDYES || answer == IDNO;
            break;
        case MB_YESNOCANCEL:
            offered = answer == IDYES || answer == IDNO || answer == IDCANCEL;
            break;
        default:
            offered = answer == IDOK || answer == IDCANCEL;
            break;
    }
    if (!offered) return false;
    box.answer = answer;
    return true;
}

std::optional<ShownFiles> ShownFileDialog() {
    const auto& files = State().files;
    if (files.empty() || files.back()->accepted || files.back()->cancelled) return std::nullopt;
    return ShownFiles{files.back()->title, files.back()->filters};
}

bool AcceptShownFileDialog(const std::string& path) {
    const auto& files = State().files;
    if (files.empty() || files.back()->accepted || files.back()->cancelled) return false;
    files.back()->accepted = path;
    return true;
}

void SetClipboardText(const std::string& text) {
    State().clipboard = text;
}

}  // namespace FrameworkTest

namespace HeadlessTest {

std::vector<DrawnText> LastPaint(const CWnd* wnd) {
    std::vector<DrawnText> texts;
    if (const Window* w = Of(wnd)) {
        for (const headless::DrawnText& d : w->drawn) {
            texts.push_back(DrawnText{d.text, d.colour, d.bkMode == TRANSPARENT, d.hollowBackground,
                                      d.font, d.enabled});
        }
    }
    return texts;
}

}  // namespace HeadlessTest
