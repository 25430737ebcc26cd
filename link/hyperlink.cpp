#include "hyperlink.h"

#include "fit_to_label.h"
#include "hand_cursor.h"
#include "launch_url.h"

namespace {
constexpr UINT_PTR kLinkToolId = 1;
}

COLORREF CHyperLink::s_crLinkText = RGB(0, 0, 255);
COLORREF CHyperLink::s_crActiveText = RGB(0, 128, 128);
COLORREF CHyperLink::s_crVisitedText = RGB(128, 0, 128);
COLORREF CHyperLink::s_crHoverText = RGB(255, 0, 0);
HCURSOR CHyperLink::s_hHandCursor = nullptr;

IMPLEMENT_DYNAMIC(CHyperLink, CStatic)

// clang-format off
BEGIN_MESSAGE_MAP(CHyperLink, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_KEYDOWN()
    ON_WM_NCHITTEST()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()
// clang-format on

CHyperLink::CHyperLink() = default;

CHyperLink::~CHyperLink() {
    m_fontLink.DeleteObject();
}

void CHyperLink::PreSubclassWindow() {
    CString label;
    GetWindowText(label);
    if (m_strLinkUrl.IsEmpty()) m_strLinkUrl = label;
    if (label.IsEmpty()) SetWindowText(m_strLinkUrl);

    if (CFont* font = GetFont()) {
        LOGFONT lf{};
        font->GetLogFont(&lf);
        lf.lfUnderline = (m_dwLinkStyle & LINK_UNDERLINE) != 0 ? 1 : 0;
        if (m_fontLink.CreateFontIndirect(&lf)) SetFont(&m_fontLink, TRUE);
        FitToLabel();
    } else {
        // The system font cannot be copied: keep the template's size.
        m_dwLinkStyle &= ~LINK_AUTOSIZE;
    }

    if ((m_dwLinkStyle & LINK_NO_HAND_CURSOR) == 0) LoadHandCursor();

    CRect rect;
    GetClientRect(rect);
    m_tipLink.Create(this, 0);
    // Not subclassed by the tooltip: it hears of the pointer through the relay.
    m_tipLink.AddTool(this, m_strLinkUrl, rect, kLinkToolId);

    CStatic::PreSubclassWindow();
}

HBRUSH CHyperLink::CtlColor(CDC* pDC, UINT /*nCtlColor*/) {
    COLORREF colour;
    if (m_bHovering && (m_dwLinkStyle & LINK_HOVER) != 0) {
        colour = s_crHoverText;
    } else if (m_bEngaged && (m_dwLinkStyle & LINK_NO_ACTIVE_COLOUR) == 0) {
        colour = s_crActiveText;
    } else if (m_bLinkVisited) {
        colour = s_crVisitedText;
    } else {
        colour = s_crLinkText;
    }
    pDC->SetTextColor(colour);
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void CHyperLink::OnMouseMove(UINT /*nFlags*/, CPoint point) {
    if (m_bHovering) {
        CRect rect;
        GetClientRect(rect);
        if (rect.PtInRect(point)) return;
        m_bHovering = FALSE;
        ReleaseCapture();
        InvalidateRect(nullptr, TRUE);
    } else {
        m_bHovering = TRUE;
        InvalidateRect(nullptr, TRUE);
        // Keeps the movements coming once the pointer leaves, to end the hover.
        SetCapture();
    }
}

LRESULT CHyperLink::OnNcHitTest(CPoint /*point*/) {
    return HTCLIENT;
}

BOOL CHyperLink::OnSetCursor(CWnd* /*pWnd*/, UINT /*nHitTest*/, UINT /*message*/) {
    if (s_hHandCursor == nullptr) return FALSE;
    ::SetCursor(s_hHandCursor);
    return TRUE;
}

void CHyperLink::OnLButtonDown(UINT /*nFlags*/, CPoint /*point*/) {
    if ((m_dwLinkStyle & LINK_FOCUS_ON_CLICK) != 0) SetFocus();
    if ((m_dwLinkStyle & LINK_FOLLOW_ON_PRESS) != 0) OpenLinkTarget();
    m_bEngaged = TRUE;
}

void CHyperLink::OnLButtonUp(UINT /*nFlags*/, CPoint /*point*/) {
    if (m_bEngaged && (m_dwLinkStyle & LINK_FOLLOW_ON_PRESS) == 0) OpenLinkTarget();
}

void CHyperLink::OnKeyDown(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/) {
    if (nChar == VK_SPACE) {
        OpenLinkTarget();
    } else {
        Default();
    }
}

void CHyperLink::OnSetFocus(CWnd* /*pOldWnd*/) {
    m_bEngaged = TRUE;
    InvalidateRect(nullptr, TRUE);
}

void CHyperLink::OnKillFocus(CWnd* /*pNewWnd*/) {
    // The capture stays: the next movement decides the hover again.
    m_bHovering = FALSE;
    m_bEngaged = FALSE;
    InvalidateRect(nullptr, TRUE);
}

BOOL CHyperLink::PreTranslateMessage(MSG* pMsg) {
    if (m_tipLink.GetSafeHwnd() != nullptr) m_tipLink.RelayEvent(pMsg);
    return CStatic::PreTranslateMessage(pMsg);
}

void CHyperLink::OpenLinkTarget() {
    m_launches.Follow(LaunchUrl(m_strLinkUrl, SW_SHOW),
                      [this](int result) { OnLinkOpened(result); });
}

void CHyperLink::OnLinkOpened(int result) {
    // An answer for a control whose window has gone is no longer anybody's.
    if (!::IsWindow(m_hWnd)) return;
    if (result <= 32) {
        MessageBeep(MB_ICONEXCLAMATION);
        ShowLinkError(result);
        return;
    }
    m_bLinkVisited = TRUE;
    InvalidateRect(nullptr, TRUE);
}

void CHyperLink::SetLinkUrl(const CString& strUrl) {
    m_strLinkUrl = strUrl;
    if (!::IsWindow(m_hWnd)) return;  // the attachment gives the tooltip its text
    ShowWindow(SW_HIDE);
    FitToLabel();
    m_tipLink.UpdateTipText(m_strLinkUrl, this, kLinkToolId);
    ShowWindow(SW_SHOW);
}

BOOL CHyperLink::ChangeLinkStyle(DWORD dwRemove, DWORD dwAdd, BOOL bApply) {
    if ((dwRemove & dwAdd) != 0) return FALSE;
    m_dwLinkStyle = (m_dwLinkStyle & ~dwRemove) | dwAdd;
    if (!bApply || !::IsWindow(m_hWnd)) return TRUE;

    if (((dwRemove | dwAdd) & LINK_UNDERLINE) != 0) {
        if (CFont* font = GetFont()) {
            LOGFONT lf{};
            font->GetLogFont(&lf);
            lf.lfUnderline = (m_dwLinkStyle & LINK_UNDERLINE) != 0 ? 1 : 0;
            m_fontLink.DeleteObject();
            // A font that cannot be made leaves the control with the one it has.
            if (m_fontLink.CreateFontIndirect(&lf)) ApplyLinkFont(m_fontLink);
        }
    }
    if ((dwAdd & LINK_AUTOSIZE) != 0) FitToLabel();
    if ((dwRemove & LINK_HOVER) != 0) InvalidateRect(nullptr, TRUE);
    return TRUE;
}

void CHyperLink::ApplyLinkFont(const CFont& font) {
    ShowWindow(SW_HIDE);
    // Read first: `font` may be m_fontLink itself.
    LOGFONT lf{};
    const bool described = font.GetLogFont(&lf) != 0;
    m_fontLink.DeleteObject();
    // Without a new font the control keeps drawing with the one it has.
    if (described && m_fontLink.CreateFontIndirect(&lf)) SetFont(&m_fontLink, TRUE);
    FitToLabel();
    ShowWindow(SW_SHOW);
}

void CHyperLink::FitToLabel() {
    if ((m_dwLinkStyle & LINK_AUTOSIZE) == 0) return;

    CRect window;
    GetWindowRect(window);
    if (CWnd* parent = GetParent()) parent->ScreenToClient(window);
    CRect client;
    GetClientRect(client);

    CString label;
    GetWindowText(label);
    CDC* dc = GetDC();
    if (dc == nullptr) return;
    // Without a font of its own the label is measured in the context's font.
    CFont* previous =
        m_fontLink.GetSafeHandle() != nullptr ? dc->SelectObject(&m_fontLink) : nullptr;
    const CSize extent = dc->GetTextExtent(label);
    if (previous != nullptr) dc->SelectObject(previous);
    ReleaseDC(dc);

    LabelFitInput in;
    in.left = window.left;
    in.top = window.top;
    in.right = window.right;
    in.bottom = window.bottom;
    in.clientWidth = client.Width();
    in.clientHeight = client.Height();
    in.textWidth = extent.cx;
    in.textHeight = extent.cy;
    in.style = GetStyle();
    const LabelFitPlacement placement = FitLabelPlacement(in);
    MoveWindow(placement.x, placement.y, placement.width, placement.height, TRUE);
}

void CHyperLink::LoadHandCursor() {
    if (s_hHandCursor != nullptr) return;
    s_hHandCursor = LoadLinkHandCursor();
}
