// The program's entry on Qt, and the backend's one state object.
#include <QApplication>
#include <fontconfig/fontconfig.h>

#include <thread>

#include "app.h"
#include "qt_internal.h"
#include "timers.h"

namespace qtb {

BackendState& Backend() {
    static BackendState state;
    return state;
}

namespace {
void Cleanup() {
    framework::KillAllTimers();
    CloseTimerWake();
    ClearGdi();
}
}  // namespace

// Framework state holding Qt objects goes before the application object does.
void RegisterCleanup() {
    qAddPostRoutine(Cleanup);
}

}  // namespace qtb

int AfxWinMain(int argc, char** argv) {
    int& keptArgc = qtb::Backend().argc;  // QApplication keeps a reference to it
    keptArgc = argc;
    // What the windows repaint is small (a run repaints one field per period), and through
    // shared memory every repaint waits for the X server to finish the one before: a round
    // trip each. Plain requests carry a field's few pixels without waiting.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
    // Reading the font configuration (some dozens of small XML files) is the longest step of
    // the start: it runs beside the toolkit's connection to the X server, which mostly waits
    // for the server's answers, and is done before the window asks for its first font.
    std::thread fonts([] { FcInit(); });
    QApplication application(keptArgc, argv);
    fonts.join();
    qtb::RegisterCleanup();
    qtb::TrimX11KeyboardEvents();
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return 1;
    QApplication::setApplicationName(QString::fromUtf8(app->m_pszAppName));
    // Our modal loops decide when the program ends, not the last window closing.
    QApplication::setQuitOnLastWindowClosed(false);
    int code = 0;
    if (app->InitInstance()) code = QApplication::exec();
    const int exitCode = app->ExitInstance();
    return code != 0 ? code : exitCode;
}
