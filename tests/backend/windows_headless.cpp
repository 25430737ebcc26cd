// Windows as records in the framework's registry: what the backend keeps of each window
// (text, geometry, visibility, enabled state, band, focus), what goes with a window's end,
// and the CWnd members that read or change it.
#include <algorithm>

#include "backend.h"
#include "headless_internal.h"

namespace headless {

Backend& State() {
    static Backend backend;
    return backend;
}

CRect WorkArea() {
    return CRect(0, 0, 1280, 984);
}

Window* AsWindow(framework::WindowEntry* entry) {
    return static_cast<Window*>(entry);
}

HWND HandleOf(const framework::WindowEntry* entry) {
    return entry != nullptr ? entry->hwnd : nullptr;
}

Window* Live(HWND hwnd) {
    return AsWindow(framework::LiveWindow(hwnd));
}

Window* Of(const CWnd* wnd) {
    return wnd != nullptr ? Live(wnd->m_hWnd) : nullptr;
}

CWnd* WndOf(HWND hwnd) {
    Window* w = Live(hwnd);
    return w != nullptr ? w->wnd : nullptr;
}

Window* TopLevelOf(Window* w) {
    for (;;) {
        while (w != nullptr && (w->style & WS_CHILD) != 0) w = Live(HandleOf(w->parent));
        if (w == nullptr || w->kind != WindowKind::ToolTip) return w;
        w = Live(HandleOf(w->parent));  // a tooltip belongs where the window it serves does
    }
}

bool Shown(const Window* w) {
    for (; w != nullptr; w = Live(HandleOf(w->parent))) {
        if (!w->visible) return false;
        if ((w->style & WS_CHILD) == 0) return true;
    }
    return false;
}

CPoint ClientOrigin(const Window* w) {
    CPoint at(w->rect.left + w->border, w->rect.top + w->border + w->caption);
    if ((w->style & WS_CHILD) != 0) {
        if (const Window* parent = Live(HandleOf(w->parent))) {
            const CPoint parentOrigin = ClientOrigin(parent);
            at.x += parentOrigin.x;
            at.y += parentOrigin.y;
        }
    }
    return at;
}

CSize ClientSize(const Window* w) {
    return CSize(std::max(0, static_cast<int>(w->rect.Width()) - 2 * w->border),
                 std::max(0, static_cast<int>(w->rect.Height()) - 2 * w->border - w->caption));
}

void Invalidate(Window* w) {
    if (w != nullptr) w->invalid = true;
}

HWND MoveFocus(HWND to) {
    Backend& b = State();
    const HWND from = b.focus;
    if (from == to) return from;
    b.focus = to;
    if (Window* t = Live(to)) {
        if (Window* top = TopLevelOf(t); top != nullptr && top != t) top->lastFocus = to;
    }
    if (Live(from) != nullptr) Send(from, WM_KILLFOCUS, reinterpret_cast<WPARAM>(to), 0);
    if (Live(to) != nullptr && b.focus == to)
        Send(to, WM_SETFOCUS, reinterpret_cast<WPARAM>(Live(from) ? from : nullptr), 0);
    Invalidate(Live(from));
    Invalidate(Live(to));
    return from;
}

}  // namespace headless

using namespace headless;

// The registry has destroyed the window's dependents, killed its timers, released its capture
// and detached its objects; what this backend keeps of it goes here. A dialog that had the
// focus hands the activation back to its owner, whose focus comes back.
void backend::DestroyNativeWindow(framework::WindowEntry& entry) {
    Backend& b = State();
    const HWND hwnd = entry.hwnd;
    if (b.cursorTarget == hwnd) b.cursorTarget = nullptr;
    if (b.tipTool == hwnd) {
        b.tipTool = nullptr;
        b.tipText.clear();
    }
    b.queue.erase(std::remove_if(b.queue.begin(), b.queue.end(),
                                 [hwnd](const Posted& p) { return p.hwnd == hwnd; }),
                  b.queue.end());
    auto* owner = static_cast<Window*>(entry.parent);
    if (owner != nullptr && owner->lastFocus == hwnd) owner->lastFocus = nullptr;
    if (b.focus != hwnd) return;
    b.focus = nullptr;
    if (owner == nullptr) return;
    if ((entry.style & WS_CHILD) != 0) {
        // A control's focus falls to its dialog; one whose dialog goes too, to the dialog's owner.
        if (owner->dying) {
            b.focus = owner->hwnd;
        } else {
            MoveFocus(owner->hwnd);
        }
    } else if (!owner->dying) {
        MoveFocus(Live(owner->lastFocus) != nullptr ? owner->lastFocus : owner->hwnd);
    }
}

DWORD CWnd::GetStyle() const {
    const Window* w = Of(this);
    if (w == nullptr) return 0;
    DWORD style = w->style & ~(WS_VISIBLE | WS_DISABLED);
    if (w->visible) style |= WS_VISIBLE;
    if (!w->enabled) style |= WS_DISABLED;
    return style;
}

DWORD CWnd::GetExStyle() const {
    const Window* w = Of(this);
    return w != nullptr ? w->exStyle : 0;
}

void backend::SetWindowEnabled(CWnd& wnd, bool enabled) {
    Window* w = Of(&wnd);
    if (w == nullptr || w->enabled == enabled) return;
    w->enabled = enabled;
    Invalidate(w);
}

