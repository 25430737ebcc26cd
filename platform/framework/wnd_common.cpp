// The portable half of CWnd: message dispatch through the maps, data
// exchange entry, default handlers and message boxes.
#include "app.h"
#include "backend.h"
#include "dialog.h"
#include "framework_events.h"
#include "seam_state.h"
#include "styles.h"
#include "window_registry.h"
#include "wnd.h"

// Runs each window message through the object's message map and hands what the map leaves to the
// backend's DefWindowProc. WindowProc keeps the message in m_pCurrentMsg while it is handled; the
// stock handlers at the end ignore their own parameters and reach it through Default(). Data
// exchange, subclassing by control id and message boxes are short entries that check for null and
// pass the work on.
IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace {

// Whether the message may change what data exchange reads from a control. Every such change
// passes through a window procedure, on every backend: the program's text and check state
// reach the control as WM_SETTEXT and BM_SETCHECK, and what the user types or clicks reaches
// the dialog as EN_CHANGE or BN_CLICKED from the control.
bool ChangesControlContent(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETTEXT:
        case BM_SETCHECK:
            return true;
        case WM_COMMAND:
            return lParam != 0 && (HIWORD(wParam) == EN_CHANGE || HIWORD(wParam) == BN_CLICKED);
        default:
            return false;
    }
}

}  // namespace

std::uint64_t AfxControlContentSerial() {
    return framework::ContentSerial();
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Counted before the handlers run: a click's handler may read the box it was told of.
    if (ChangesControlContent(message, wParam, lParam)) framework::NoteContentChange();
    const AFX_MSGCALL call{message, wParam, lParam};
    const AFX_MSGCALL* outer = m_pCurrentMsg;
    m_pCurrentMsg = &call;
    // A handler may destroy this window: its object stays until the procedures are done.
    framework::EnterWindowProcedure();
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    framework::LeaveWindowProcedure();
    m_pCurrentMsg = outer;
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND) {
        // A command nobody takes returns FALSE without a map lookup for WM_COMMAND itself, so
        // WindowProc gives it the default handling.
        if (!OnCommand(wParam, lParam)) return FALSE;
        *pResult = 0;
        return TRUE;
    }
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(GetMessageMap(), message, 0, 0);
    if (entry != nullptr) {
        *pResult = entry->pfn(this, AFX_MSGCALL{message, wParam, lParam});
        return TRUE;
    }
    if (message == WM_CTLCOLORSTATIC) {
        // The parent does not answer itself: the control may (ON_WM_CTLCOLOR_REFLECT).
        CWnd* child = FromHandle(reinterpret_cast<HWND>(lParam));
        if (child != nullptr && child != this) {
            const AFX_MSGCALL reflected{WM_REFLECT_BASE + message, wParam, lParam};
            const AFX_MSGCALL* outer = child->m_pCurrentMsg;
            child->m_pCurrentMsg = &reflected;
            // Calls OnWndMsg, not WindowProc, so an unanswered reflection returns FALSE and the
            // default handling runs on the parent with the original message.
            const BOOL handled = child->OnWndMsg(reflected.message, wParam, lParam, pResult);
            child->m_pCurrentMsg = outer;
            return handled;
        }
    }
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    // The low word is the command id, the high word the notification code: 0x00010064 gives id
    // 100, code 1.
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
}

LRESULT CWnd::Default() {
    // Outside message handling there is nothing to repeat, so the answer is 0.
    if (m_pCurrentMsg == nullptr) return 0;
    return DefWindowProc(m_pCurrentMsg->message, m_pCurrentMsg->wParam, m_pCurrentMsg->lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}
void CWnd::PreSubclassWindow() {}
void CWnd::DoDataExchange(CDataExchange*) {}
BOOL CWnd::OnDataExchangeFailure(int) {
    return TRUE;
}

namespace {

// Whether `inner` is `outer` or one of its controls.
bool IsWithin(const CWnd* inner, const CWnd* outer) {
    for (const CWnd* w = inner; w != nullptr; w = w->GetParent()) {
        if (w == outer) return true;
        if ((w->GetStyle() & WS_CHILD) == 0) return false;  // a dialog's parent is its owner
    }
    return false;
}

}  // namespace

BOOL CWnd::EnableWindow(BOOL bEnable) {
    if (m_hWnd == nullptr || !IsWindow(m_hWnd)) return FALSE;
    const BOOL wasDisabled = !IsWindowEnabled();
    if (!bEnable) {
        if (IsWithin(GetCapture(), this)) ReleaseCapture();
        // The focus stays in the dialog, on the dialog itself: its keys (SPACE,
        // DEL) keep arriving, and Enter presses the default button, or nothing
        // while that is disabled. Handing it on to the next tab stop would make
        // Enter press whatever button comes next.
        if ((GetStyle() & WS_CHILD) != 0 && IsWithin(GetFocus(), this)) {
            if (CWnd* dialog = GetTopLevelParent()) dialog->SetFocus();
        }
    }
    backend::SetWindowEnabled(*this, bEnable != FALSE);
    return wasDisabled;
}

// The holder of the capture gets a movement where the pointer is now, as a
// captured window would: that is how it learns that the pointer left it.
// Only while it still holds the capture (the system may have sent the
// movement itself meanwhile) and its dialog takes input.
void framework::PointerLeft(HWND hwnd, CPoint screenPoint, UINT keyFlags) {
    CWnd* holder = CWnd::GetCapture();
    const CWnd* left = CWnd::FromHandle(hwnd);
    if (holder == nullptr || left == nullptr) return;
    const CWnd* top = holder->GetTopLevelParent();
    if (left != holder && left != top) return;
    if (top != nullptr && !top->IsWindowEnabled()) return;
    CRect at(screenPoint.x, screenPoint.y, screenPoint.x, screenPoint.y);
    holder->ScreenToClient(&at);
    backend::DeliverQueued(holder->m_hWnd, WM_MOUSEMOVE, keyFlags, MAKELPARAM(at.left, at.top));
}

bool framework::InTopmostBand(const CWnd* wnd) {
    const CWnd* top = wnd != nullptr ? wnd->GetTopLevelParent() : nullptr;
    return top != nullptr && (top->GetExStyle() & WS_EX_TOPMOST) != 0;
}

int backend::ShowMessageBox(CWnd* owner, const std::string& text, const std::string& caption,
                            UINT type) {
    if (framework::InTopmostBand(owner)) type |= MB_TOPMOST;
    return ShowSystemMessageBox(owner, text, caption, type);
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    if (m_hWnd == nullptr) return FALSE;
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return !dx.m_bFailed;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    if (pParent == nullptr) return FALSE;
    CWnd* control = pParent->GetDlgItem(static_cast<int>(nID));
    return control != nullptr && SubclassWindow(control->m_hWnd);
}

CWnd* CWnd::FindWindow(LPCTSTR lpszWindowName) {
    return FindWindow(nullptr, lpszWindowName);
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
    // Only null selects the application's name; an empty caption stays empty.
    const std::string caption = lpszCaption ? lpszCaption : AfxGetAppName();
    return seams::ShowBox(this, lpszText ? lpszText : "", caption, nType);
}

void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}
void CWnd::OnPaint() {
    Default();
}
HCURSOR CWnd::OnQueryDragIcon() {
    // The default handling's result carries the cursor handle as an integer.
    return reinterpret_cast<HCURSOR>(Default());
}
void CWnd::OnCancelMode() {
    Default();
}
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnKillFocus(CWnd*) {
    Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
LRESULT CWnd::OnNcHitTest(CPoint) {
    return Default();
}
