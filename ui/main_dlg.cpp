#include "main_dlg.h"

#include <utility>

#include "about_dlg.h"
#include "disk_files.h"
#include "last_folder.h"
#include "link_settings.h"
#include "main_app.h"
#include "resource.h"

namespace {

constexpr char kPointFileFilter[] = "XY File (*.XYF)|*.XYF|";
constexpr char kPointFileExtension[] = "XYF";
constexpr DWORD kPointFileDialogFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

// Posted by the initialisation: what the start has to tell or do once the window is shown.
constexpr UINT UM_START_UP = WM_USER + 0x100;

}  // namespace

BEGIN_MESSAGE_MAP(CMainDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_WM_CANCELMODE()
ON_BN_CLICKED(IDOK, &CMainDlg::OnStart)
ON_WM_TIMER()
ON_BN_CLICKED(IDC_SAVE, &CMainDlg::OnSave)
ON_BN_CLICKED(IDC_LOAD, &CMainDlg::OnLoad)
ON_BN_CLICKED(IDC_ALWAYS_TOP, &CMainDlg::OnAlwaysTop)
ON_MESSAGE(UM_STOP, &CMainDlg::OnStop)
ON_MESSAGE(UM_PAUSE, &CMainDlg::OnPause)
ON_MESSAGE(UM_START_UP, &CMainDlg::OnStartUp)
END_MESSAGE_MAP()

CMainDlg::CMainDlg(DesktopInput& desktop, CWnd* pParent, HotkeyInstaller installHotkeys)
    : CDialog(IDD_MAIN_DIALOG, pParent),
      m_desktop(desktop),
      m_installHotkeys(installHotkeys),
      m_hIcon(AfxGetApp()->LoadIcon(IDR_MAINFRAME)) {
    // Placeholders until OnInitDialog sets 500 and 0; -1 is the value DDX_Radio uses for no button
    // chosen.
    m_run.m_nInterval = 0;
    m_run.m_nButton = -1;
}

// Serves both directions: UpdateData(TRUE) reads the boxes into these values and UpdateData(FALSE)
// writes them out.
void CMainDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WEB_LINK, m_link);
    DDX_Control(pDX, IDC_POINT_LIST, m_list);
    DDX_Check(pDX, IDC_ALWAYS_TOP, m_bAlwaysTop);
    DDX_Text(pDX, IDC_LAST_X, m_table.m_nLastX);
    DDX_Text(pDX, IDC_LAST_Y, m_table.m_nLastY);
    DDX_Text(pDX, IDC_INTERVAL, m_run.m_nInterval);
    DDX_Text(pDX, IDC_STOP_CLICKS, m_run.m_nStopClicks);
    DDX_Text(pDX, IDC_STOP_MINUTES, m_run.m_nStopMinutes);
    DDX_Radio(pDX, IDC_LEFT_BUTTON, m_run.m_nButton);
    DDX_Text(pDX, IDC_COUNT, m_table.m_nPointCount);
    DDX_Text(pDX, IDC_CLICK_COUNT, m_run.m_nClickCount);
    DDX_Text(pDX, IDC_ELAPSED, m_run.m_strElapsed);
}

BOOL CMainDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
        CString strAboutMenu;
        strAboutMenu.LoadString(IDS_ABOUTBOX);
        if (!strAboutMenu.IsEmpty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
        }
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    m_run.m_nButton = 0;
    m_run.m_nStopClicks = 0;
    m_run.m_nInterval = 500;
    m_bAlwaysTop = 1;
    m_table.m_nPointCount = 0;

    SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowText(g_strWindowTitle);

    m_run.m_bRunning = false;
    m_run.m_bPaused = false;

    m_link.SetLinkUrl(kProductUrl);
    m_link.ChangeLinkStyle(
        0, CHyperLink::LINK_UNDERLINE | CHyperLink::LINK_HOVER | CHyperLink::LINK_FOLLOW_ON_PRESS,
        TRUE);

    UpdateData(FALSE);

    g_hKeyboardHook = m_installHotkeys(g_strWindowTitle.str(), &m_hotkeyFailures);
    ApplyStartSettings();
    // The window is shown once this returns; the boxes of the start belong on it.
    PostMessage(UM_START_UP, 0, 0);
    return TRUE;
}

