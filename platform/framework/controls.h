// The control classes: static, button, edit, list box and tooltip.
// Controls come from dialog templates; these objects either are the ones the
// framework attaches for GetDlgItem, or members that subclass a control with
// DDX_Control. All portable (controls.cpp): each operation is a control
// message that the backend's DefWindowProc carries out, and the tooltip's
// window is backend.h's.
#pragma once

#include <string>
#include <vector>

#include "wnd.h"

// A static control: text (SS_LEFT, SS_CENTER, SS_RIGHT, SS_CENTERIMAGE) or an
// icon (SS_ICON, the template's text being its resource id). Its paint asks
// the parent for WM_CTLCOLORSTATIC, which the parent hands back to the control
// (ON_WM_CTLCOLOR_REFLECT): the text colour and background mode set on the
// context are used, and a hollow brush (NULL_BRUSH) answer leaves the
// background unpainted. The text is drawn in the control's font (underline
// included).
class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)

    DECLARE_MESSAGE_MAP()
};

// Push button, check box, radio button or group box. A click on a push
// button, check box or radio button sends WM_COMMAND (BN_CLICKED) with its id
// to the dialog. Auto check boxes and auto radio buttons change their state
// before that; a radio button unchecks the others of its group (WS_GROUP to
// the next WS_GROUP).
class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)

public:
    int GetCheck() const;  // BST_UNCHECKED, BST_CHECKED
    void SetCheck(int nCheck);

    DECLARE_MESSAGE_MAP()
};

// Single-line edit box. ES_NUMBER lets only digits be typed (pasting is not
// filtered); ES_READONLY; ES_RIGHT; WS_BORDER draws a frame.
class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)

public:
    // Selects characters nStartChar up to nEndChar; (0, -1) selects all.
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    void GetSel(int& nStartChar, int& nEndChar) const;

    DECLARE_MESSAGE_MAP()
};

// List box. With LBS_SORT a line goes where CompareListBoxText
// (framework_rules.h) puts it; otherwise at the end.
class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)

public:
    int AddString(LPCTSTR lpszItem);  // index of the new line
    void ResetContent();
    int GetCount() const;
    int GetText(int nIndex, CString& rString) const;  // length, or -1 for a bad index
    int GetTextLen(int nIndex) const;

    DECLARE_MESSAGE_MAP()
};

// A tooltip: texts for rectangles of windows ("tools"). It learns of the
// pointer only through RelayEvent; a relayed mouse movement inside a tool's
// rectangle shows that tool's text, one outside (or a button press) hides it.
class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)

public:
    CToolTipCtrl();
    ~CToolTipCtrl() override;

    // Makes the tooltip's window, owned by pParentWnd (and destroyed with it).
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
    // lpRectTool in pWnd's client coordinates; null means its whole client area.
    BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    // The tool's rectangle as added; FALSE when there is no such tool.
    BOOL GetToolRect(CRect& rect, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    int GetToolCount() const;
    // Hands a message to the tooltip (mouse messages of a tool's window).
    void RelayEvent(LPMSG lpMsg);
    // Whether this tooltip is showing now, and what.
    BOOL IsTipShown() const;

private:
    struct Tool {
        HWND hwnd;
        UINT_PTR id;
        CRect rect;
        std::string text;
    };
    Tool* FindTool(HWND hwnd, UINT_PTR id);
    const Tool* FindTool(HWND hwnd, UINT_PTR id) const;

    std::vector<Tool> m_tools;
    int m_shown = -1;  // index of the tool whose tip shows
};
