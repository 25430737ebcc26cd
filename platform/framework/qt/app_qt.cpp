// The program's entry on Qt, and the backend's one state object.
#include <QApplication>
#include <fontconfig/fontconfig.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app.h"
#include "qt_internal.h"
#include "timers.h"
// Xlib's macros would clash with the toolkit's names: last.
#include <X11/Xlib.h>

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

// Variables set for the toolkit alone, put back as they were once it has read them, so that
// the programs the link and the help start get the user's environment.
class ToolkitEnvironment {
public:
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        setenv(name, value, 1);
    }
    void Restore() {
        for (const auto& [name, value] : m_saved) {
            if (value) {
                setenv(name, value->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
        m_saved.clear();
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

namespace {
bool g_ended = false;  // AfxWinMain came to its end

[[noreturn]] void SayDisplayLost() {
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "vantrel: the connection to the X display \"%s\" was lost.\n",
                 display != nullptr ? display : "");
    std::fflush(nullptr);
    _exit(kExitDisplayLost);
}

// When its connection to the X server breaks (the server went away, or the connection was
// killed), the toolkit ends the process with exit(1), and so does Xlib for the other
// connections. The static objects would then go while windows still refer to them, so the
// program ends here instead, before any of them goes, with a word of its own. Clicks are
// sent whole, so no button is held; the server drops the key grabs with the connections.
void EndIfDisplayLost() {
    if (g_ended || qGuiApp == nullptr) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection != nullptr && xcb_connection_has_error(connection) != 0) SayDisplayLost();
}

int DisplayLostOnXlibConnection(Display*) {
    SayDisplayLost();
}
}  // namespace

}  // namespace qtb

int AfxWinMain(int argc, char** argv) {
    int& keptArgc = qtb::Backend().argc;  // QApplication keeps a reference to it
    keptArgc = argc;
    // A write to an X connection whose server has gone would end the process by SIGPIPE
    // before the connection's error is seen (a run writes every period): the write fails
    // instead, and the program ends with its own word (EndIfDisplayLost). Programs it starts
    // get the default back.
    std::signal(SIGPIPE, SIG_IGN);
    qtb::ToolkitEnvironment environment;
    // The program works on X11 alone, whatever platform the environment names for the toolkit.
    environment.Set("QT_QPA_PLATFORM", "xcb");
    // What the windows repaint is small (a run repaints one field per period), and through
    // shared memory every repaint waits for the X server to finish the one before: a round
    // trip each. Plain requests carry a field's few pixels without waiting.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) environment.Set("QT_XCB_NO_MITSHM", "1");
    // Reading the font configuration (some dozens of small XML files) is the longest step of
    // the start: it runs beside the toolkit's connection to the X server, which mostly waits
    // for the server's answers, and is done before the window asks for its first font.
    std::thread fonts([] { FcInit(); });
    QApplication application(keptArgc, argv);
    environment.Restore();
    std::atexit(qtb::EndIfDisplayLost);
    XSetIOErrorHandler(qtb::DisplayLostOnXlibConnection);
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
    qtb::g_ended = true;
    return code != 0 ? code : exitCode;
}