void CMainDlg::ApplyStartSettings() {
    if (m_start.interval) m_run.m_nInterval = *m_start.interval;
    if (m_start.clicks) m_run.m_nStopClicks = *m_start.clicks;
    if (m_start.minutes) m_run.m_nStopMinutes = *m_start.minutes;
    if (m_start.button) m_run.m_nButton = *m_start.button;
    UpdateData(FALSE);
}

LRESULT CMainDlg::OnStartUp(WPARAM, LPARAM) {
    ReportHotkeyFailures(std::exchange(m_hotkeyFailures, {}));
    if (m_start.file) {
        PullValues();
        LoadPointFile(m_start.file->c_str());
        UpdateData(FALSE);
    }
    if (m_start.run) {
        // Started from the event loop, as a press of Start would be.
        m_bStartRunPending = true;
        PostMessage(WM_COMMAND, IDOK, 0);
    }
    return 0;
}

// The run the command line started has ended (a limit or Stop; a pause is no end), or it
// could not start at all.
void CMainDlg::CloseIfRunDone() {
    // Called after every start, tick and stop, so it must leave runs started by hand alone. The
    // flag is set in ApplyStartOptions only and cleared at the first end, so later runs do not
    // close the window.
    if (!m_bStartRunPending || m_run.IsRunning() || m_run.IsPaused()) return;
    m_bStartRunPending = false;
    if (!m_start.exitWhenDone) return;
    // InitInstance turns IDABORT into exit status 1, so a run that made no click ends with 1 and
    // one with at least one click ends with 0.
    EndDialog(m_run.m_nClickCount > 0 ? IDOK : IDABORT);
}

// A listened key still works but is shared with other programs; any other failure means the key is
// lost, and one lost key is enough for the error icon. The box is modal, so the command line's
// options are applied only after it is closed.
void CMainDlg::ReportHotkeyFailures(const std::vector<HotkeyFailure>& failures) {
    if (failures.empty()) return;
    CString text = "Some keys do not work fully for Vantrel:\n";
    bool lost = false;
    for (const HotkeyFailure& failure : failures) {
        std::string line = "\n" + failure.keyName + ": " + failure.reason + ". ";
        if (failure.listened) {
            const char* does =
                failure.vk == VK_ESCAPE ? " still stops a run" : " still pauses a run";
            line += failure.keyName + does + ", but other programs receive it too.";
        } else {
            line += "Vantrel runs without it.";
            lost = true;
        }
        text += line.c_str();
    }
    text += "\n\nClick OK to go on.";
    MessageBox(text, nullptr, lost ? MB_ICONERROR : MB_ICONEXCLAMATION);
}

