// Helpers for end-to-end tests of Windows programs under Wine, run natively on Linux: a private
// Xvfb with openbox on it and a Wine prefix with a warmed server of its own, shared by the whole
// test program (WineSession, set up once by wine_main.cpp), and our Win32 target window
// (WineTarget) whose event lines are read like the X tests' target.
//
//   winetest::WineTarget target(winetest::Program("VANTREL_WTARGET"), "T", {100, 150, 300, 200});
//   ASSERT_TRUE(target.Ready());
//   winetest::Click(150, 200);
//   auto line = target.Output().ReadLineMatching(x11test::StartsWith("release "), 10s);
//
// Programs started here inherit DISPLAY, WINEPREFIX, WINEDEBUG and WINEDLLOVERRIDES from the
// session. Waits never sleep a fixed time: they poll a condition until a deadline.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "x11_fixture.h"

namespace winetest {

using x11test::ChildProcess;
using x11test::Clock;
using x11test::milliseconds;
using x11test::StartsWith;
using x11test::WaitUntil;
using namespace std::chrono_literals;

// The path of a program under test from the environment variable `variable` (ctest sets them,
// tests/wine/wine.cmake), or "" when it is not set.
inline std::string Program(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr ? value : "";
}

// Runs argv with its standard streams on /dev/null, to its end or the deadline (then it is
// killed); its exit status, or nullopt. For Wine programs whose helpers (the services a new
// server starts) inherit the streams and would hold a pipe open.
inline std::optional<int> RunQuiet(const std::vector<std::string>& argv, milliseconds timeout) {
    const pid_t pid = x11test::SpawnTied(argv, [] {
        const int null = open("/dev/null", O_RDWR);
        if (null < 0) return;
        for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(null, fd);
        if (null > STDERR_FILENO) close(null);
    });
    if (pid < 0) return std::nullopt;
    std::optional<int> status;
    const auto reaped = [&] {
        int raw = 0;
        if (waitpid(pid, &raw, WNOHANG) != pid) return false;
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return true;
    };
    if (!WaitUntil(reaped, timeout)) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return status;
}

inline std::optional<x11test::CommandResult> Xdotool(const std::vector<std::string>& args,
                                                     milliseconds timeout = 20s) {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return x11test::RunCommand(argv, timeout);
}

// Moves the pointer to a screen point, waits until the server has it there, and clicks `button`
// (1 left, 2 middle, 3 right).
inline bool Click(int x, int y, int button = 1) {
    const auto clicked =
        x11test::RunCommand(x11test::SyncMoveTo(x, y, {"click", std::to_string(button)}), 20s);
    return clicked && clicked->status == 0;
}

// The X window of the first visible window whose whole title is `title`, or "". (xdotool's own
// --sync waits without a deadline.)
inline std::string FindWindowNow(const std::string& title) {
    const auto r = Xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"});
    if (!r || r->status != 0) return "";
    std::istringstream ids(r->output);
    std::string id;
    ids >> id;
    return id;
}

inline std::string WaitForWindow(const std::string& title, milliseconds timeout = 20s) {
    std::string id;
    WaitUntil([&] { return !(id = FindWindowNow(title)).empty(); }, timeout);
    return id;
}

// The X window that has the focus, or "" (none yet: openbox sets _NET_ACTIVE_WINDOW only once
// a window has been active).
inline std::string ActiveWindow() {
    const auto r = Xdotool({"getactivewindow"});
    if (!r || r->status != 0) return "";
    std::istringstream ids(r->output);
    std::string id;
    ids >> id;
    return id;
}

struct Rect {
    int x, y, width, height;
    bool operator==(const Rect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

// Where the X window `id` is on the screen, or nullopt.
inline std::optional<Rect> WindowGeometry(const std::string& id) {
    const auto r = Xdotool({"getwindowgeometry", "--shell", id});
    if (!r || r->status != 0) return std::nullopt;
    Rect rect{0, 0, 0, 0};
    std::istringstream lines(r->output);
    for (std::string line; std::getline(lines, line);) {
        int value = 0;
        if (std::sscanf(line.c_str(), "X=%d", &value) == 1) rect.x = value;
        if (std::sscanf(line.c_str(), "Y=%d", &value) == 1) rect.y = value;
        if (std::sscanf(line.c_str(), "WIDTH=%d", &value) == 1) rect.width = value;
        if (std::sscanf(line.c_str(), "HEIGHT=%d", &value) == 1) rect.height = value;
    }
    return rect;
}

// The private desktop and Wine of one test program. Set up once, before its first test.
class WineSession {
public:
    WineSession() = default;
    WineSession(const WineSession&) = delete;
    WineSession& operator=(const WineSession&) = delete;
    ~WineSession() { Stop(); }

    // Empty on success, else what failed.
    std::string Start();
    void Stop();

    const std::string& Display() const { return m_display; }
    // False once openbox has gone (for messages about a failure).
    bool WindowManagerRunning() { return m_openbox && m_openbox->StillRunning(); }
    const std::filesystem::path& Prefix() const { return m_prefix; }

private:
    std::filesystem::path m_dir;
    std::filesystem::path m_prefix;
    std::string m_display;
    std::unique_ptr<x11test::XvfbServer> m_xvfb;
    std::unique_ptr<x11test::OpenboxWm> m_openbox;
    pid_t m_anchor = -1;
    int m_anchorInput = -1;
};

// The session of this test program (wine_main.cpp).
WineSession& Session();

inline std::string WineSession::Start() {
    // A folder of our own: under VANTREL_WINE_SCRATCH (ctest's, swept after the run) or $TMPDIR.
    const char* scratch = std::getenv("VANTREL_WINE_SCRATCH");
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path root = scratch ? scratch : tmp ? tmp : "/tmp";
    std::filesystem::create_directories(root);
    std::string pattern = (root / "wine-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return "cannot make a folder under " + root.string();
    m_dir = pattern;
    m_prefix = m_dir / "prefix";

    m_xvfb = std::make_unique<x11test::XvfbServer>();
    if (!m_xvfb->Running()) return "Xvfb did not start";
    m_display = m_xvfb->Name();
    setenv("DISPLAY", m_display.c_str(), 1);

    m_openbox = std::make_unique<x11test::OpenboxWm>(VANTREL_OPENBOX_RC);
    if (!m_openbox->Running()) return "openbox did not start";

    setenv("WINEPREFIX", m_prefix.c_str(), 1);
    setenv("WINEDEBUG", "-all", 1);
    setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
    // A copy of a booted prefix takes about a second; a boot of a new one 15 to 30 s.
    const char* templateDir = std::getenv("VANTREL_WINE_TEMPLATE");
    if (templateDir != nullptr && std::filesystem::is_directory(templateDir)) {
        const auto copied = RunQuiet({"cp", "-a", templateDir, m_prefix.string()}, 120s);
        if (copied != 0) return std::string("cannot copy the prefix ") + templateDir;
    }

    // The anchor: a Wine program that lives as long as this test program (it dies with it, and
    // reads end of input when this process goes). Being the first program of the prefix's
    // server, it starts Wine's services, which inherit its streams: here /dev/null and the
    // read end of a pipe, never the test's output. When it ends the server follows 3 s later.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return "pipe failed";
    m_anchor = x11test::SpawnTied({"wine", "cmd.exe", "/k"}, [&] {
        dup2(fds[0], STDIN_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
    });
    close(fds[0]);
    m_anchorInput = fds[1];
    if (m_anchor < 0) return "cannot start wine";

    // Warm: creates the prefix when there was no template, and returns once the services run.
    const auto booted = RunQuiet({"wine", "wineboot"}, 180s);
    if (booted != 0) return "wine wineboot failed";
    return "";
}

inline void WineSession::Stop() {
    if (!m_dir.empty() && m_anchor > 0) {
        RunQuiet({"wineserver", "-k"}, 30s);
        RunQuiet({"wineserver", "-w"}, 30s);
    }
    if (m_anchorInput >= 0) close(m_anchorInput);
    m_anchorInput = -1;
    if (m_anchor > 0) {
        kill(m_anchor, SIGTERM);
        waitpid(m_anchor, nullptr, 0);
    }
    m_anchor = -1;
    m_openbox.reset();
    m_xvfb.reset();
    if (!m_dir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    m_dir.clear();
}

// vantrel_wtarget.exe (tests/wine/wtarget.cpp) under Wine, shown at `rect`, and taking pointer
// input there once the object is constructed with Ready() true: the X window is mapped where it
// was asked to be, and the pointer, moved to its middle, has been seen there (it stays there).
class WineTarget {
public:
    WineTarget(const std::string& program, const std::string& title, const Rect& rect,
               const std::vector<std::string>& extraArgs = {}, milliseconds timeout = 30s)
        : m_title(title) {
        // With every core busy, one window in a few dozen never gets a pointer event from
        // Wine, however often the pointer comes and goes (seen under stress-ng, never on a
        // quiet machine); the next window of the same session does. Such a window is not yet
        // the target the tests need: it is closed and the program started again.
        constexpr int kLaunches = 3;
        for (int launch = 1; launch <= kLaunches; ++launch) {
            m_process.emplace(Argv(program, title, rect, extraArgs));
            const Start start = Launch(rect, timeout);
            if (start == Start::Ready) {
                m_ready = true;
                if (launch > 1)
                    std::fprintf(stderr, "note: %s started %d times\n", title.c_str(), launch);
                return;
            }
            if (start == Start::Failed) return;
            if (launch == kLaunches) {
                Fail("the pointer moved onto it was never seen there, in " +
                     std::to_string(kLaunches) + " starts");
                return;
            }
            m_process.reset();
            WaitUntil([&] { return FindWindowNow(title).empty(); }, 10s);
        }
    }

    bool Ready() const { return m_ready; }

    // 1 when the pointer stands on (x, y) now, else 0.
    static int PointerAt(int x, int y) {
        const auto where = Xdotool({"getmouselocation", "--shell"});
        if (!where || where->status != 0) return 0;
        const std::string& out = where->output;
        const bool atX = out.find("X=" + std::to_string(x) + "\n") != std::string::npos;
        const bool atY = out.find("Y=" + std::to_string(y) + "\n") != std::string::npos;
        return atX && atY ? 1 : 0;
    }

    // The client area on the screen, as the program reported it.
    const Rect& ClientRect() const { return m_clientRect; }
    const std::string& Window() const { return m_window; }
    ChildProcess& Output() { return *m_process; }

    // Asks the window manager to activate the window and waits until it has the focus on both
    // sides: Wine's (the target's "focus" line) and the X server's (openbox's active window,
    // which xdotool key sends to; openbox sets it a little later).
    bool Focus(milliseconds timeout = 20s) {
        const auto deadline = Clock::now() + timeout;
        const auto r = Xdotool({"windowactivate", m_window});  // --sync fails before any focus
        if (!r) return false;
        const auto focused = m_process->ReadLineMatching(
            [](const std::string& l) { return l == "focus"; }, x11test::Remaining(deadline));
        return focused &&
               WaitUntil([&] { return ActiveWindow() == m_window; }, x11test::Remaining(deadline));
    }

private:
    enum class Start { Ready, Deaf, Failed };

    // Waits for the started program's window and moves the pointer onto it: Deaf when the
    // window is there but the pointer is never seen in it.
    Start Launch(const Rect& rect, milliseconds timeout) {
        const auto ready = m_process->ReadLineMatching(StartsWith("ready "), timeout);
        if (!ready) {
            Fail("the program never said it was ready");
            return Start::Failed;
        }
        long long hwnd = 0;
        int left = 0, top = 0, right = 0, bottom = 0;
        if (std::sscanf(ready->c_str(), "ready %lld %d %d %d %d", &hwnd, &left, &top, &right,
                        &bottom) != 5) {
            Fail("the program said \"" + *ready + "\"");
            return Start::Failed;
        }
        m_clientRect = Rect{left, top, right - left, bottom - top};
        // Shown on the Win32 side; clicks need the X window mapped, and where the window
        // manager has put it.
        m_window = WaitForWindow(m_title, timeout);
        if (m_window.empty()) {
            Fail("its X window never showed");
            return Start::Failed;
        }
        if (!WaitUntil([&] { return WindowGeometry(m_window) == rect; }, timeout)) {
            Fail("its X window is not where it was asked to be");
            return Start::Failed;
        }
        // Under load the first pointer event of a new window sometimes never reaches it (seen
        // about once in a hundred runs); moves inside the window are harmless to repeat, and
        // only the first one that arrives is reported.
        const auto deadline = Clock::now() + std::min(timeout, milliseconds{10000});
        // A move onto the place where the pointer already is makes no event, and xdotool's
        // --sync then waits for one in vain: start one pixel aside if the pointer is there.
        const int firstAttempt = PointerAt(rect.x + rect.width / 2, rect.y + rect.height / 2);
        for (int attempt = firstAttempt; Clock::now() < deadline; ++attempt) {
            const int x = rect.x + rect.width / 2 + attempt % 2, y = rect.y + rect.height / 2;
            const auto moved =
                Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)},
                        x11test::Remaining(deadline));
            if (!moved || moved->status != 0) break;
            const bool seen =
                m_process
                    ->ReadLineMatching(StartsWith("enter "),
                                       std::min(milliseconds{2000}, x11test::Remaining(deadline)))
                    .has_value();
            if (seen) {
                if (attempt > 0) {
                    std::fprintf(stderr, "note: %s saw the pointer after %d moves\n",
                                 m_title.c_str(), attempt + 1);
                }
                return Start::Ready;
            }
        }
        return Start::Deaf;
    }

    // Why the target is not ready, for the test's output.
    void Fail(const std::string& why) const {
        std::fprintf(stderr, "target \"%s\" not ready: %s\n", m_title.c_str(), why.c_str());
    }

    static std::vector<std::string> Argv(const std::string& program, const std::string& title,
                                         const Rect& r, const std::vector<std::string>& extra) {
        std::vector<std::string> argv = {"wine",
                                         program,
                                         "--title",
                                         title,
                                         "--geometry",
                                         std::to_string(r.width) + "x" + std::to_string(r.height) +
                                             "+" + std::to_string(r.x) + "+" + std::to_string(r.y)};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return argv;
    }

    std::string m_title;
    std::optional<ChildProcess> m_process;
    Rect m_clientRect{0, 0, 0, 0};
    std::string m_window;
    bool m_ready = false;
};

}  // namespace winetest
