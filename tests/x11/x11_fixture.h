// Helpers for tests that need a real X display: a private Xvfb, child processes whose output is
// read line by line with a deadline, and waiting on a condition while an event loop is served.
//
//   XvfbServer xvfb;                       // starts Xvfb -displayfd, picks a free display
//   setenv("DISPLAY", xvfb.Name().c_str(), 1);
//   ChildProcess target({VANTREL_XTARGET_PATH, "--title", "T", "--geometry", "200x100+10+10"});
//   auto ready = target.ReadLineMatching(StartsWith("ready "), 10s);
//
// Waits never sleep a fixed time: they poll the condition, serving `pump` (e.g. the Qt event
// loop) between short polls, until the deadline.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace x11test {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using Pump = std::function<void()>;

// How long a poll lasts between two turns of the pump.
constexpr milliseconds kPumpSlice{2};

inline milliseconds Remaining(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? left : milliseconds{0};
}

// Polls `condition` until it holds (true) or the deadline passes (false), turning `pump` in
// between.
inline bool WaitUntil(const std::function<bool()>& condition, milliseconds timeout,
                      const Pump& pump = {}) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (pump) pump();
        if (condition()) return true;
        if (Clock::now() >= deadline) return false;
        poll(nullptr, 0, static_cast<int>(kPumpSlice.count()));
    }
}

// xdotool arguments that move the pointer to (x, y) and wait until it is there; more
// commands may follow. --sync waits for the pointer to move, and forever when it already
// stands on the spot, so the move starts from one pixel aside.
inline std::vector<std::string> SyncMoveTo(int x, int y) {
    const int aside = x > 0 ? x - 1 : x + 1;
    return {"xdotool", "mousemove", std::to_string(aside), std::to_string(y),
            "mousemove", "--sync", std::to_string(x), std::to_string(y)};
}

// The same, followed by `more` (xdotool commands).
inline std::vector<std::string> SyncMoveTo(int x, int y, const std::vector<std::string>& more) {
    std::vector<std::string> argv = SyncMoveTo(x, y);
    argv.insert(argv.end(), more.begin(), more.end());
    return argv;
}

inline std::function<bool(const std::string&)> StartsWith(std::string prefix) {
    return [prefix = std::move(prefix)](const std::string& line) {
        return line.compare(0, prefix.size(), prefix) == 0;
    };
}

// Starts argv (found on PATH) in a child that dies with the test process; `inChild` sets up its
// descriptors between fork and exec. The child's pid, or -1.
inline pid_t SpawnTied(const std::vector<std::string>& argv, const std::function<void()>& inChild) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(127);
        inChild();
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

// A program started with an argument vector (found on PATH), its stdout piped to the test and
// its stderr shared. It dies with the test process and is terminated when the object goes.
class ChildProcess {
public:
    // With `pipeInput` its stdin is a pipe that WriteLine writes to; else it shares the test's.
    explicit ChildProcess(const std::vector<std::string>& argv, bool pipeInput = false) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        int in[2] = {-1, -1};
        if (pipeInput && pipe2(in, O_CLOEXEC) != 0) {
            close(fds[0]);
            close(fds[1]);
            return;
        }
        m_pid = SpawnTied(argv, [&] {
            dup2(fds[1], STDOUT_FILENO);
            if (in[0] >= 0) dup2(in[0], STDIN_FILENO);
        });
        close(fds[1]);
        if (in[0] >= 0) close(in[0]);
        if (m_pid < 0) {
            close(fds[0]);
            if (in[1] >= 0) close(in[1]);
            return;
        }
        m_out = fds[0];
        m_in = in[1];
    }
    ~ChildProcess() {
        if (m_in >= 0) close(m_in);
        Terminate();
        if (m_out >= 0) close(m_out);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }

    // Writes `line` and a newline to the program's stdin (see pipeInput); false when it cannot.
    bool WriteLine(const std::string& line) {
        if (m_in < 0) return false;
        const std::string text = line + "\n";
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(m_in, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    // The next line of output without its newline; nullopt at the deadline or the end of output.
    std::optional<std::string> ReadLine(milliseconds timeout, const Pump& pump = {}) {
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            const auto newline = m_buffer.find('\n');
            if (newline != std::string::npos) {
                std::string line = m_buffer.substr(0, newline);
                m_buffer.erase(0, newline + 1);
                return line;
            }
            if (m_out < 0 || m_eof) return std::nullopt;
            if (pump) pump();
            const milliseconds left = Remaining(deadline);
            if (left.count() == 0 && !ReadyNow()) return std::nullopt;
            pollfd fd{m_out, POLLIN, 0};
            const milliseconds slice = pump ? std::min(left, kPumpSlice) : left;
            const int ready = poll(&fd, 1, static_cast<int>(slice.count()));
            if (ready > 0) ReadSome();
            if (ready < 0 && errno != EINTR) return std::nullopt;
        }
    }

    // Reads lines until one satisfies `match` and returns it; the lines before it go to
    // *skipped (may be null). nullopt when none comes before the deadline.
    std::optional<std::string> ReadLineMatching(
        const std::function<bool(const std::string&)>& match, milliseconds timeout,
        const Pump& pump = {}, std::vector<std::string>* skipped = nullptr) {
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            std::optional<std::string> line = ReadLine(Remaining(deadline), pump);
            if (!line) return std::nullopt;
            if (match(*line)) return line;
            if (skipped != nullptr) skipped->push_back(*line);
        }
    }

    // The exit status once the program has ended (-1 when killed by a signal); nullopt at the
    // deadline.
    std::optional<int> Wait(milliseconds timeout, const Pump& pump = {}) {
        if (m_status) return m_status;
        if (m_pid <= 0) return std::nullopt;
        const bool ended = WaitUntil([this] { return Reap(WNOHANG); }, timeout, pump);
        if (!ended) return std::nullopt;
        return m_status;
    }

    void Terminate() {
        if (m_pid <= 0 || m_status) return;
        kill(m_pid, SIGTERM);
        Reap(0);
    }