BOOL CMainDlg::PreTranslateMessage(MSG* pMsg) {
    PullValues();
    // Space and Delete are taken here whichever control has the focus, and returning TRUE keeps
    // them from being typed into a box.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_SPACE) {
        if (!m_table.Capture()) MessageBeep(MB_ICONEXCLAMATION);
        // Without this push the next pull would read the old box texts back over any bound value
        // that Capture changed.
        UpdateData(FALSE);
        return TRUE;
    }
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_DELETE) {
        m_table.Clear();
        UpdateData(FALSE);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CMainDlg::OnDataExchangeFailure(int nIDC) {
    // Cleared at once, so a pull that arrives while the report is showing counts as an ordinary
    // one.
    const bool needed = std::exchange(m_bValuesNeeded, false);
    // Every message pulls, so a box left without a number meets each pull:
    // report it once, and again only once its text has changed.
    CWnd* pBox = GetDlgItem(nIDC);
    CString text;
    if (pBox != nullptr) pBox->GetWindowText(text);
    // With "12a" in the interval box, the first report notes the box and its text, and later pulls
    // that meet "12a" stay quiet. "12b" counts as a new fault.
    if (nIDC == m_nReportedControl && text == m_strReportedText) return FALSE;
    // A box being typed into may be empty or half typed for a moment: a report
    // now would take the keyboard from the user in mid-word.
    if (!needed && IsBeingEdited(pBox)) {
        // Remembered for ReportHeldFailure. The failed pull also clears m_lastPull, so the next
        // message tries again and reports once the focus has moved to another control of the
        // dialog.
        m_nHeldControl = nIDC;
        return FALSE;
    }
    m_nHeldControl = 0;
    m_nReportedControl = nIDC;
    m_strReportedText = text;
    return TRUE;
}

bool CMainDlg::IsBeingEdited(const CWnd* pBox) const {
    const CWnd* focus = GetFocus();
    // No focus means that another program has the keyboard, and a report should not interrupt the
    // user there.
    if (focus == nullptr) return true;
    // False only when the focus is on the dialog itself or on a different direct child, such as
    // the clicks box while the interval box is at fault. A focus inside some other window counts
    // as editing.
    return focus == pBox || (focus != this && focus->GetParent() != this);
}

void CMainDlg::PullValuesNeeded() {
    m_bValuesNeeded = true;
    PullValues();
    // Needed when no failure used up the flag; left set, it would make a later ordinary pull
    // report a half-typed box.
    m_bValuesNeeded = false;
}

void CMainDlg::ReportHeldFailure() {
    if (m_nHeldControl != 0) PullValuesNeeded();
}

void CMainDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    // The system uses the low four bits of a system command itself, so they are masked off before
    // comparing.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

// A minimised window shows the window icon given in the initialisation, so
// painting needs nothing of its own.
void CMainDlg::OnPaint() {
    CDialog::OnPaint();
}

HCURSOR CMainDlg::OnQueryDragIcon() {
    return reinterpret_cast<HCURSOR>(m_hIcon);
}

void CMainDlg::OnCancelMode() {
    CDialog::OnCancelMode();
}

void CMainDlg::OnStart() {
    // Enter can start a run while the faulty box still has the focus, so a fault held back until
    // now is reported here.
    ReportHeldFailure();
    m_run.Start();
    CloseIfRunDone();
}

void CMainDlg::OnTimer(UINT_PTR nIDEvent) {
    // A click that would wait for a frozen pointer is left for a later tick, as a late timer
    // leaves it, so that ESC and Pause are served meanwhile.
    if (nIDEvent == IDT_RUN && m_run.m_bRunning && m_desktop.ClickWouldWait()) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    m_run.Tick(static_cast<unsigned>(nIDEvent));
    CDialog::OnTimer(nIDEvent);
    CloseIfRunDone();
}

// Used by the end request handler in InitInstance just before the process exits. It stops the
// timer and clears the flag directly, without going through m_run.Stop or CloseIfRunDone.
void CMainDlg::EndRunNow() {
    KillTimer(IDT_RUN);
    m_run.m_bRunning = false;
}

LRESULT CMainDlg::OnStop(WPARAM, LPARAM) {
    m_run.Stop();
    CloseIfRunDone();
    return 1;
}

LRESULT CMainDlg::OnPause(WPARAM, LPARAM) {
    m_run.Pause();
    return 1;
}

void CMainDlg::OnAlwaysTop() {
    // The pull made before the click was handled still saw the old check mark, so the box is read
    // again.
    PullValues();
    SetWindowPos(m_bAlwaysTop == 1 ? &wndTopMost : &wndNoTopMost, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE);
}

void CMainDlg::OnSave() {
    ReportHeldFailure();
    if (m_list.GetCount() == 0) {
        MessageBox("No List.", "Failure", MB_ICONERROR);
        return;
    }
    CFileDialog dlg(FALSE, kPointFileExtension, nullptr, kPointFileDialogFlags, kPointFileFilter,
                    this);
    dlg.m_ofn.lpstrTitle = "Save to File";
    const std::string folder = InitialFolder();
    dlg.m_ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    if (dlg.DoModal() != IDOK) return;
    const CString path = dlg.GetPathName();
    switch (WritePointFile(path.str(), m_table)) {
        case SaveResult::Saved:
            RememberFolderOf(path);
            break;
        case SaveResult::CannotCreate:
            MessageBox("Cannot create " + path + ".", "Failure", MB_ICONERROR);
            break;
        case SaveResult::WriteFailed:
            ReportFileError("Cannot write " + path + ". The file was left as it was.");
            break;
    }
}

void CMainDlg::OnLoad() {
    // Pulled in full, not just for a held fault, because the push at the end writes every box,
    // even after a cancel, and would overwrite typed text that had not been read.
    PullValuesNeeded();
    CFileDialog dlg(TRUE, kPointFileExtension, nullptr, kPointFileDialogFlags, kPointFileFilter,
                    this);
    dlg.m_ofn.lpstrTitle = "Open file";
    const std::string folder = InitialFolder();
    dlg.m_ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    if (dlg.DoModal() == IDOK) LoadPointFile(dlg.GetPathName());
    UpdateData(FALSE);
}

void CMainDlg::LoadPointFile(const CString& path) {
    switch (ReadPointFile(path.str(), m_table)) {
        case LoadResult::Loaded:
            RememberFolderOf(path);
            break;
        case LoadResult::CannotOpen:
            MessageBox("Not found.", "Failure", MB_ICONERROR);
            break;
        case LoadResult::ReadFailed:
            ReportFileError("Cannot read " + path + ". The points were left as they were.");
            break;
    }
}

// A file that opened but could not be read or written whole: the file error box, captioned
// with the program's name, alike for Save and Load.
void CMainDlg::ReportFileError(const CString& text) {
    MessageBox(text, nullptr, MB_ICONERROR);
}

// The file dialogs open where the last point file was saved or loaded, also in the next run.
void CMainDlg::RememberFolderOf(const CString& path) {
    RememberFileFolder(path.str());
}

std::optional<ScreenPoint> CMainDlg::ReadCursor() {
    return m_desktop.GetCursorPos();
}

void CMainDlg::AddListLine(const std::string& line) {
    m_list.AddString(line.c_str());
}

void CMainDlg::RemoveAllLines() {
    m_list.ResetContent();
}

void CMainDlg::MoveCursor(std::int32_t x, std::int32_t y) {
    m_desktop.SetCursorPos(x, y);
}

void CMainDlg::Click(std::int32_t x, std::int32_t y, MouseButton button) {
    m_desktop.Click(x, y, button);
}

void CMainDlg::StartTimer(unsigned id, std::uint32_t periodMs) {
    // Ticks come back through OnTimer with this id, which it hands to m_run.Tick.
    SetTimer(id, periodMs, nullptr);
}

void CMainDlg::StopTimer(unsigned id) {
    KillTimer(id);
}

std::int64_t CMainDlg::ReadClock() {
    return CTime::GetCurrentTime();
}

void CMainDlg::EnableRunControls(bool enable) {
    // The button choice, Save, Load and the list are not in this set and stay as they are.
    for (int id : {IDOK, IDC_INTERVAL, IDC_STOP_CLICKS, IDC_STOP_MINUTES}) {
        if (CWnd* pControl = GetDlgItem(id)) pControl->EnableWindow(enable ? TRUE : FALSE);
    }
}

void CMainDlg::ShowMessageBox(const std::string& text, const std::optional<std::string>& caption,
                              BoxIcon icon) {
    MessageBox(text.c_str(), caption ? caption->c_str() : nullptr,
               icon == BoxIcon::Error ? MB_ICONERROR : MB_OK);
}

// Every message pulls, a run's tick too; the framework leaves out a pull that would change
// nothing, so a period costs no reading of boxes that nobody touched.
void CMainDlg::PullValues() {
    // Once every box reads again, a new fault is worth a new report.
    if (UpdateData(TRUE)) {
        m_nReportedControl = 0;
        m_nHeldControl = 0;
    }
}

void CMainDlg::PushValues() {
    UpdateData(FALSE);
    // The boxes now hold the values, and a pull would read them back as they are, as long as
    // the check and the button choice are ones that the buttons can show: so any fault
    // report has ended.
    const bool shown = (m_bAlwaysTop == 0 || m_bAlwaysTop == 1) &&
                       (m_run.m_nButton == 0 || m_run.m_nButton == 1);
    if (!shown) return;
    m_nReportedControl = 0;
    m_nHeldControl = 0;
}
