// Modal dialogs built from templates (dialog_template.h, registered by the program), and data
// exchange between a dialog's controls and its values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls.h"
#include "wnd.h"

// One run of a dialog's DoDataExchange, in one direction.
class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;  // TRUE: controls to values; FALSE: values to controls
    CWnd* m_pDlgWnd;
    BOOL m_bFailed = FALSE;  // set by Fail; the DDX_ routines do nothing afterwards

    // The control with that id, remembered for Fail. Null if there is none.
    CWnd* PrepareCtrl(int nIDC);
    CWnd* PrepareEditCtrl(int nIDC);
    // Stops the exchange. When the last prepared control is an edit box and
    // bReport is TRUE, it gets the focus with its whole text selected.
    void Fail(BOOL bReport = TRUE);

    // Called by the DDX_ routines with each variable they exchanged, as it stands after the
    // exchange. `readsBack`: a pull of the control would give that value again.
    void Bound(const int& value, bool readsBack = true);
    void Bound(const UINT& value);
    void Bound(const CString& value);
    void Bound(const std::string& value);
    // Whether a pull now would read the same values into the variables bound last time:
    // no control's content has changed and no variable has changed since.
    static bool PullChangesNothing(const CWnd& dialog);
    // Keeps this exchange's bindings as the dialog's last, when it went through.
    void Remember();

private:
    std::vector<CWnd::ExchangeBinding> m_bindings;
    bool m_bAllReadBack = true;
    std::uint64_t m_serialBefore;
    int m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;
};

// Control attachment: on the first exchange (either direction) rControl
// subclasses control nIDC (its PreSubclassWindow runs, then its map gets the
// control's messages); later exchanges do nothing.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// Check box: towards the control a value outside 0..2 is shown as 0; from the
// control 0 unchecked, 1 checked.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// Radio group starting at nIDC (a control with WS_GROUP), up to the next
// control with WS_GROUP, counting only radio buttons: the place of the
// checked one, -1 for none; towards the controls -1 checks none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// Unsigned number: shown with "%u"; read by ParseExchangeUnsigned
// (framework_rules.h). A text that does not read fails the exchange
// with "Please enter a positive integer." (see CWnd::OnDataExchangeFailure).
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
// Text: the whole window text.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, std::string& value);
// Towards a control, every DDX_ routine sets the text or check state only when it differs.
// UpdateData(TRUE) runs no exchange when nothing has changed since the last exchange that
// went through, in either direction: no control's content (see below) and none of the
// variables it bound; it answers TRUE.

// A number that changes whenever anything UpdateData(TRUE) reads from the controls may have
// changed: the same number before and after a span means that no control changed in it.
// The framework counts the messages that change a control's content (WM_SETTEXT and
// BM_SETCHECK to a control, EN_CHANGE and BN_CLICKED from one), on every backend alike.
std::uint64_t AfxControlContentSerial();

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)

public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Builds the window from the template, runs OnInitDialog (focus to the
    // first WS_TABSTOP control when it answers TRUE), centres the window in
    // the screen's work area or over its owner, shows it and runs a modal
    // loop until EndDialog; the owner is disabled meanwhile. The owner is the
    // parent's top-level window; without a parent, the application's main
    // window, else the dialog whose DoModal is running. Returns the
    // EndDialog code, -1 when the window cannot be made (unknown template).
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);
    // The base runs UpdateData(FALSE) and answers TRUE.
    virtual BOOL OnInitDialog();

    // The dialog manager: Enter gives the command of the focused push
    // button, else of the default push button (nothing if that one is
    // disabled); ESC gives IDCANCEL; F1 without Shift, Ctrl or Alt sends
    // ID_HELP to the main window. Those keys are consumed; others are not.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Commands the dialog's map does not handle go to the application's map.
    BOOL OnCmdMsg(UINT nID, int nCode) override;
    // WM_CLOSE (close box, Alt+F4, the system menu's Close) gives IDCANCEL.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    UINT GetTemplateId() const { return m_nIDTemplate; }
    // Whether DoModal is running and EndDialog has not been called.
    BOOL IsModalRunning() const { return m_bInModal && !m_bEnded; }
    // The default push button's id (BS_DEFPUSHBUTTON in the template, else IDOK).
    int GetDefaultButtonId() const;

    CWnd* m_pParentWnd;

protected:
    virtual void OnOK();      // UpdateData(TRUE), then EndDialog(IDOK) if it read
    virtual void OnCancel();  // EndDialog(IDCANCEL)

    DECLARE_MESSAGE_MAP()

private:
    afx_msg void OnOKCommand() { OnOK(); }
    afx_msg void OnCancelCommand() { OnCancel(); }

    UINT m_nIDTemplate;
    BOOL m_bInModal = FALSE;
    BOOL m_bEnded = FALSE;
    int m_nResult = -1;
};
