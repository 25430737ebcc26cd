// CWnd on Win32: the framework's objects over real windows. A routed window
// has our procedure, which hands every message to its object's WindowProc;
// default handling calls the procedure the window had before.
#include <algorithm>
#include <cstring>

#include "backend.h"
#include "framework_events.h"
#include "timers.h"
#include "win32_internal.h"

namespace w32 {
namespace {

// Menus and moving or sizing run a loop inside the system. Each start is matched with its end, so
// the depth returns to zero and the system timer stops again.
void NoteSystemLoop(UINT message) {
    switch (message) {
        case WM_ENTERMENULOOP:
        case WM_ENTERSIZEMOVE:
            EnterSystemLoop();
            break;
        case WM_EXITMENULOOP:
        case WM_EXITSIZEMOVE:
            LeaveSystemLoop();
            break;
        default:
            break;
    }
}

void Unroute(HWND hwnd);
void Unsubclass(WindowRecord& r);

UINT KeyFlags() {
    UINT flags = 0;
    if (GetKeyState(VK_LBUTTON) < 0) flags |= MK_LBUTTON;
    if (GetKeyState(VK_RBUTTON) < 0) flags |= MK_RBUTTON;
    if (GetKeyState(VK_MBUTTON) < 0) flags |= MK_MBUTTON;
    if (GetKeyState(VK_SHIFT) < 0) flags |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) flags |= MK_CONTROL;
    return flags;
}

void NoteLeave(HWND hwnd) {
    POINT at{};
    if (GetCursorPos(&at)) framework::PointerLeft(hwnd, CPoint(at.x, at.y), KeyFlags());
}

LRESULT CALLBACK RoutedProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* r = Find(hwnd);
    if (r == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    NoteSystemLoop(message);
    if (message == WM_MOUSELEAVE) NoteLeave(hwnd);
    ShowPendingText(hwnd, message);
    // A dialog that gets the focus keeps it, whether the framework gave it
    // or the dialog was activated again: the dialog manager would hand it on
    // to a control (the next tab stop, Cancel during a run here), which Enter
    // would then press.
    if (message == WM_SETFOCUS && r->dialog) return 0;
    // An edit showing a text that the program set a frame ago: the framework counted the
    // change then.
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && lParam != 0 &&
        reinterpret_cast<HWND>(lParam) == State().textFrames.showingHeld) {
        return 0;
    }
    CWnd* wnd = r->wnd;
    const WNDPROC previous = r->previous;
    const LRESULT result = wnd != nullptr ? wnd->WindowProc(message, wParam, lParam)
                                          : CallWindowProcW(previous, hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) Unroute(hwnd);
    return result;
}

// The window has our procedure no more, and the backend forgets its menus and tooltip.
void Unsubclass(WindowRecord& r) {
    const HWND hwnd = r.hwnd;
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)) == &RoutedProcedure) {
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(r.previous));
    }
    Backend& s = State();
    s.menus.erase(std::remove_if(s.menus.begin(), s.menus.end(),
                                 [hwnd](const Backend::MenuObject& m) { return m.owner == hwnd; }),
                  s.menus.end());
    ForgetTextFrame(hwnd);
    ForgetToolTip(hwnd);
}

// The window's last message: out of the registry, unless the framework is destroying it (it
// drops the window itself once the system is done).
void Unroute(HWND hwnd) {
    WindowRecord* r = Find(hwnd);
    if (r == nullptr) return;
    Unsubclass(*r);
    framework::WindowDestroyed(hwnd);
}

// A right-click in a dialog opens its system menu where it was made, as one on the caption
// does: some window managers never show that menu, and About is on it.
bool OpenSystemMenuFromClient(HWND hwnd, LPARAM lParam) {
    if ((GetWindowLongW(hwnd, GWL_STYLE) & (WS_CHILD | WS_SYSMENU)) != WS_SYSMENU) return false;
    POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (lParam == -1) {  // from the keyboard: at the client area's corner
        at = POINT{0, 0};
        ClientToScreen(hwnd, &at);
    } else if (SendMessageW(hwnd, WM_NCHITTEST, 0, lParam) != HTCLIENT) {
        return false;  // the frame's own handling shows the menu there
    }
    const HMENU menu = ::GetSystemMenu(hwnd, FALSE);
    if (menu == nullptr) return false;
    UINT id = 0;
    {
        const w32::SystemLoopScope loop;  // the menu's own loop: a run keeps ticking
        id = static_cast<UINT>(
            TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd, nullptr));
    }
    if (id != 0) PostMessageW(hwnd, WM_SYSCOMMAND, id, MAKELPARAM(at.x, at.y));
    return true;
}

