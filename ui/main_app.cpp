#include "main_app.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "end_request.h"
#include "main_dlg.h"
#include "program_dialogs.h"
#include "resource.h"

CMainApp theApp;
const CString g_strWindowTitle = "Vantrel Ver 1.0";
KeyboardHook* g_hKeyboardHook = nullptr;

BEGIN_MESSAGE_MAP(CMainApp, CWinApp)
ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CMainApp::CMainApp() : CWinApp(nullptr) {
    AfxRegisterString(IDS_ABOUTBOX, "&About Vantrel...");
}

BOOL CMainApp::InitInstance() {
    RegisterProgramDialogs();
    Enable3dControlsStatic();
#ifdef VANTREL_HELP_FROM_BINDIR
    // Installed, the help lives in the data folder; in the build tree it stands beside the
    // program, where the framework looks by default.
    const std::filesystem::path beside = m_pszHelpFilePath;
    const std::filesystem::path installed =
        beside.parent_path() / VANTREL_HELP_FROM_BINDIR / beside.filename();
    std::error_code error;
    if (std::filesystem::is_regular_file(installed, error)) {
        SetHelpFilePath(installed.lexically_normal().string().c_str());
    }
#endif
    // The icon in two sizes, from the program's resources (there once the GUI is up).
    AfxRegisterIcon(IDR_MAINFRAME, ":/vantrel-16.png");
    AfxRegisterIcon(IDR_MAINFRAME, ":/vantrel-32.png");
    if (!m_desktop) {
        std::string error;
        m_desktop = CreateDesktopInput(&error);
        if (!m_desktop) {
            AfxMessageBox(error.c_str(), MB_ICONERROR);
            return FALSE;
        }
    }
    CMainDlg dlg(*m_desktop);
    dlg.SetStartOptions(m_start);
    m_pMainWnd = &dlg;
    // Asked to end from outside (SIGTERM, SIGINT, SIGHUP): served between two clicks, never
    // inside one, and each click is sent whole, so no button is left held down. The run ends
    // there and then; the X server gives up the key grabs with the program's connections.
    CEndRequestWatch endRequests([&dlg](int exitCode) {
        dlg.EndRunNow();
        std::fflush(nullptr);
        std::_Exit(exitCode);
    });
    // A run asked for on the command line that could not start ends the program with 1.
    if (dlg.DoModal() == IDABORT) m_nExitCode = 1;
    m_pMainWnd = nullptr;
    return FALSE;
}

int CMainApp::ExitInstance() {
    CWinApp::ExitInstance();
    return m_nExitCode;
}

int RunProgram(const CommandLine& commandLine, char** argv, TellUser tell) {
    switch (commandLine.action) {
        case CommandLine::Action::Help:
        case CommandLine::Action::Version:
            if (!tell(StartNotice::Info, commandLine.message)) return EXIT_FAILURE;
            return commandLine.exitCode;
        case CommandLine::Action::Error:
            tell(StartNotice::Error, commandLine.message);
            return commandLine.exitCode;
        case CommandLine::Action::Open:
            break;
    }
    std::string error;
    std::unique_ptr<DesktopInput> desktop = CreateDesktopInput(&error);
    if (!desktop) {
        tell(StartNotice::Error, "vantrel: " + error + "\n");
        return EXIT_FAILURE;
    }
    theApp.SetDesktop(std::move(desktop));
    theApp.SetStartOptions(commandLine);
    // The framework gets the program's name alone: file names are not the toolkit's options.
    return AfxWinMain(1, argv);
}
