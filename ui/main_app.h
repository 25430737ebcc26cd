// The application: runs the main window and ends with it.
#pragma once

#include <memory>
#include <string>

#include "command_line.h"
#include "desktop_input.h"
#include "framework.h"
#include "keyboard_hook.h"

class CMainApp : public CWinApp {
public:
    CMainApp();

    // The desktop the main window clicks on; null until the program starts.
    void SetDesktop(std::unique_ptr<DesktopInput> desktop) { m_desktop = std::move(desktop); }

    // What the command line asked for; the main window applies it once it is up.
    void SetStartOptions(const CommandLine& options) { m_start = options; }

    BOOL InitInstance() override;
    int ExitInstance() override;

protected:
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<DesktopInput> m_desktop;
    CommandLine m_start;
    int m_nExitCode = 0;
};

extern CMainApp theApp;

// How the start tells its user a text of whole lines while there is no window; false when
// the text could not be told (e.g. standard output is a full disk), which it has said.
enum class StartNotice { Info, Error };
using TellUser = bool (*)(StartNotice kind, const std::string& text);

// The program once its command line is read: --help, --version and mistakes
// are answered through `tell` and end with the command line's exit status (1 when an
// answer could not be told);
// otherwise the desktop is opened and the window framework runs, given only
// argv[0], the program's name (file names are not the toolkit's options).
int RunProgram(const CommandLine& commandLine, char** argv, TellUser tell);
// The main window's title, and the key by which the global keys find it.
extern const CString g_strWindowTitle;
// The desktop-wide ESC and Pause watch; kept until the process ends.
extern KeyboardHook* g_hKeyboardHook;
