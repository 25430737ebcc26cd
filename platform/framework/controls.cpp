// The portable half of the controls: each operation is a control message,
// which the backend's default handling carries out.
#include "controls.h"

#include "backend.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BEGIN_MESSAGE_MAP(CStatic, CWnd)
END_MESSAGE_MAP()
BEGIN_MESSAGE_MAP(CButton, CWnd)
END_MESSAGE_MAP()
BEGIN_MESSAGE_MAP(CEdit, CWnd)
END_MESSAGE_MAP()
BEGIN_MESSAGE_MAP(CListBox, CWnd)
END_MESSAGE_MAP()

int CButton::GetCheck() const {
    // SendMessage is not const, hence the cast; the message only asks for the state.
    return static_cast<int>(const_cast<CButton*>(this)->SendMessage(BM_GETCHECK, 0, 0));
}
void CButton::SetCheck(int nCheck) {
    SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck), 0);
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL) {
    SendMessage(EM_SETSEL, static_cast<WPARAM>(nStartChar), static_cast<LPARAM>(nEndChar));
}
void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
    DWORD start = 0, end = 0;
    // The message writes both ends through these addresses as DWORDs, so the int references cannot
    // be passed directly. Unanswered, both stay 0.
    const_cast<CEdit*>(this)->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                                          reinterpret_cast<LPARAM>(&end));
    nStartChar = static_cast<int>(start);
    nEndChar = static_cast<int>(end);
}

int CListBox::AddString(LPCTSTR lpszItem) {
    return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem)));
}
void CListBox::ResetContent() {
    SendMessage(LB_RESETCONTENT, 0, 0);
}
int CListBox::GetCount() const {
    return static_cast<int>(const_cast<CListBox*>(this)->SendMessage(LB_GETCOUNT, 0, 0));
}
int CListBox::GetTextLen(int nIndex) const {
    return static_cast<int>(
        const_cast<CListBox*>(this)->SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(nIndex), 0));
}
int CListBox::GetText(int nIndex, CString& rString) const {
    const int length = GetTextLen(nIndex);
    // A negative length is the list's error answer, as for an index out of range; it must not
    // reach the size computed below.
    if (length < 0) {
        rString.Empty();
        return -1;
    }
    // LB_GETTEXT also writes a terminating zero: a text of 5 characters needs 6 bytes, and the
    // buffer is cut back to 5 afterwards.
    std::string buffer(static_cast<size_t>(length) + 1, '\0');
    const_cast<CListBox*>(this)->SendMessage(LB_GETTEXT, static_cast<WPARAM>(nIndex),
                                             reinterpret_cast<LPARAM>(&buffer[0]));
    buffer.resize(static_cast<size_t>(length));
    rString = buffer.c_str();
    return length;
}

CToolTipCtrl::CToolTipCtrl() = default;

CToolTipCtrl::~CToolTipCtrl() {
    // The backend shows the tip, so it has to be told to hide it before this object goes.
    if (m_shown >= 0) backend::HideToolTip();
}

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD) {
    if (m_hWnd != nullptr) return FALSE;
    return backend::CreateToolTipWindow(*this, pParentWnd) ? TRUE : FALSE;
}

// A tool is known by its window and id together, so one id may serve several windows. The pointer
// leads into m_tools and holds only until a tool is added.
CToolTipCtrl::Tool* CToolTipCtrl::FindTool(HWND hwnd, UINT_PTR id) {
    for (Tool& tool : m_tools) {
        if (tool.hwnd == hwnd && tool.id == id) return &tool;
    }
    return nullptr;
}

const CToolTipCtrl::Tool* CToolTipCtrl::FindTool(HWND hwnd, UINT_PTR id) const {
    return const_cast<CToolTipCtrl*>(this)->FindTool(hwnd, id);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    if (m_hWnd == nullptr || pWnd == nullptr || pWnd->m_hWnd == nullptr) return FALSE;
    // A second tool with the same window and id is refused, as FindTool could never reach it;
    // UpdateTipText changes the text of the first.
    if (FindTool(pWnd->m_hWnd, nIDTool) != nullptr) return FALSE;
    Tool tool{pWnd->m_hWnd, nIDTool, CRect(), lpszText ? lpszText : ""};
    if (lpRectTool != nullptr) {
        tool.rect = *lpRectTool;
    } else {
        // Without a rectangle the tool covers the client area as it is now; resizing the window
        // later does not change the stored copy.
        pWnd->GetClientRect(&tool.rect);
    }
    m_tools.push_back(tool);
    return TRUE;
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
    if (pWnd == nullptr) return;
    Tool* tool = FindTool(pWnd->m_hWnd, nIDTool);
    // Only the stored text changes: a tip already on screen takes it up at the next mouse move
    // over the tool.
    if (tool != nullptr) tool->text = lpszText ? lpszText : "";
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const {
    const Tool* tool = pWnd ? FindTool(pWnd->m_hWnd, nIDTool) : nullptr;
    str = tool ? tool->text.c_str() : "";
}

BOOL CToolTipCtrl::GetToolRect(CRect& rect, CWnd* pWnd, UINT_PTR nIDTool) const {
    const Tool* tool = pWnd ? FindTool(pWnd->m_hWnd, nIDTool) : nullptr;
    if (tool == nullptr) return FALSE;
    rect = tool->rect;
    return TRUE;
}

int CToolTipCtrl::GetToolCount() const {
    return static_cast<int>(m_tools.size());
}

BOOL CToolTipCtrl::IsTipShown() const {
    return m_shown >= 0;
}

// A move over a tool shows its tip; a move elsewhere or a left or right button press or release
// hides it; other messages leave it alone.
void CToolTipCtrl::RelayEvent(LPMSG lpMsg) {
    if (m_hWnd == nullptr || lpMsg == nullptr) return;
    switch (lpMsg->message) {
        case WM_MOUSEMOVE: {
            // The position is packed in lParam relative to the window that got the message, so it
            // is compared only with tools of that same window.
            const CPoint point(lpMsg->lParam);
            // Where rectangles overlap, the tool added first wins: with tools 0 and 1 both under
            // the point, m_shown becomes 0.
            for (size_t i = 0; i < m_tools.size(); ++i) {
                const Tool& tool = m_tools[i];
                if (tool.hwnd == lpMsg->hwnd && tool.rect.PtInRect(point)) {
                    m_shown = static_cast<int>(i);
                    // Called on each move, not just on entry, so the backend gets the current
                    // point and text. Passing straight from one tool to another needs no hiding in
                    // between.
                    backend::ShowToolTip(tool.hwnd, point, tool.text);
                    return;
                }
            }
            break;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            break;
        default:
            return;
    }
    if (m_shown >= 0) {
        // -1 marks that no tip is shown, so further moves outside the tools do not call the
        // backend again.
        m_shown = -1;
        backend::HideToolTip();
    }
}
