// The application: runs the main window and ends with it.
#pragma once

#include <memory>

#include "desktop_input.h"
#include "framework.h"
#include "keyboard_hook.h"

class CMainApp : public CWinApp {
public:
    CMainApp();

    // The desktop the main window clicks on; null until the program starts.
    void SetDesktop(std::unique_ptr<DesktopInput> desktop) { m_desktop = std::move(desktop); }

    BOOL InitInstance() override;

protected:
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<DesktopInput> m_desktop;
};

extern CMainApp theApp;
// The main window's title, and the key by which the global keys find it.
extern const CString g_strWindowTitle;
// The desktop-wide ESC and Pause watch; kept until the process ends.
extern KeyboardHook* g_hKeyboardHook;