// Text messages of the framework carry UTF-8; the windows take UTF-16.
bool SendsText(UINT message) {
    // A text message missing here passes unconverted. Adding one that returns text also needs a
    // case in SendText, whose default converts only on the way in.
    switch (message) {
        case WM_SETTEXT:
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH:
        case LB_ADDSTRING:
        case LB_INSERTSTRING:
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT:
        case LB_SELECTSTRING:
        case LB_GETTEXT:
        case LB_GETTEXTLEN:
            return true;
        default:
            return false;
    }
}

std::wstring ListLine(HWND hwnd, WPARAM index, bool* ok) {
    const LRESULT length = SendMessageW(hwnd, LB_GETTEXTLEN, index, 0);
    *ok = length != LB_ERR;
    if (!*ok) return std::wstring();
    // The list box writes a closing zero, so the buffer has one unit more than the length and is
    // trimmed afterwards.
    std::wstring line(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(hwnd, LB_GETTEXT, index, reinterpret_cast<LPARAM>(&line[0]));
    line.resize(static_cast<size_t>(length));
    return line;
}

LRESULT CopyOut(const std::string& text, char* buffer, size_t room) {
    if (buffer == nullptr || room == 0) return 0;
    // The room includes the zero: 10 bytes of text in a buffer of 8 copy 7, put the zero at index
    // 7 and return 7.
    const size_t n = std::min(text.size(), room - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<LRESULT>(n);
}

LRESULT SendText(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* utf8 = reinterpret_cast<const char*>(lParam);
    switch (message) {
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH: {
            // Lengths are counted in UTF-8 bytes, as the caller's buffer needs them. "é" is one
            // unit to the system but two bytes here, so its own count would be too small.
            const std::string value = WindowTextUtf8(hwnd);
            if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(value.size());
            return CopyOut(value, reinterpret_cast<char*>(lParam), wParam);
        }
        case LB_GETTEXT:
        case LB_GETTEXTLEN: {
            bool ok = false;
            const std::string line = Utf8Text(ListLine(hwnd, wParam, &ok));
            // A bad index is passed on as the list box's own error, not as an empty line.
            if (!ok) return LB_ERR;
            if (message == LB_GETTEXTLEN) return static_cast<LRESULT>(line.size());
            // The framework's buffer holds LB_GETTEXTLEN characters and the zero.
            return CopyOut(line, reinterpret_cast<char*>(lParam), line.size() + 1);
        }
        default: {
            // The converted text lives only until this function returns, which is enough because
            // the send waits for the answer.
            const std::wstring wide = WideText(utf8);
            return SendMessageW(hwnd, message, wParam, reinterpret_cast<LPARAM>(wide.c_str()));
        }
    }
}

}  // namespace

std::string WindowTextUtf8(HWND hwnd) {
    if (const std::wstring* pending = PendingText(hwnd)) return Utf8Text(*pending);
    std::wstring w(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    w.resize(static_cast<size_t>(GetWindowTextW(hwnd, &w[0], static_cast<int>(w.size()))));
    return Utf8Text(w);
}

void Route(WindowRecord& r) {
    r.previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(r.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RoutedProcedure)));
}

HWND DialogOf(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    // The record asked is that of the top-level window, so a control at whatever depth finds its
    // dialog.
    const HWND root = GetAncestor(hwnd, GA_ROOT);
    const WindowRecord* r = Find(root);
    return (r != nullptr && r->dialog) ? root : nullptr;
}

bool PreTranslate(MSG& msg) {
    // The climb stops at the first window without the child style. GetParent would give a popup's
    // owner, and a dialog's keys would then reach the window behind it.
    for (HWND h = msg.hwnd; h != nullptr;
         h = (GetWindowLongW(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr) {
        CWnd* wnd = CWnd::FromHandle(h);
        if (wnd != nullptr && wnd->PreTranslateMessage(&msg)) return true;
        // Answering true keeps the caller from dispatching to a handle that is gone.
        if (!IsWindow(msg.hwnd)) return true;  // the target went meanwhile
        // The window just asked may be gone while the target lives on, and then there is no parent
        // left to climb to.
        if (!IsWindow(h)) break;
    }
    return false;
}

void FreeRetired() {
    if (framework::FreeRetiredObjects()) State().dcObjects.clear();
}

}  // namespace w32

using namespace w32;

void backend::DestroyNativeWindow(framework::WindowEntry& entry) {
    auto& r = static_cast<WindowRecord&>(entry);
    // A control goes with its dialog, which the system destroys next.
    if ((r.style & WS_CHILD) != 0 && r.parent != nullptr && r.parent->dying) {
        Unsubclass(r);
        return;
    }
    ::DestroyWindow(r.hwnd);  // its WM_NCDESTROY unroutes it
}

DWORD CWnd::GetStyle() const {
    return m_hWnd ? static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_STYLE)) : 0;
}

DWORD CWnd::GetExStyle() const {
    return m_hWnd ? static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_EXSTYLE)) : 0;
}

