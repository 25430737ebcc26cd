// The portable half of the application object and the message boxes.
#include "app.h"

#include "backend.h"
#include "dialog.h"
#include "framework_rules.h"
#include "seam_state.h"
#include "wnd.h"

#include "shell.h"

namespace {

// Set by the constructor and cleared by the destructor; the Afx functions below allow for null.
CWinApp* g_app = nullptr;

std::unique_ptr<PendingLaunch> OpenHelp(const char* path) {
    // An installed opener replaces the desktop's, so StartShellOpen is then not called.
    if (const auto& opener = seams::Installed().helpOpener) return opener(path);
    return StartShellOpen(path);
}

}  // namespace

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName) : m_bNamed(lpszAppName != nullptr) {
    g_app = this;
    const std::string exe = backend::ExecutablePath();
    m_appName = lpszAppName ? lpszAppName : AppNameFromPath(exe);
    // Points into m_appName's own buffer, so it holds only while that string is left unchanged.
    m_pszAppName = m_appName.c_str();
    m_helpPath = HelpPathFromExe(exe);
    m_pszHelpFilePath = m_helpPath.c_str();
}

CWinApp::~CWinApp() {
    // A later CWinApp may have taken the pointer over, and then it must stay.
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}
int CWinApp::ExitInstance() {
    return 0;
}

void CWinApp::SetHelpFilePath(LPCTSTR path) {
    m_helpPath = path ? path : "";
    // Assigning may move the string's buffer, so the pointer is taken afresh.
    m_pszHelpFilePath = m_helpPath.c_str();
}

HICON CWinApp::LoadIcon(UINT nIDResource) const {
    return AfxLoadIcon(nIDResource);
}

void CWinApp::OnHelp() {
    m_helpLaunches.Follow(OpenHelp(m_pszHelpFilePath), [](int result) {
        // Results up to 32 mean failure: 2 shows the box, 33 does not.
        if (result <= 32) AfxMessageBox(AFX_IDP_FAILED_TO_LAUNCH_HELP, MB_ICONEXCLAMATION);
    });
}

CWinApp* AfxGetApp() {
    return g_app;
}
CWnd* AfxGetMainWnd() {
    return g_app ? g_app->m_pMainWnd : nullptr;
}
LPCTSTR AfxGetAppName() {
    return g_app ? g_app->m_pszAppName : "";
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT) {
    // A box without an icon of its own gets the one its buttons call for.
    if ((nType & MB_ICONMASK) == 0) {
        // MB_YESNO alone gains the question icon; a set not named here, such as MB_RETRYCANCEL,
        // gains none.
        const UINT buttons = nType & MB_TYPEMASK;
        if (buttons == MB_OK || buttons == MB_OKCANCEL) nType |= MB_ICONEXCLAMATION;
        if (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) nType |= MB_ICONQUESTION;
    }
    CWnd* owner = ActiveModalDialog();
    // A dialog without a window cannot own the box, so the main window steps in; if that has none
    // either, the box goes unowned.
    if (owner == nullptr || owner->m_hWnd == nullptr) owner = AfxGetMainWnd();
    if (owner != nullptr && owner->m_hWnd == nullptr) owner = nullptr;
    return seams::ShowBox(owner, lpszText ? lpszText : "", AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    CString text;
    text.LoadString(nIDPrompt);
    return AfxMessageBox(text, nType, nIDHelp);
}
