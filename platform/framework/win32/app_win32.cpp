// The backend's state and the program's entry on Win32.
#include "app.h"
#include "win32_internal.h"

// After <windows.h>:
#include <commctrl.h>

namespace w32 {

Backend& State() {
    static Backend backend;
    return backend;
}

Backend::~Backend() {
    // The framework's objects of the last fonts go without touching them.
    for (auto& [font, object] : fontObjects) object->m_hObject = nullptr;
    if (timerPeriodRaised) timeEndPeriod(1);
}

}  // namespace w32

int AfxWinMain(int, char**) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return 1;
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);
    int code = 0;
    if (app->InitInstance()) {
        // The framework's own loop, until the quit message.
        w32::PumpUntil([] { return false; });
        MSG quit;
        if (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
            code = static_cast<int>(quit.wParam);
    }
    const int exitCode = app->ExitInstance();
    return code != 0 ? code : exitCode;
}
