#include "main_dlg.h"

#include "disk_files.h"
#include "link_settings.h"
#include "resource.h"
#include "about_dlg.h"
#include "main_app.h"
#include "last_folder.h"

namespace {

constexpr char kPointFileFilter[] = "XY File (*.XYF)|*.XYF|";
constexpr char kPointFileExtension[] = "XYF";
constexpr DWORD kPointFileDialogFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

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
END_MESSAGE_MAP()

CMainDlg::CMainDlg(DesktopInput& desktop, CWnd* pParent, HotkeyInstaller installHotkeys)
    : CDialog(IDD_MAIN_DIALOG, pParent),
      m_desktop(desktop),
      m_installHotkeys(installHotkeys),
      m_hIcon(AfxGetApp()->LoadIcon(IDR_MAINFRAME)) {
    m_run.m_nInterval = 0;
    m_run.m_nButton = -1;
}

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

    m_table.m_points[0].x = 0;
    m_run.m_bRunning = false;
    m_run.m_bPaused = false;

    m_link.SetLinkUrl(kProductUrl);
    m_link.ChangeLinkStyle(
        0, CHyperLink::LINK_UNDERLINE | CHyperLink::LINK_HOVER | CHyperLink::LINK_FOLLOW_ON_PRESS,
        TRUE);

    UpdateData(FALSE);

    std::vector<HotkeyFailure> failures;
    g_hKeyboardHook = m_installHotkeys(g_strWindowTitle.str(), &failures);
    ReportHotkeyFailures(failures);
    ApplyStartOptions();
    return TRUE;
}

void CMainDlg::ApplyStartOptions() {
    if (m_start.interval) m_run.m_nInterval = *m_start.interval;
    if (m_start.clicks) m_run.m_nStopClicks = *m_start.clicks;
    if (m_start.minutes) m_run.m_nStopMinutes = *m_start.minutes;
    if (m_start.button) m_run.m_nButton = *m_start.button;
    UpdateData(FALSE);
    if (m_start.file) {
        PullValues();
        LoadPointFile(m_start.file->c_str());
        UpdateData(FALSE);
    }
    if (m_start.run) {
        // Started from the event loop, once the window shows, as a press of Start would be.
        m_bStartRunPending = true;
        PostMessage(WM_COMMAND, IDOK, 0);
    }
}

// The run the command line started has ended (a limit or Stop; a pause is no end), or it
// could not start at all.
void CMainDlg::CloseIfRunDone() {
    if (!m_bStartRunPending || m_run.IsRunning() || m_run.IsPaused()) return;
    m_bStartRunPending = false;
    if (!m_start.exitWhenDone) return;
    EndDialog(m_run.m_nClickCount > 0 ? IDOK : IDABORT);
}

void CMainDlg::ReportHotkeyFailures(const std::vector<HotkeyFailure>& failures) {
    if (failures.empty()) return;
    CString text = "These keys do not work for Vantrel:\n";
    for (const HotkeyFailure& failure : failures) {
        text += ("\n" + failure.keyName + ": " + failure.reason).c_str();
    }
    text += "\n\nVantrel runs without them; Cancel closes it.";
    MessageBox(text, nullptr, MB_ICONERROR);
}

BOOL CMainDlg::PreTranslateMessage(MSG* pMsg) {
    PullValues();
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_SPACE) {
        if (!m_table.Capture()) MessageBeep(MB_ICONEXCLAMATION);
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
    // Every message pulls, so a box left without a number meets each pull:
    // report it once, and again only once its text has changed.
    CString text;
    if (CWnd* pBox = GetDlgItem(nIDC)) pBox->GetWindowText(text);
    if (nIDC == m_nReportedControl && text == m_strReportedText) return FALSE;
    m_nReportedControl = nIDC;
    m_strReportedText = text;
    return TRUE;
}

void CMainDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

// A minimised window that is painted (where the system still draws one)
// shows the icon in the middle; Qt paints no minimised window.
void CMainDlg::OnPaint() {
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    CRect rect;
    GetClientRect(&rect);
    dc.DrawIcon((rect.Width() - cxIcon + 1) / 2, (rect.Height() - cyIcon + 1) / 2, m_hIcon);
}

HCURSOR CMainDlg::OnQueryDragIcon() {
    return reinterpret_cast<HCURSOR>(m_hIcon);
}

void CMainDlg::OnCancelMode() {
    CDialog::OnCancelMode();
}

void CMainDlg::OnStart() {
    m_run.Start();
    CloseIfRunDone();
}

void CMainDlg::OnTimer(UINT_PTR nIDEvent) {
    m_run.Tick(static_cast<unsigned>(nIDEvent));
    CDialog::OnTimer(nIDEvent);
    CloseIfRunDone();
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
    PullValues();
    SetWindowPos(m_bAlwaysTop == 1 ? &wndTopMost : &wndNoTopMost, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE);
}

void CMainDlg::OnSave() {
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
            MessageBox("Cannot write " + path + ". The file was left as it was.", "Failure",
                       MB_ICONERROR);
            break;
    }
}

void CMainDlg::OnLoad() {
    PullValues();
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
            MessageBox("Cannot read " + path + ". The points were left as they were.", nullptr,
                       MB_ICONERROR);
            break;
    }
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

void CMainDlg::PressButton(MouseButton button) {
    m_desktop.PressButton(button);
}

void CMainDlg::ReleaseButton(MouseButton button) {
    m_desktop.ReleaseButton(button);
}

void CMainDlg::StartTimer(unsigned id, std::uint32_t periodMs) {
    SetTimer(id, periodMs, nullptr);
}

void CMainDlg::StopTimer(unsigned id) {
    KillTimer(id);
}

std::int64_t CMainDlg::ReadClock() {
    return CTime::GetCurrentTime();
}

void CMainDlg::EnableRunControls(bool enable) {
    for (int id : {IDOK, IDC_INTERVAL, IDC_STOP_CLICKS, IDC_STOP_MINUTES}) {
        if (CWnd* pControl = GetDlgItem(id)) pControl->EnableWindow(enable ? TRUE : FALSE);
    }
}

void CMainDlg::ShowMessageBox(const std::string& text, const std::optional<std::string>& caption,
                              BoxIcon icon) {
    MessageBox(text.c_str(), caption ? caption->c_str() : nullptr,
               icon == BoxIcon::Error ? MB_ICONERROR : MB_OK);
}

void CMainDlg::PullValues() {
    // Once every box reads again, a new fault is worth a new report.
    if (UpdateData(TRUE)) m_nReportedControl = 0;
}

void CMainDlg::PushValues() {
    UpdateData(FALSE);
}