private:
    bool ReadyNow() {
        pollfd fd{m_out, POLLIN, 0};
        return poll(&fd, 1, 0) > 0;
    }
    void ReadSome() {
        char chunk[4096];
        const ssize_t n = read(m_out, chunk, sizeof chunk);
        if (n > 0) {
            m_buffer.append(chunk, static_cast<std::size_t>(n));
        } else if (n == 0) {
            m_eof = true;
        }
    }
    bool Reap(int flags) {
        int status = 0;
        pid_t done;
        do {
            done = waitpid(m_pid, &status, flags);
        } while (done < 0 && errno == EINTR);
        if (done != m_pid) return false;
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    }

    pid_t m_pid = -1;
    int m_out = -1;
    int m_in = -1;
    bool m_eof = false;
    std::string m_buffer;
    std::optional<int> m_status;
};

// Runs a program to its end and returns its output; nullopt when it does not end in time.
struct CommandResult {
    int status;
    std::string output;
};

inline std::optional<CommandResult> RunCommand(const std::vector<std::string>& argv,
                                               milliseconds timeout, const Pump& pump = {}) {
    ChildProcess child(argv);
    if (!child.Started()) return std::nullopt;
    const auto deadline = Clock::now() + timeout;
    std::string output;
    while (std::optional<std::string> line = child.ReadLine(Remaining(deadline), pump)) {
        output += *line + "\n";
    }
    const std::optional<int> status = child.Wait(Remaining(deadline), pump);
    if (!status) return std::nullopt;
    return CommandResult{*status, output};
}

// A private X server on a display number of its own, ready when constructed (Xvfb reports the
// number on -displayfd once it accepts connections) and stopped when the object goes.
class XvfbServer {
public:
    explicit XvfbServer(const std::vector<std::string>& extraArgs = {},
                        milliseconds timeout = milliseconds{20000}) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        // Xvfb writes on the descriptor it is given; the child keeps it open across exec.
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> argv = {"Xvfb",     "-displayfd", fd,  "-nolisten",   "tcp",
                                         "-noreset", "-screen",    "0", "1280x1024x24"};
        argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
        m_pid = SpawnTied(argv, [&] {
            fcntl(fds[1], F_SETFD, 0);
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, STDERR_FILENO);
        });
        close(fds[1]);
        if (m_pid < 0) {
            close(fds[0]);
            return;
        }
        const auto deadline = Clock::now() + timeout;
        std::string number;
        for (;;) {
            pollfd pfd{fds[0], POLLIN, 0};
            const int ready = poll(&pfd, 1, static_cast<int>(Remaining(deadline).count()));
            if (ready <= 0) break;
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (!number.empty()) m_name = ":" + number;
    }
    ~XvfbServer() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool Running() const { return !m_name.empty(); }
    // ":N", for DISPLAY.
    const std::string& Name() const { return m_name; }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

