// Programs are started with an argument vector and never through a shell.
//
// Each start forks a short-lived child that forks a watcher and exits at once;
// the watcher, now an orphan that the system reaps, starts the program, waits
// for it and reports through a pipe: whether the exec worked, then how the
// program ended. So this process can stop listening at any deadline without
// leaving a zombie behind, and never blocks on a program that keeps running:
// the reports are read when they have come, each poll taking what is there.
// Between fork and exec the children make only async-signal-safe calls; the
// program is looked up on PATH and the argument vector is built beforehand.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "posix_shell.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// How long a start may take before the program is known to run.
constexpr std::chrono::milliseconds kStartWait{5000};

enum RecordKind : int {
    kExecDone = 1,    // value: the program's pid
    kExecFailed = 2,  // value: errno of the exec
    kEnded = 3,       // value: exit status, 128 + signal when killed
    kForkFailed = 4,  // value: errno of the fork
};

struct Record {
    int kind;
    int value;
};

int FailureCodeForErrno(int error) {
    switch (error) {
        case ENOENT:
            return 2;
        case ENOTDIR:
        case ELOOP:
        case ENAMETOOLONG:
            return 3;
        case EACCES:
        case EPERM:
            return 5;
        case ENOMEM:
        case E2BIG:
            return 8;
        case ENOEXEC:
            return 11;
        case ETXTBSY:
            return 26;
        default:
            return 0;  // out of resources: EAGAIN, EMFILE and the like
    }
}

// The PATH search of execvp, done before forking. An empty PATH element does
// not stand for the working directory here.
int FindProgram(const std::string& name, std::string* path) {
    if (name.empty()) return ENOENT;
    if (name.find('/') != std::string::npos) {
        *path = name;
        return 0;
    }
    const char* env = std::getenv("PATH");
    const std::string dirs =
        (env != nullptr && *env != '\0') ? env : "/usr/local/bin:/usr/bin:/bin";
    int error = ENOENT;
    std::size_t begin = 0;
    while (begin <= dirs.size()) {
        std::size_t end = dirs.find(':', begin);
        if (end == std::string::npos) end = dirs.size();
        if (end > begin) {
            std::string candidate = dirs.substr(begin, end - begin) + "/" + name;
            struct stat st {};
            if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
                if (access(candidate.c_str(), X_OK) == 0) {
                    *path = std::move(candidate);
                    return 0;
                }
                error = EACCES;
            }
        }
        begin = end + 1;
    }
    return error;
}

void WriteRecord(int fd, int kind, int value) {
    const Record record{kind, value};
    while (write(fd, &record, sizeof record) < 0 && errno == EINTR) {
    }
}

void SetDefaultAction(int signo) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signo, &action, nullptr);
}

// The program itself, in the watcher's child. Does not return.
[[noreturn]] void ExecProgram(const char* path, char* const* argv, int outputFd, int errorFd) {
    if (outputFd >= 0) {
        if (outputFd == STDOUT_FILENO) {
            fcntl(outputFd, F_SETFD, 0);
        } else {
            dup2(outputFd, STDOUT_FILENO);
        }
    }
    SetDefaultAction(SIGPIPE);
    SetDefaultAction(SIGCHLD);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Nothing of ours beyond the standard streams reaches the program.
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    execve(path, argv, environ);
    const int error = errno;
    while (write(errorFd, &error, sizeof error) < 0 && errno == EINTR) {
    }
    _exit(127);
}

