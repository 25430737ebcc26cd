// The application object, the entry function, message boxes and resources.
#pragma once

#include <string>

#include "launches.h"
#include "msgmap.h"
#include "text.h"
#include "wintypes.h"

class CWnd;

// The one application object of a program (a global). Made before the entry
// function runs.
class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)

public:
    // No name: the executable's file name without its extension.
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Runs inside the entry function with the GUI up. FALSE: the program ends
    // when it returns; TRUE: the framework's message loop runs until quit.
    virtual BOOL InitInstance();
    virtual int ExitInstance();

    LPCTSTR m_pszAppName = nullptr;  // the application's name, the default box caption
    CWnd* m_pMainWnd = nullptr;      // owner of message boxes, receiver of ID_HELP
    // The help that ships with the program: the executable's path with its
    // extension replaced by ".html" (added when it has none).
    LPCTSTR m_pszHelpFilePath = nullptr;
    void SetHelpFilePath(LPCTSTR path);

    // An icon resource (see AfxRegisterIcon); null when unknown.
    HICON LoadIcon(UINT nIDResource) const;
    // Kept for the program's start-up sequence; nothing to switch here.
    BOOL Enable3dControlsStatic() { return TRUE; }

    // ID_HELP: opens the help with the desktop's opener (StartShellOpen,
    // shell.h) and returns at once; when the answer comes and it failed,
    // AfxMessageBox "Failed to launch help." with the exclamation icon.
    afx_msg void OnHelp();

    DECLARE_MESSAGE_MAP()

private:
    std::string m_appName;
    std::string m_helpPath;
    CPendingLaunches m_helpLaunches;
    BOOL m_bNamed;
    friend int AfxWinMain(int argc, char** argv);
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
LPCTSTR AfxGetAppName();

// The exit status of a program whose X display went away under it (X11 only).
constexpr int kExitDisplayLost = 3;

// Supplied by the backend: the program's entry, which makes the GUI
// application, runs theApp's InitInstance (and the message loop if it
// answered TRUE), then ExitInstance. Returns the exit code.
int AfxWinMain(int argc, char** argv);

// A box owned by the active dialog or the main window, captioned with the
// application's name. Returns the answer (IDOK, IDCANCEL, IDYES, IDNO).
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = 0);

// Icon resources, supplied by the backend. `source` is an image file path or
// a Qt resource path (":/..."); several calls for one id add sizes (e.g. 16
// and 32 pixels).
void AfxRegisterIcon(UINT nIDResource, const char* source);
// The icon registered for the id; null when none is.
HICON AfxLoadIcon(UINT nIDResource);