BOOL CWnd::IsWindowEnabled() const {
    const Window* w = Of(this);
    return w != nullptr && w->enabled;
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    Window* w = Of(this);
    if (w == nullptr) return FALSE;
    const BOOL wasVisible = w->visible;
    switch (nCmdShow) {
        case SW_HIDE:
            w->visible = false;
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
            w->visible = true;
            w->minimized = (w->style & WS_CHILD) == 0;
            break;
        default:
            w->visible = true;
            w->minimized = false;
            break;
    }
    if (w->visible && !wasVisible) headless::Invalidate(w);
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
    return Shown(Of(this)) ? TRUE : FALSE;
}

// The text reaches the window as WM_SETTEXT through its procedure; the text it already
// shows is not set again.
void CWnd::SetWindowText(LPCTSTR lpszString) {
    const Window* w = Of(this);
    const char* text = lpszString ? lpszString : "";
    if (w == nullptr || w->text == text) return;
    Send(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

void CWnd::GetWindowText(CString& rString) const {
    const Window* w = Of(this);
    rString = w != nullptr ? w->text : std::string();
}

CWnd* CWnd::SetFocus() {
    if (Of(this) == nullptr) return nullptr;
    return WndOf(MoveFocus(m_hWnd));
}

CWnd* CWnd::GetFocus() {
    return WndOf(State().focus);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    Window* w = Of(this);
    if (w == nullptr) return;
    w->rect = CRect(x, y, x + nWidth, y + nHeight);
    if (bRepaint) headless::Invalidate(w);
}

void CWnd::GetWindowRect(LPRECT lpRect) const {
    if (lpRect == nullptr) return;
    const Window* w = Of(this);
    if (w == nullptr) {
        *lpRect = RECT{0, 0, 0, 0};
        return;
    }
    if ((w->style & WS_CHILD) == 0) {
        *lpRect = w->rect;
        return;
    }
    const Window* parent = Live(HandleOf(w->parent));
    const CPoint origin = parent != nullptr ? ClientOrigin(parent) : CPoint(0, 0);
    *lpRect = RECT{w->rect.left + origin.x, w->rect.top + origin.y, w->rect.right + origin.x,
                   w->rect.bottom + origin.y};
}

void CWnd::GetClientRect(LPRECT lpRect) const {
    if (lpRect == nullptr) return;
    const Window* w = Of(this);
    const CSize size = w != nullptr ? ClientSize(w) : CSize(0, 0);
    *lpRect = RECT{0, 0, size.cx, size.cy};
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
    const Window* w = Of(this);
    if (w == nullptr || lpRect == nullptr) return;
    const CPoint origin = ClientOrigin(w);
    *lpRect = RECT{lpRect->left - origin.x, lpRect->top - origin.y, lpRect->right - origin.x,
                   lpRect->bottom - origin.y};
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    Window* w = Of(this);
    if (w == nullptr) return FALSE;
    if (!(nFlags & SWP_NOZORDER) && (w->style & WS_CHILD) == 0) {
        if (pWndInsertAfter == &wndTopMost) w->exStyle |= WS_EX_TOPMOST;
        if (pWndInsertAfter == &wndNoTopMost) w->exStyle &= ~WS_EX_TOPMOST;
    }
    if (!(nFlags & SWP_NOMOVE)) w->rect.OffsetRect(x - w->rect.left, y - w->rect.top);
    if (!(nFlags & SWP_NOSIZE)) {
        w->rect.right = w->rect.left + cx;
        w->rect.bottom = w->rect.top + cy;
    }
    return TRUE;
}

CFont* CWnd::GetFont() const {
    const Window* w = Of(this);
    return (w != nullptr && w->font) ? &w->font->wrapper : nullptr;
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? static_cast<HFONT>(*pFont) : nullptr),
                bRedraw);
}

void CWnd::Invalidate(BOOL bErase) {
    InvalidateRect(nullptr, bErase);
}

void CWnd::InvalidateRect(LPCRECT, BOOL) {
    headless::Invalidate(Of(this));
}

// The window's paint includes its controls', as a frame's does.
void CWnd::UpdateWindow() {
    Window* w = Of(this);
    if (w == nullptr || !Shown(w)) return;
    std::vector<HWND> controls;
    for (const framework::WindowEntry* c : w->children) controls.push_back(c->hwnd);
    if (w->invalid) PaintNow(m_hWnd);
    for (HWND c : controls) {
        Window* control = Live(c);
        if (control != nullptr && control->invalid && Shown(control)) PaintNow(c);
    }
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return Send(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (Of(this) == nullptr) return FALSE;
    State().queue.push_back(Posted{m_hWnd, message, wParam, lParam});
    return TRUE;
}

namespace {

// Native ids stand apart from the handles, as an X window id does from ours.
constexpr std::uintptr_t kNativeBase = 0x4600000;

}  // namespace

std::uintptr_t CWnd::GetNativeWindowId() const {
    Window* top = TopLevelOf(Of(this));
    if (top == nullptr) return 0;
    return kNativeBase + 16 * reinterpret_cast<std::uintptr_t>(top->hwnd);
}

CWnd* CWnd::FromNativeWindowId(std::uintptr_t nativeId) {
    if (nativeId < kNativeBase || (nativeId - kNativeBase) % 16 != 0) return nullptr;
    const Window* w = Live(reinterpret_cast<HWND>((nativeId - kNativeBase) / 16));
    return (w != nullptr && w->kind == WindowKind::Dialog) ? w->wnd : nullptr;
}

SHORT GetKeyState(int nVirtKey) {
    unsigned bit = 0;
    switch (nVirtKey) {
        case VK_SHIFT:
            bit = kShiftDown;
            break;
        case VK_CONTROL:
            bit = kControlDown;
            break;
        case VK_MENU:
            bit = kAltDown;
            break;
        default:
            return 0;
    }
    return (State().keyState & bit) ? static_cast<SHORT>(-32768) : 0;
}
