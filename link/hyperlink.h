// CHyperLink: a static text control of a dialog that behaves as a web link.
//
// It takes over a static control made by a dialog template when the host's
// data exchange subclasses it (DDX_Control). The label is drawn in the link
// colours (underlined with LINK_UNDERLINE), the pointer becomes a pointing
// hand over it, a tooltip shows the address, and a click (or SPACE while it
// has the focus) opens the address with LaunchUrl. The window goes on while
// the address is being opened; the answer is shown when it comes.
#pragma once

#include "framework.h"

class CHyperLink : public CStatic {
    DECLARE_DYNAMIC(CHyperLink)

public:
    // Style flags, combined in m_dwLinkStyle.
    static constexpr DWORD LINK_UNDERLINE = 0x01;
    static constexpr DWORD LINK_HOVER = 0x02;
    static constexpr DWORD LINK_AUTOSIZE = 0x04;
    static constexpr DWORD LINK_FOLLOW_ON_PRESS = 0x08;
    static constexpr DWORD LINK_FOCUS_ON_CLICK = 0x10;
    static constexpr DWORD LINK_NO_HAND_CURSOR = 0x20;
    static constexpr DWORD LINK_NO_ACTIVE_COLOUR = 0x40;

    // Shared by every link control.
    static COLORREF s_crLinkText;     // not yet opened: blue
    static COLORREF s_crActiveText;   // engaged: teal
    static COLORREF s_crVisitedText;  // opened before: purple
    static COLORREF s_crHoverText;    // under the pointer: red
    static HCURSOR s_hHandCursor;     // kept until the process ends

    CHyperLink();
    ~CHyperLink() override;

    // The address to open, also the tooltip's text. On an attached control it
    // refits the control (LINK_AUTOSIZE) and shows it; the label stays.
    void SetLinkUrl(const CString& strUrl);
    // Removes and adds style flags; FALSE, changing nothing, when a flag is in
    // both. With bApply on an attached control, an underline change remakes
    // the font, an added LINK_AUTOSIZE refits and a removed LINK_HOVER repaints.
    BOOL ChangeLinkStyle(DWORD dwRemove, DWORD dwAdd, BOOL bApply = TRUE);
    // The control's own font becomes a copy of `font`; then it is refitted.
    void ApplyLinkFont(const CFont& font);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void PreSubclassWindow() override;

    void FitToLabel();
    void OpenLinkTarget();
    // The answer of an opening: a beep and the reason, or the visited colour.
    void OnLinkOpened(int result);
    static void LoadHandCursor();

    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);

    DECLARE_MESSAGE_MAP()

    BOOL m_bEngaged = FALSE;      // from a focus gain or a button-down until the focus goes
    BOOL m_bHovering = FALSE;     // pointer over the control, capture held
    BOOL m_bLinkVisited = FALSE;  // opened successfully at least once; never cleared
    DWORD m_dwLinkStyle = LINK_UNDERLINE | LINK_AUTOSIZE | LINK_FOCUS_ON_CLICK;
    CString m_strLinkUrl;
    CFont m_fontLink;  // the static's font with the underline of LINK_UNDERLINE
    CToolTipCtrl m_tipLink;
    CPendingLaunches m_launches;  // openings whose answer has not come yet
};