// vantrel_xtarget (the test client built with the tests) on the current DISPLAY; the window is
// mapped once the object is constructed with Ready() true. Its event lines are read from
// Output(). `options` are further arguments (--hold KEYSYM, --replay).
class XTargetWindow {
public:
    XTargetWindow(const std::string& program, const std::string& title, const std::string& geometry,
                  const std::vector<std::string>& options = {},
                  milliseconds timeout = milliseconds{10000})
        : m_process(Arguments(program, title, geometry, options)) {
        const std::optional<std::string> ready =
            m_process.ReadLineMatching(StartsWith("ready "), timeout);
        if (ready) m_id = std::stoul(ready->substr(6));
    }

    bool Ready() const { return m_id != 0; }
    unsigned long Id() const { return m_id; }
    std::string IdText() const { return std::to_string(m_id); }
    ChildProcess& Output() { return m_process; }

private:
    static std::vector<std::string> Arguments(const std::string& program, const std::string& title,
                                              const std::string& geometry,
                                              const std::vector<std::string>& options) {
        std::vector<std::string> argv = {program, "--title", title, "--geometry", geometry};
        argv.insert(argv.end(), options.begin(), options.end());
        return argv;
    }

    ChildProcess m_process;
    unsigned long m_id = 0;
};

// The root window's property as xprop prints it ("" when xprop fails).
inline std::string RootProperty(const std::string& name) {
    const std::optional<CommandResult> r =
        RunCommand({"xprop", "-root", name}, milliseconds{20000});
    return r && r->status == 0 ? r->output : std::string();
}

// The managed windows from bottom to top, as the window manager stacks them
// (_NET_CLIENT_LIST_STACKING); empty without a window manager.
inline std::vector<unsigned long> StackingOrder() {
    const std::string text = RootProperty("_NET_CLIENT_LIST_STACKING");
    std::vector<unsigned long> ids;
    const auto hash = text.find('#');
    if (hash == std::string::npos) return ids;
    std::istringstream list(text.substr(hash + 1));
    for (std::string id; std::getline(list, id, ',');) ids.push_back(std::stoul(id, nullptr, 16));
    return ids;
}

// openbox managing the current display, ready once constructed with Running() true: it runs
// its --startup command once it has finished starting. Its client list on the root window
// comes earlier, and a window mapped before the end of the start may never be managed. Frames,
// placement and click-to-focus as usual, but no key bindings, so the program under test gets
// every global key it asks for; or as the rc file `config` says, when one is given.
class OpenboxWm {
public:
    explicit OpenboxWm(std::filesystem::path config = {},
                       milliseconds timeout = milliseconds{20000})
        : m_ownConfig(config.empty()),
          m_config(m_ownConfig ? TempPath(".xml") : std::move(config)),
          m_started(TempPath(".started")) {
        if (m_ownConfig) {
            std::ofstream(m_config)
                << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                   "  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>\n"
                   "  <desktops><number>1</number></desktops>\n"
                   "  <keyboard/>\n"
                   "  <mouse><context name=\"Client\"><mousebind button=\"Left\" action=\"Press\">"
                   "<action name=\"Focus\"/><action name=\"Raise\"/>"
                   "</mousebind></context></mouse>\n"
                   "</openbox_config>\n";
        }
        std::error_code ignored;
        std::filesystem::remove(m_started, ignored);
        m_process = std::make_unique<ChildProcess>(
            // Its theme comes from the system's data folders, whatever a test made of them.
            std::vector<std::string>{"env", "XDG_DATA_DIRS=/usr/local/share:/usr/share",
                                     "XDG_CONFIG_DIRS=/etc/xdg", "openbox", "--sm-disable",
                                     "--config-file", m_config.string(), "--startup",
                                     "touch '" + m_started.string() + "'"});
        m_running = m_process->Started() &&
                    WaitUntil([this] { return std::filesystem::exists(m_started); }, timeout);
    }
    ~OpenboxWm() {
        m_process.reset();
        std::error_code ignored;
        if (m_ownConfig) std::filesystem::remove(m_config, ignored);
        std::filesystem::remove(m_started, ignored);
    }
    OpenboxWm(const OpenboxWm&) = delete;
    OpenboxWm& operator=(const OpenboxWm&) = delete;

    bool Running() const { return m_running; }
    // False once it has gone (for messages about a failure).
    bool StillRunning() { return m_running && !m_process->Wait(milliseconds{0}); }

private:
    static std::filesystem::path TempPath(const char* extension) {
        return std::filesystem::temp_directory_path() /
               ("vantrel-openbox-" + std::to_string(getpid()) + extension);
    }

    bool m_ownConfig;
    std::filesystem::path m_config;
    std::filesystem::path m_started;
    std::unique_ptr<ChildProcess> m_process;
    bool m_running = false;
};

}  // namespace x11test