// The watcher. Does not return.
[[noreturn]] void Watch(const char* path, char* const* argv, int outputFd, int recordFd) {
    SetDefaultAction(SIGCHLD);  // so waitpid works even if our parent ignores it
    // A listener that has gone must not kill the watcher before it reaps.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    int execPipe[2];
    if (pipe2(execPipe, O_CLOEXEC) != 0) {
        WriteRecord(recordFd, kForkFailed, errno);
        _exit(0);
    }
    const pid_t program = fork();
    if (program == 0) {
        close(execPipe[0]);
        ExecProgram(path, argv, outputFd, execPipe[1]);
    }
    const int forkError = errno;
    close(execPipe[1]);
    if (outputFd >= 0) close(outputFd);
    if (program < 0) {
        WriteRecord(recordFd, kForkFailed, forkError);
        _exit(0);
    }
    int execError = 0;
    ssize_t n;
    while ((n = read(execPipe[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    close(execPipe[0]);
    if (n == static_cast<ssize_t>(sizeof execError)) {
        WriteRecord(recordFd, kExecFailed, execError);
        while (waitpid(program, nullptr, 0) < 0 && errno == EINTR) {
        }
        _exit(0);
    }
    WriteRecord(recordFd, kExecDone, program);
    int status = 0;
    pid_t reaped;
    while ((reaped = waitpid(program, &status, 0)) < 0 && errno == EINTR) {
    }
    if (reaped == program) {
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        WriteRecord(recordFd, kEnded, code);
    }
    _exit(0);
}

// One started program as this process sees it: the watcher's reports and,
// when asked for, the program's standard output. Take() reads what has come
// without waiting, so the launch can be followed from an event loop.
class Launch {
public:
    Launch() = default;
    Launch(const Launch&) = delete;
    Launch& operator=(const Launch&) = delete;
    ~Launch() {
        CloseFd(records_);
        CloseFd(output_);
    }

    // Starts the program; one that cannot be started has its failure code as
    // the start's answer at once.
    void Start(const std::vector<std::string>& args, bool captureOutput, std::size_t limit) {
        started_ = Clock::now();
        limit_ = limit;
        std::string path;
        const int lookup = args.empty() ? ENOENT : FindProgram(args[0], &path);
        if (lookup != 0) {
            Refuse(FailureCodeForErrno(lookup));
            return;
        }
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);

        int recordPipe[2];
        int outputPipe[2] = {-1, -1};
        if (pipe2(recordPipe, O_CLOEXEC) != 0) {
            Refuse(FailureCodeForErrno(errno));
            return;
        }
        if (captureOutput && pipe2(outputPipe, O_CLOEXEC) != 0) {
            Refuse(FailureCodeForErrno(errno));
            close(recordPipe[0]);
            close(recordPipe[1]);
            return;
        }
        const pid_t first = fork();
        if (first == 0) {
            close(recordPipe[0]);
            if (outputPipe[0] >= 0) close(outputPipe[0]);
            const pid_t watcher = fork();
            if (watcher == 0) Watch(path.c_str(), argv.data(), outputPipe[1], recordPipe[1]);
            if (watcher < 0) WriteRecord(recordPipe[1], kForkFailed, errno);
            _exit(0);
        }
        const int forkError = errno;
        close(recordPipe[1]);
        if (outputPipe[1] >= 0) close(outputPipe[1]);
        records_ = recordPipe[0];
        output_ = outputPipe[0];
        if (first < 0) {
            Refuse(FailureCodeForErrno(forkError));
            return;
        }
        // The first child only forks the watcher and exits: this is no wait
        // for the program.
        while (waitpid(first, nullptr, 0) < 0 && errno == EINTR) {
        }
    }

    // Takes in the reports and the output that have come, without waiting.
    void Take() {
        // A program that writes without pause cannot keep this here.
        for (int round = 0; round < 16; ++round) {
            pollfd fds[2];
            nfds_t count = 0;
            if (records_ >= 0) fds[count++] = {records_, POLLIN, 0};
            if (output_ >= 0) fds[count++] = {output_, POLLIN, 0};
            if (count == 0) break;
            const int ready = poll(fds, count, 0);
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) break;
            for (nfds_t i = 0; i < count; ++i) {
                if (fds[i].revents == 0) continue;
                if (fds[i].fd == records_) {
                    ReadRecord();
                } else {
                    ReadOutput();
                }
            }
        }
        if (!execKnown_ && records_ < 0) {
            execKnown_ = true;  // the watcher went away without a word
            launch_ = 0;
        }
        if (ended) DrainOutput();
    }

    // The start's answer: kLaunchStarted once the program runs, the failure
    // code of a start that failed or is not known to have worked by
    // kStartWait; nullopt before.
    std::optional<int> StartResult() const {
        if (execKnown_) return launch_;
        if (Passed(kStartWait)) return 0;
        return std::nullopt;
    }

    bool Passed(std::chrono::milliseconds wait) const { return Clock::now() - started_ >= wait; }

    bool ended = false;
    int status = 0;  // when ended: its exit status, 128 + signal if killed
    std::string output;

private:
    static void CloseFd(int& fd) {
        if (fd >= 0) close(fd);
        fd = -1;
    }

    void Refuse(int code) {
        execKnown_ = true;
        launch_ = code;
    }

    void ReadRecord() {
        Record record{};
        ssize_t n;
        while ((n = read(records_, &record, sizeof record)) < 0 && errno == EINTR) {
        }
        if (n != static_cast<ssize_t>(sizeof record)) {
            CloseFd(records_);
            return;
        }
        switch (record.kind) {
            case kExecDone:
                execKnown_ = true;
                launch_ = kLaunchStarted;
                break;
            case kExecFailed:
            case kForkFailed:
                execKnown_ = true;
                launch_ = FailureCodeForErrno(record.value);
                break;
            case kEnded:
                ended = true;
                status = record.value;
                break;
            default:
                break;
        }
    }

    // False at the end of the output.
    bool ReadOutput() {
        char buffer[4096];
        ssize_t n;
        while ((n = read(output_, buffer, sizeof buffer)) < 0 && errno == EINTR) {
        }
        if (n <= 0) {
            CloseFd(output_);
            return false;
        }
        const std::size_t room = limit_ - std::min(limit_, output.size());
        output.append(buffer, std::min(room, static_cast<std::size_t>(n)));
        return true;
    }

    // What the program wrote before it ended is in the pipe already.
    void DrainOutput() {
        while (output_ >= 0) {
            pollfd fd{output_, POLLIN, 0};
            if (poll(&fd, 1, 0) <= 0 || !ReadOutput()) return;
        }
    }

    Clock::time_point started_;
    int records_ = -1;
    int output_ = -1;
    bool execKnown_ = false;
    int launch_ = 0;
    std::size_t limit_ = 0;
};

class ProgramStart final : public Followed<int> {
public:
    explicit ProgramStart(const std::vector<std::string>& argv) { m_launch.Start(argv, false, 0); }

private:
    std::optional<int> Follow() override {
        m_launch.Take();
        return m_launch.StartResult();
    }

    Launch m_launch;
};

class ShellOpening final : public Followed<int> {
public:
    ShellOpening(const char* target, std::chrono::milliseconds wait) : m_wait(wait) {
        m_launch.Start({"xdg-open", target}, false, 0);
    }

private:
    std::optional<int> Follow() override {
        m_launch.Take();
        const std::optional<int> start = m_launch.StartResult();
        if (!start || *start != kLaunchStarted) return start;
        if (m_launch.ended) return OpenerStatusToLaunchResult(m_launch.status);
        if (m_launch.Passed(m_wait)) return kLaunchStarted;
        return std::nullopt;
    }

    Launch m_launch;
    std::chrono::milliseconds m_wait;
};

class OutputReading final : public Followed<ProgramOutput> {
public:
    OutputReading(const std::vector<std::string>& argv, std::chrono::milliseconds wait,
                  std::size_t limit)
        : m_wait(wait) {
        m_launch.Start(argv, true, limit);
    }

private:
    std::optional<ProgramOutput> Follow() override {
        m_launch.Take();
        const std::optional<int> start = m_launch.StartResult();
        if (start && *start != kLaunchStarted) return ProgramOutput();
        if (start && m_launch.ended) {
            if (m_launch.status != 0) return ProgramOutput();
            return ProgramOutput(std::move(m_launch.output));
        }
        if (m_launch.Passed(m_wait)) return ProgramOutput();
        return std::nullopt;
    }

    Launch m_launch;
    std::chrono::milliseconds m_wait;
};

}  // namespace

int OpenerStatusToLaunchResult(int status) {
    switch (status) {
        case 0:
            return kLaunchStarted;
        case 2:  // a file named on the command line does not exist
            return 2;
        case 3:  // no tool or handler for the target
            return 31;
        case 5:  // no permission to read a file named on the command line
            return 5;
        default:  // a syntax error, a handler that failed, a crash
            return 27;
    }
}

std::unique_ptr<PendingLaunch> StartProgram(const std::vector<std::string>& argv) {
    return std::make_unique<ProgramStart>(argv);
}

std::unique_ptr<PendingLaunch> StartShellOpen(const char* target, std::chrono::milliseconds wait) {
    if (target == nullptr) return KnownLaunch(2);
    return std::make_unique<ShellOpening>(target, wait);
}

std::unique_ptr<Pending<ProgramOutput>> ReadProgramOutput(const std::vector<std::string>& argv,
                                                          std::chrono::milliseconds wait,
                                                          std::size_t limit) {
    return std::make_unique<OutputReading>(argv, wait, limit);
}