void backend::SetWindowEnabled(CWnd& wnd, bool enabled) {
    if (wnd.m_hWnd != nullptr) ::EnableWindow(wnd.m_hWnd, enabled ? TRUE : FALSE);
}

BOOL CWnd::IsWindowEnabled() const {
    return m_hWnd ? ::IsWindowEnabled(m_hWnd) : FALSE;
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    // The answer is whether the window was visible before, not success.
    return m_hWnd ? ::ShowWindow(m_hWnd, nCmdShow) : FALSE;
}

BOOL CWnd::IsWindowVisible() const {
    return m_hWnd ? ::IsWindowVisible(m_hWnd) : FALSE;
}

void CWnd::SetWindowText(LPCTSTR lpszString) {
    // The text a window already shows is not set again (nor repainted).
    if (m_hWnd != nullptr && WindowTextUtf8(m_hWnd) != (lpszString ? lpszString : ""))
        SetWindowTextW(m_hWnd, WideText(lpszString).c_str());
}

void CWnd::GetWindowText(CString& rString) const {
    if (m_hWnd == nullptr) {
        // Without a window the caller's old text is cleared, so it is not mistaken for an answer.
        rString.Empty();
        return;
    }
    rString = WindowTextUtf8(m_hWnd);
}

CWnd* CWnd::SetFocus() {
    // Returns the window that had the focus before; null also when that one is not routed.
    return m_hWnd ? FromHandle(::SetFocus(m_hWnd)) : nullptr;
}

CWnd* CWnd::GetFocus() {
    return FromHandle(::GetFocus());
}

CWnd* CWnd::SetCapture() {
    if (m_hWnd == nullptr) return nullptr;
    const HWND previous = ::SetCapture(m_hWnd);
    // Under Wine a captured window hears nothing once the pointer has left
    // our windows; WM_MOUSELEAVE still comes (framework::PointerLeft). The
    // system looks for the leave as often as for a hover, so a short hover
    // time makes it come before the user's next click does.
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE | TME_HOVER;
    track.hwndTrack = m_hWnd;
    track.dwHoverTime = USER_TIMER_MINIMUM;
    TrackMouseEvent(&track);
    return FromHandle(previous);
}

CWnd* CWnd::GetCapture() {
    return FromHandle(::GetCapture());
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    if (m_hWnd != nullptr) ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::GetWindowRect(LPRECT lpRect) const {
    if (lpRect == nullptr) return;
    // A failed call gives an empty rectangle, so callers do not read leftover values.
    if (m_hWnd == nullptr || !::GetWindowRect(m_hWnd, lpRect)) *lpRect = RECT{0, 0, 0, 0};
}

void CWnd::GetClientRect(LPRECT lpRect) const {
    if (lpRect == nullptr) return;
    if (m_hWnd == nullptr || !::GetClientRect(m_hWnd, lpRect)) *lpRect = RECT{0, 0, 0, 0};
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
    // The rectangle is converted as its two corners. With the client area starting at screen point
    // (100, 50), (110, 60, 130, 80) becomes (10, 10, 30, 30).
    if (m_hWnd != nullptr && lpRect != nullptr)
        MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    if (m_hWnd == nullptr) return FALSE;
    HWND after = HWND_TOP;
    // The markers are compared before their handles are read: they have none, and a null handle
    // would mean HWND_TOP.
    if (pWndInsertAfter == &wndTopMost) {
        after = HWND_TOPMOST;
    } else if (pWndInsertAfter == &wndNoTopMost) {
        after = HWND_NOTOPMOST;
    } else if (pWndInsertAfter != nullptr) {
        after = pWndInsertAfter->m_hWnd;
    }
    return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, nFlags);
}

CFont* CWnd::GetFont() const {
    if (m_hWnd == nullptr) return nullptr;
    // A control that draws with the system font answers null, and so does this.
    return FontObject(reinterpret_cast<HFONT>(SendMessageW(m_hWnd, WM_GETFONT, 0, 0)));
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    if (m_hWnd == nullptr) return;
    // The window keeps only the handle, so the CFont has to live as long as the window uses it.
    SendMessageW(m_hWnd, WM_SETFONT,
                 reinterpret_cast<WPARAM>(pFont ? pFont->GetSafeHandle() : nullptr), bRedraw);
}

void CWnd::Invalidate(BOOL bErase) {
    // A null rectangle stands for the whole client area.
    InvalidateRect(nullptr, bErase);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) {
    if (m_hWnd != nullptr) ::InvalidateRect(m_hWnd, lpRect, bErase);
}

void CWnd::UpdateWindow() {
    if (m_hWnd == nullptr) return;
    // What waits for its frame is painted now too.
    ShowPendingTextsWithin(m_hWnd);
    ::UpdateWindow(m_hWnd);
}

