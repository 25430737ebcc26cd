#include "framework_fixture.h"

#include <cstdio>

namespace {

// Gives who, target and message, so a WM_KEYDOWN the dialog sees for control 5 reads
// "dialog@5:0x100". The target is -1 if the handle no longer names a window. Entries takes this
// format apart, so the two must change together.
std::string Entry(const char* who, const MSG* msg) {
    CWnd* target = CWnd::FromHandle(msg->hwnd);
    char text[64];
    std::snprintf(text, sizeof(text), "%s@%d:%#x", who, target ? target->GetDlgCtrlID() : -1,
                  msg->message);
    return text;
}

}  // namespace

DialogTemplate TestTemplate() {
    const DWORD push = BS_PUSHBUTTON | WS_TABSTOP;
    const DWORD edit = ES_NUMBER | WS_BORDER | WS_TABSTOP;
    // The order of the controls matters: OK comes first and gets the opening focus. The first
    // radio group runs from A to the static "end", whose WS_GROUP closes it, with a push button
    // placed between A and B on purpose.
    return DialogTemplate{
        kTestTemplate,
        0,
        0,
        200,
        150,
        DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
        0,
        "Framework Test",
        "MS Sans Serif",
        8,
        {
            {IDOK, ControlClass::Button, "OK", 140, 7, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
            {IDCANCEL, ControlClass::Button, "Cancel", 140, 24, 50, 14, push},
            {kOther, ControlClass::Button, "Other", 140, 41, 50, 14, push},
            {kFirst, ControlClass::Edit, "", 7, 7, 50, 14, edit},
            {kNumber, ControlClass::Edit, "", 7, 24, 50, 14, edit},
            {kText, ControlClass::Edit, "", 7, 41, 50, 14, WS_BORDER | WS_TABSTOP},
            {kCheck, ControlClass::Button, "Check", 7, 58, 50, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
            {kRadioA, ControlClass::Button, "A", 7, 72, 30, 10,
             BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
            {kGroupPush, ControlClass::Button, "P", 40, 72, 30, 14, BS_PUSHBUTTON},
            {kRadioB, ControlClass::Button, "B", 7, 86, 30, 10, BS_AUTORADIOBUTTON},
            {kGroupEnd, ControlClass::Static, "end", 7, 100, 30, 8, SS_LEFT | WS_GROUP},
            {kRadioC, ControlClass::Button, "C", 40, 100, 30, 10, BS_AUTORADIOBUTTON | WS_GROUP},
            {kList, ControlClass::ListBox, "", 80, 60, 50, 50,
             LBS_SORT | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
            {kProbe, ControlClass::Static, "IIIIIIII", 7, 118, 80, 10, SS_LEFT},
        }};
}

std::vector<std::string> Entries(const Log& log, UINT message, int target) {
    char suffix[32];
    // Built with the same format as in Entry, because the entries are compared as text from the
    // colon on.
    std::snprintf(suffix, sizeof(suffix), ":%#x", message);
    std::vector<std::string> who;
    for (const std::string& e : log) {
        const size_t at = e.find('@'), colon = e.find(':');
        if (e.substr(colon) != suffix) continue;
        // The number between '@' and ':' is the target's control ID; kAnyTarget turns this filter
        // off.
        if (target != kAnyTarget && std::stoi(e.substr(at + 1, colon - at - 1)) != target) continue;
        who.push_back(e.substr(0, at));
    }
    return who;
}

BEGIN_MESSAGE_MAP(CProbe, CStatic)
ON_WM_CTLCOLOR_REFLECT()
ON_WM_NCHITTEST()
ON_WM_SETCURSOR()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_KEYDOWN()
ON_MESSAGE(kProbeMessage, &CProbe::OnProbeMessage)
END_MESSAGE_MAP()

HBRUSH CProbe::CtlColor(CDC* pDC, UINT) {
    // Counted before the answer is chosen, so a probe that keeps the default colours still shows
    // that it was asked.
    ++ctlColorCalls;
    if (!answerColour) return nullptr;
    pDC->SetTextColor(colour);
    // With a transparent text background and an empty brush, what lies behind the probe stays
    // visible.
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

BOOL CProbe::PreTranslateMessage(MSG* pMsg) {
    // Logged before the consume test, so a consumed message leaves its entry too. The log is null
    // until the dialog has set it.
    if (log) log->push_back(Entry("probe", pMsg));
    if (pMsg->message == consume) return TRUE;
    return CStatic::PreTranslateMessage(pMsg);
}

BOOL CProbe::OnSetCursor(CWnd*, UINT, UINT) {
    // FALSE leaves the cursor to the default handling; TRUE says that it has been set.
    if (!handCursor) return FALSE;
    SetCursor(LoadStandardHandCursor());
    return TRUE;
}

void CProbe::OnMouseMove(UINT, CPoint point) {
    ++mouseMoves;
    lastMove = point;
}

void CProbe::OnLButtonDown(UINT, CPoint) {
    ++buttonDowns;
}

void CProbe::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    ++keyDowns;
    CStatic::OnKeyDown(nChar, nRepCnt, nFlags);
}

BEGIN_MESSAGE_MAP(CTestDlg, CDialog)
ON_BN_CLICKED(kOther, &CTestDlg::OnOther)
ON_WM_TIMER()
ON_MESSAGE(UM_STOP, &CTestDlg::OnStop)
ON_MESSAGE(UM_PAUSE, &CTestDlg::OnPause)
ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

INT_PTR CTestDlg::RunWith(std::function<void(CTestDlg&)> body) {
    bool ran = false;
    FrameworkTest::QueueModalAction([this, body, &ran](CDialog&) {
        ran = true;
        body(*this);
        if (IsModalRunning()) EndDialog(kBodyDone);
    });
    const INT_PTR result = DoModal();
    // A dialog that never opened runs no check of the body.
    if (!ran) ADD_FAILURE() << "the dialog's loop never ran the body";
    return result;
}

void CTestDlg::DoDataExchange(CDataExchange* pDX) {
    ++exchanges;
    DDX_Control(pDX, kProbe, m_probe);
    DDX_Check(pDX, kCheck, m_check);
    DDX_Text(pDX, kFirst, m_first);
    DDX_Text(pDX, kNumber, m_number);
    DDX_Text(pDX, kText, m_text);
    DDX_Radio(pDX, kRadioA, m_radio);
}

BOOL CTestDlg::OnInitDialog() {
    // Set before the base class runs, whose first exchange attaches the probe. The onInit hook
    // comes after it and so finds the controls attached and filled.
    m_probe.log = &log;
    CDialog::OnInitDialog();
    if (onInit) onInit(*this);
    return initAnswer;
}

BOOL CTestDlg::PreTranslateMessage(MSG* pMsg) {
    log.push_back(Entry("dialog", pMsg));
    // Runs for each pre-translated message, whatever its kind, so a test that sets pullFirst has
    // to clear it again to stop the pulls.
    if (pullFirst) UpdateData(TRUE);
    if (pMsg->message == consume) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CTestDlg::OnOther() {
    ++otherClicks;
    if (onOther) onOther();
}

void CTestDlg::OnTimer(UINT_PTR nIDEvent) {
    ++timerTicks;
    timerIds.push_back(nIDEvent);
}

LRESULT CTestDlg::OnStop(WPARAM, LPARAM) {
    ++stops;
    return 1;
}

LRESULT CTestDlg::OnPause(WPARAM, LPARAM) {
    ++pauses;
    return 1;
}

void CTestDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    lastSysCommand = nID;
    CDialog::OnSysCommand(nID, lParam);
}

void FrameworkGui::SetUp() {
    FrameworkTest::Reset();
    FrameworkTest::ScriptMessageBoxes(true);
    FrameworkTest::ScriptFileDialogs(true);
    // A box no test has scripted fails the test and is answered with OK, so the run goes on
    // without waiting for a user.
    FrameworkTest::SetUnscriptedMessageBoxHandler([](const FrameworkTest::MessageBoxRecord& box) {
        ADD_FAILURE() << "unexpected message box: " << box.text;
        return IDOK;
    });
    RegisterDialogTemplate(TestTemplate());
}

void FrameworkGui::TearDown() {
    // Calls still queued run here, after the reset, and not in the middle of the next test.
    FrameworkTest::Reset();
    FrameworkTest::PumpPending();
}

namespace {

// Its message map sends ID_HELP to CWinApp::OnHelp, which the F1 test relies on.
class CTestApp : public CWinApp {
public:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CTestApp theTestApp;

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // CTest lists the cases to register them one by one: no display for that.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    return FrameworkTest::WithApplication(argc, argv, [] { return RUN_ALL_TESTS(); });
}
