// Modal dialogs and data exchange: the portable parts. The backend builds
// the window and runs the loop (backend.h).
#include "dialog.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "app.h"
#include "backend.h"
#include "dialog_template.h"
#include "framework_rules.h"
#include "gdi.h"
#include "seam_state.h"
#include "styles.h"
#include "window_registry.h"

namespace {

// Holds the dialogs whose DoModal is running, innermost last. DoModal pushes itself and takes
// itself off again, and the destructor removes any entry left over. The pointers are not owned.
std::vector<CDialog*>& ModalStack() {
    static std::vector<CDialog*> stack;
    return stack;
}

constexpr DWORD kButtonTypeMask = 0x0F;

bool IsRadio(const ControlTemplate& c) {
    return framework::KindOfControl(c) == framework::WindowKind::RadioButton;
}

bool IsPushButton(const ControlTemplate& c) {
    const DWORD type = c.style & kButtonTypeMask;
    return c.cls == ControlClass::Button && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

// Null for a window that is not a CDialog as well as for an unknown template id, so callers need
// only one check.
const DialogTemplate* TemplateOf(const CWnd* wnd) {
    const auto* dialog = dynamic_cast<const CDialog*>(wnd);
    return dialog ? FindDialogTemplate(static_cast<int>(dialog->GetTemplateId())) : nullptr;
}

const ControlTemplate* FindControl(const DialogTemplate* tmpl, int id) {
    if (tmpl == nullptr) return nullptr;
    for (const ControlTemplate& c : tmpl->controls) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

// Pull failures whose report waits for a paint to end, one per dialog.
std::vector<HWND>& ReportsAfterPaint() {
    static std::vector<HWND> pending;
    return pending;
}

void ReportAfterPaint(HWND dialog, int nIDC) {
    auto& pending = ReportsAfterPaint();
    // A further failure before the task has run is dropped, so the box opens once and the focus
    // goes to the control that failed first.
    if (std::find(pending.begin(), pending.end(), dialog) != pending.end()) return;
    pending.push_back(dialog);
    // The task keeps the window handle, not the CWnd pointer, because the dialog may be gone by
    // the time it runs.
    backend::PostTask([dialog, nIDC] {
        auto& waiting = ReportsAfterPaint();
        // The entry goes before the box opens, so a failure that happens while the box is up can
        // queue a report of its own.
        waiting.erase(std::remove(waiting.begin(), waiting.end(), dialog), waiting.end());
        CWnd* wnd = IsWindow(dialog) ? CWnd::FromHandle(dialog) : nullptr;
        if (wnd == nullptr) return;
        AfxMessageBox(AFX_IDP_PARSE_UINT, MB_OK | MB_ICONEXCLAMATION);
        // The message box runs its own loop, in which the dialog may have been destroyed, so the
        // handle is tested a second time.
        if (!IsWindow(dialog)) return;
        CWnd* control = wnd->GetDlgItem(nIDC);
        if (control == nullptr) return;
        control->SetFocus();
        control->SendMessage(EM_SETSEL, 0, -1);
    });
}

void SetTextIfDiffers(CWnd* control, const char* text) {
    CString current;
    control->GetWindowText(current);
    if (current != text) control->SetWindowText(text);
}

// The same check state again is not set: on Windows a radio button that is set checked
// walks its whole group to uncheck the others, at every push.
void SetCheckIfDiffers(CWnd* button, int state) {
    if (button->SendMessage(BM_GETCHECK, 0, 0) != state)
        button->SendMessage(BM_SETCHECK, static_cast<WPARAM>(state), 0);
}

}  // namespace

CDialog* ActiveModalDialog() {
    return ModalStack().empty() ? nullptr : ModalStack().back();
}

// --- Data exchange -----------------------------------------------------------

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate),
      m_pDlgWnd(pDlgWnd),
      m_serialBefore(AfxControlContentSerial()) {}

void CDataExchange::Bound(const int& value, bool readsBack) {
    m_bindings.push_back({&value, CWnd::ExchangeBinding::Kind::Int, value, {}});
    if (!readsBack) m_bAllReadBack = false;
}

void CDataExchange::Bound(const UINT& value) {
    m_bindings.push_back({&value, CWnd::ExchangeBinding::Kind::Unsigned, value, {}});
}

void CDataExchange::Bound(const CString& value) {
    m_bindings.push_back({&value, CWnd::ExchangeBinding::Kind::CString, 0, value.str()});
}

void CDataExchange::Bound(const std::string& value) {
    m_bindings.push_back({&value, CWnd::ExchangeBinding::Kind::String, 0, value});
}

bool CDataExchange::PullChangesNothing(const CWnd& dialog) {
    const CWnd::ExchangeMemory& last = dialog.m_lastExchange;
    if (!last.valid || last.serial != AfxControlContentSerial()) return false;
    using Kind = CWnd::ExchangeBinding::Kind;
    for (const CWnd::ExchangeBinding& b : last.bindings) {
        switch (b.kind) {
            case Kind::Int:
                if (*static_cast<const int*>(b.variable) != b.number) return false;
                break;
            case Kind::Unsigned:
                if (*static_cast<const UINT*>(b.variable) != b.number) return false;
                break;
            case Kind::CString:
                if (static_cast<const CString*>(b.variable)->str() != b.text) return false;
                break;
            case Kind::String:
                if (*static_cast<const std::string*>(b.variable) != b.text) return false;
                break;
        }
    }
    return true;
}

void CDataExchange::Remember() {
    CWnd::ExchangeMemory& last = m_pDlgWnd->m_lastExchange;
    last.valid = !m_bFailed && m_bAllReadBack;
    // A pull holds for the controls as they were when it began; a push for them as it left them.
    last.serial = m_bSaveAndValidate ? m_serialBefore : AfxControlContentSerial();
    last.bindings = std::move(m_bindings);
}

CWnd* CDataExchange::PrepareCtrl(int nIDC) {
    m_idLastControl = nIDC;
    // Cleared for each control, so that a Fail after a check box or radio button does not move the
    // focus. PrepareEditCtrl therefore sets the flag only after calling this.
    m_bEditLastControl = FALSE;
    return m_pDlgWnd->GetDlgItem(nIDC);
}

CWnd* CDataExchange::PrepareEditCtrl(int nIDC) {
    CWnd* control = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return control;
}

void CDataExchange::Fail(BOOL bReport) {
    // The failure is recorded whatever bReport says; only the focus and selection depend on it.
    m_bFailed = TRUE;
    if (!bReport || !m_bEditLastControl) return;
    CWnd* control = m_pDlgWnd->GetDlgItem(m_idLastControl);
    if (control == nullptr) return;
    control->SetFocus();
    control->SendMessage(EM_SETSEL, 0, -1);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // A non-null m_hWnd marks rControl as attached, which makes later exchanges harmless. If the
    // control is not found, rControl stays unattached and the next exchange tries again.
    if (pDX->m_bFailed || rControl.m_hWnd != nullptr) return;
    CWnd* control = pDX->PrepareCtrl(nIDC);
    if (control != nullptr) rControl.SubclassWindow(control->m_hWnd);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    if (pDX->m_bFailed) return;
    CWnd* control = pDX->PrepareCtrl(nIDC);
    if (control == nullptr) return;
    if (pDX->m_bSaveAndValidate) {
        value = static_cast<int>(control->SendMessage(BM_GETCHECK, 0, 0));
    } else {
        if (value < 0 || value > 2) value = 0;
        SetCheckIfDiffers(control, value);
    }
    // Whether a two-state box reads the third state back as it was set is the system's affair.
    pDX->Bound(value, pDX->m_bSaveAndValidate || value != BST_INDETERMINATE);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    if (pDX->m_bFailed) return;
    if (pDX->PrepareCtrl(nIDC) == nullptr) return;
    const DialogTemplate* tmpl = TemplateOf(pDX->m_pDlgWnd);
    if (tmpl == nullptr) return;
    const auto first = std::find_if(tmpl->controls.begin(), tmpl->controls.end(),
                                    [nIDC](const ControlTemplate& c) { return c.id == nIDC; });
    if (pDX->m_bSaveAndValidate) value = -1;
    int place = 0;
    for (auto it = first; it != tmpl->controls.end(); ++it) {
        if (it != first && (it->style & WS_GROUP)) break;
        if (!IsRadio(*it)) continue;
        CWnd* button = pDX->m_pDlgWnd->GetDlgItem(it->id);
        if (button != nullptr) {
            if (pDX->m_bSaveAndValidate) {
                if (button->SendMessage(BM_GETCHECK, 0, 0) != 0) value = place;
            } else {
                SetCheckIfDiffers(button, place == value ? BST_CHECKED : BST_UNCHECKED);
            }
        }
        ++place;
    }
    pDX->Bound(value, value >= -1 && value < place);
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
    if (pDX->m_bFailed) return;
    CWnd* control = pDX->PrepareEditCtrl(nIDC);
    if (control == nullptr) return;
    if (pDX->m_bSaveAndValidate) {
        CString text;
        control->GetWindowText(text);
        std::uint32_t number = 0;
        if (!ParseExchangeUnsigned(text.str(), &number)) {
            const BOOL report = pDX->m_pDlgWnd->OnDataExchangeFailure(nIDC);
            if (report && backend::IsPainting()) {
                // A modal box cannot open inside the toolkit's painting: the
                // report (box, then focus and selection) follows the paint.
                pDX->Fail(FALSE);
                ReportAfterPaint(pDX->m_pDlgWnd->m_hWnd, nIDC);
                return;
            }
            if (report) AfxMessageBox(AFX_IDP_PARSE_UINT, MB_OK | MB_ICONEXCLAMATION);
            pDX->Fail(report);
            return;
        }
        value = number;
    } else {
        // Written every period of a run: no printf for a number.
        char digits[16];
        const auto written = std::to_chars(digits, digits + sizeof digits - 1, value);
        *written.ptr = '\0';
        SetTextIfDiffers(control, digits);
    }
    pDX->Bound(value);
}

namespace {

bool ExchangeText(CDataExchange* pDX, int nIDC, CString& value) {
    if (pDX->m_bFailed) return false;
    CWnd* control = pDX->PrepareEditCtrl(nIDC);
    if (control == nullptr) return false;
    if (pDX->m_bSaveAndValidate) {
        control->GetWindowText(value);
    } else {
        SetTextIfDiffers(control, value);
    }
    return true;
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    if (ExchangeText(pDX, nIDC, value)) pDX->Bound(value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, std::string& value) {
    CString text(value);
    if (!ExchangeText(pDX, nIDC, text)) return;
    if (pDX->m_bSaveAndValidate) value = text.str();
    pDX->Bound(value);
}

// --- CDialog -----------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOKCommand)
ON_COMMAND(IDCANCEL, &CDialog::OnCancelCommand)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd), m_nIDTemplate(nIDTemplate) {}

CDialog::~CDialog() {
    // Keeps ActiveModalDialog from returning a destroyed dialog; after a normal DoModal there is
    // nothing left to remove.
    auto& stack = ModalStack();
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
}

INT_PTR CDialog::DoModal() {
    const DialogTemplate* tmpl = FindDialogTemplate(static_cast<int>(m_nIDTemplate));
    // An object that already has a window is refused, so DoModal cannot be entered twice on the
    // same dialog.
    if (tmpl == nullptr || m_hWnd != nullptr) return -1;

    // Without a parent: the main window, else the dialog in front.
    CWnd* owner = m_pParentWnd ? m_pParentWnd->GetTopLevelParent() : AfxGetMainWnd();
    // A dialog cannot own itself, and an owner needs a window. If a given parent is dropped here,
    // the dialog has no owner: the fallback below applies only when no parent was given.
    if (owner == this || (owner != nullptr && owner->m_hWnd == nullptr)) owner = nullptr;
    if (owner == nullptr && m_pParentWnd == nullptr) owner = ActiveModalDialog();

    // Reset on each run, so the same object can be shown again without seeing the previous result.
    m_bEnded = FALSE;
    m_nResult = -1;
    if (!backend::CreateDialogWindow(*this, *tmpl, owner)) return -1;

    // An owner that was already disabled, for instance by another modal dialog, is neither
    // disabled here nor enabled at the end.
    const BOOL ownerWasEnabled = owner != nullptr && owner->IsWindowEnabled();
    if (ownerWasEnabled) owner->EnableWindow(FALSE);
    // From here on EndDialog also stops the loop; before this it only records the result.
    m_bInModal = TRUE;
    ModalStack().push_back(this);

    // OnInitDialog may have called EndDialog or destroyed the window, so both are checked here and
    // again before the loop. FALSE means that it has placed the focus itself.
    if (OnInitDialog() && m_hWnd != nullptr && !m_bEnded) {
        for (const ControlTemplate& c : tmpl->controls) {
            if (!(c.style & WS_TABSTOP)) continue;
            CWnd* control = GetDlgItem(c.id);
            // Tests the control's own style bit, which does not depend on the dialog being shown
            // yet.
            if (control != nullptr && (control->GetStyle() & WS_VISIBLE) &&
                control->IsWindowEnabled()) {
                control->SetFocus();
                break;
            }
        }
    }
    if (!m_bEnded && m_hWnd != nullptr) {
        backend::CentreDialog(*this, owner);
        backend::RunModalLoop(*this);
    }

    auto& stack = ModalStack();
    // Removed by value, not popped, so the right entry goes even if this dialog is not the last
    // one.
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
    m_bInModal = FALSE;
    // The owner comes back before this window goes, so the activation returns to it.
    if (ownerWasEnabled && owner->m_hWnd != nullptr) owner->EnableWindow(TRUE);
    DestroyWindow();
    // Still -1 if the loop ended without EndDialog.
    return m_nResult;
}

// Does not destroy the window: DoModal does that once the loop has returned, so the handler that
// calls this can go on using its controls.
void CDialog::EndDialog(int nResult) {
    m_nResult = nResult;
    m_bEnded = TRUE;
    if (m_bInModal) backend::EndModalLoop(*this);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

int CDialog::GetDefaultButtonId() const {
    const DialogTemplate* tmpl = FindDialogTemplate(static_cast<int>(m_nIDTemplate));
    if (tmpl != nullptr) {
        for (const ControlTemplate& c : tmpl->controls) {
            if (c.cls == ControlClass::Button && (c.style & kButtonTypeMask) == BS_DEFPUSHBUTTON) {
                return c.id;
            }
        }
    }
    return IDOK;
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message != WM_KEYDOWN) return FALSE;
    switch (pMsg->wParam) {
        case VK_RETURN: {
            int id = GetDefaultButtonId();
            CWnd* focus = GetFocus();
            // Only a direct child of this dialog is looked up in the template; with the focus
            // anywhere else, Enter goes to the default button.
            const ControlTemplate* focused =
                (focus && focus->GetParent() == this)
                    ? FindControl(TemplateOf(this), focus->GetDlgCtrlID())
                    : nullptr;
            CWnd* button = nullptr;
            if (focused != nullptr && IsPushButton(*focused)) {
                id = focused->id;
                button = focus;
            } else {
                button = GetDlgItem(id);
                // The key is consumed although nothing happens, so it does not reach the focused
                // control.
                if (button != nullptr && !button->IsWindowEnabled()) return TRUE;
            }
            // Sent even when no such button exists, with a null handle: in a dialog without an OK
            // button, Enter still runs OnOK.
            SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                        reinterpret_cast<LPARAM>(button ? button->m_hWnd : nullptr));
            return TRUE;
        }
        case VK_ESCAPE: {
            CWnd* cancel = GetDlgItem(IDCANCEL);
            // As with Enter, the command goes out with a null handle when the dialog has no Cancel
            // button.
            SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                        reinterpret_cast<LPARAM>(cancel ? cancel->m_hWnd : nullptr));
            return TRUE;
        }
        case VK_F1: {
            // GetKeyState is negative while the key is held down.
            if (GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 ||
                GetKeyState(VK_MENU) < 0) {
                return FALSE;
            }
            CWnd* main = AfxGetMainWnd();
            if (main != nullptr && main->m_hWnd != nullptr)
                main->SendMessage(WM_COMMAND, ID_HELP, 0);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode) {
    if (CWnd::OnCmdMsg(nID, nCode)) return TRUE;
    // Only plain commands go on to the application: code 0, which is also BN_CLICKED, and an id
    // below 0xF000. Other control notifications end here.
    if (nCode != 0 || nID >= 0xF000) return FALSE;
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->OnCmdMsg(nID, nCode);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Closing becomes a Cancel command instead of destroying the window, so an overridden OnCancel
    // can decide. While the Cancel button is disabled, the request is swallowed with a beep.
    if (message == WM_CLOSE) {
        CWnd* cancel = GetDlgItem(IDCANCEL);
        if (cancel != nullptr && !cancel->IsWindowEnabled()) {
            MessageBeep(0);
            return 0;
        }
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(cancel ? cancel->m_hWnd : nullptr));
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