CDC* CWnd::GetDC() {
    if (m_hWnd == nullptr) return nullptr;
    const HDC hdc = ::GetDC(m_hWnd);
    if (hdc == nullptr) return nullptr;
    auto dc = std::make_unique<CDC>();
    dc->m_hDC = hdc;
    auto& dcs = State().windowDcs;
    // Each call adds an entry and needs its own ReleaseDC. The CDC is on the heap, so its address
    // holds when the vector grows.
    dcs.push_back(Backend::WindowDc{m_hWnd, std::move(dc)});
    return dcs.back().dc.get();
}

int CWnd::ReleaseDC(CDC* pDC) {
    auto& dcs = State().windowDcs;
    const auto it = std::find_if(dcs.begin(), dcs.end(),
                                 [pDC](const Backend::WindowDc& d) { return d.dc.get() == pDC; });
    // Objects made by CDC::FromHandle are not in this list and give 0.
    if (it == dcs.end()) return 0;
    // The window is the one recorded by GetDC, so the release is right even through another CWnd.
    // The erase below frees the CDC, and pDC is dead afterwards.
    const int released = ::ReleaseDC(it->hwnd, it->dc->m_hDC);
    dcs.erase(it);
    return released;
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    if (m_hWnd == nullptr) return nullptr;
    // The previous icon comes back and is not destroyed here.
    return reinterpret_cast<HICON>(SendMessageW(m_hWnd, WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL,
                                                reinterpret_cast<LPARAM>(hIcon)));
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) {
    if (m_hWnd == nullptr) return nullptr;
    const HMENU menu = ::GetSystemMenu(m_hWnd, bRevert);
    // Reverting puts the standard menu back, and there is then no menu to hand out.
    if (bRevert || menu == nullptr) return nullptr;
    auto& menus = State().menus;
    for (const Backend::MenuObject& m : menus) {
        if (m.owner == m_hWnd && m.menu == menu) return m.object.get();
    }
    // The object stays until the window is unrouted; the caller does not own it.
    menus.push_back(Backend::MenuObject{m_hWnd, menu, std::make_unique<CMenu>()});
    return menus.back().object.get();
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_hWnd == nullptr) return 0;
    if (SendsText(message)) return SendText(m_hWnd, message, wParam, lParam);
    return SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return m_hWnd ? PostMessageW(m_hWnd, message, wParam, lParam) : FALSE;
}

std::uintptr_t CWnd::GetNativeWindowId() const {
    return reinterpret_cast<std::uintptr_t>(m_hWnd);
}

CWnd* CWnd::FromNativeWindowId(std::uintptr_t nativeId) {
    // The number is looked up among the routed windows, so an unknown one gives null.
    return FromHandle(reinterpret_cast<HWND>(nativeId));
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* r = Find(m_hWnd);
    if (r == nullptr) return 0;
    if (message == WM_CONTEXTMENU && r->dialog && OpenSystemMenuFromClient(m_hWnd, lParam))
        return 0;
    if (message == WM_SETTEXT && TakeNewText(m_hWnd, lParam)) return TRUE;
    return CallWindowProcW(r->previous, m_hWnd, message, wParam, lParam);
}

// CMenu: the system menu of a window.

namespace {

// A CMenu is known by its address in the list. Once its window is unrouted the entry is gone.
const Backend::MenuObject* MenuOf(const CMenu* menu) {
    for (const Backend::MenuObject& m : State().menus) {
        if (m.object.get() == menu) return &m;
    }
    return nullptr;
}

}  // namespace

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    const Backend::MenuObject* m = MenuOf(this);
    if (m == nullptr) return FALSE;
    // A separator has neither number nor text, so both arguments are dropped.
    if (nFlags & MF_SEPARATOR) return AppendMenuW(m->menu, nFlags, 0, nullptr);
    return AppendMenuW(m->menu, nFlags, nIDNewItem, WideText(lpszNewItem).c_str());
}

int CMenu::GetMenuItemCount() const {
    const Backend::MenuObject* m = MenuOf(this);
    return m ? ::GetMenuItemCount(m->menu) : 0;
}

UINT CMenu::GetMenuItemID(int nPos) const {
    const Backend::MenuObject* m = MenuOf(this);
    // The system gives the same value for a submenu or a bad position.
    return m ? ::GetMenuItemID(m->menu, nPos) : static_cast<UINT>(-1);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    rString.Empty();
    const Backend::MenuObject* m = MenuOf(this);
    if (m == nullptr) return 0;
    wchar_t text[256] = {};
    // The buffer takes 255 units and the zero; a longer text is cut.
    if (GetMenuStringW(m->menu, nIDItem, text, 256, nFlags) <= 0) return 0;
    rString = Utf8Text(text);
    // The length is that of the converted string, which can differ from the system's count of
    // UTF-16 units.
    return rString.GetLength();
}
