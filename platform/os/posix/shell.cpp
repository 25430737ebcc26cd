// Programs are started with an argument vector and never through a shell.
//
// Each start is one posix_spawn: it returns once the program runs or its start has failed,
// with that failure's error, so the start's answer is known at once. A thread of the
// launch's own then waits for the program's end, so the program is always reaped, even once
// nobody follows it any more, and the window's thread never waits for it: each poll takes
// what has come. The program is looked up on PATH beforehand, by execvp's rules save two:
// an empty PATH element does not stand for the working directory, and a name that is no file
// (a folder) is passed over and reads as not found, not as access denied.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "posix_shell.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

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

// How a program ended, shared with the thread that waits for it: that thread may outlive
// the launch that started it.
struct ProgramEnd {
    std::atomic<bool> ended{false};
    std::atomic<int> status{0};  // its exit status, 128 + signal if killed
};

void AwaitEnd(pid_t program, std::shared_ptr<ProgramEnd> end) {
    int status = 0;
    pid_t reaped;
    while ((reaped = waitpid(program, &status, 0)) < 0 && errno == EINTR) {
    }
    if (reaped != program) return;
    end->status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    end->ended = true;
}

// Starts the program at `path`, its standard output on `outputFd` when that is not -1.
// Returns 0 or the error of the start.
int Spawn(const char* path, char* const* argv, int outputFd, pid_t* program) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) return ENOMEM;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return ENOMEM;
    }
    int error = 0;
    if (outputFd >= 0) error = posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    // Nothing of ours beyond the standard streams reaches the program.
    if (error == 0) error = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // The signal state of a fresh program, whatever ours is.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    sigset_t none;
    sigemptyset(&none);
    if (error == 0) error = posix_spawnattr_setsigdefault(&attributes, &defaults);
    if (error == 0) error = posix_spawnattr_setsigmask(&attributes, &none);
    if (error == 0) {
        error =
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    if (error == 0) error = posix_spawn(program, path, &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

// One started program as this process sees it: the start's answer, the program's end and,
// when asked for, its standard output. Take() reads what has come without waiting, so the
// launch can be followed from an event loop.
class Launch {
public:
    Launch() = default;
    Launch(const Launch&) = delete;
    Launch& operator=(const Launch&) = delete;
    ~Launch() { CloseFd(output_); }

    // Starts the program; one that cannot be started has its failure code as the start's
    // answer.
    void Start(const std::vector<std::string>& args, bool captureOutput, std::size_t limit) {
        started_ = Clock::now();
        limit_ = limit;
        std::string path;
        const int lookup = args.empty() ? ENOENT : FindProgram(args[0], &path);
        if (lookup != 0) {
            launch_ = FailureCodeForErrno(lookup);
            return;
        }
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);

        int outputPipe[2] = {-1, -1};
        if (captureOutput && pipe2(outputPipe, O_CLOEXEC) != 0) {
            launch_ = FailureCodeForErrno(errno);
            return;
        }
        pid_t program = -1;
        const int error = Spawn(path.c_str(), argv.data(), outputPipe[1], &program);
        if (outputPipe[1] >= 0) close(outputPipe[1]);
        output_ = outputPipe[0];
        if (error != 0) {
            CloseFd(output_);
            launch_ = FailureCodeForErrno(error);
            return;
        }
        launch_ = kLaunchStarted;
        // The waiting thread takes no signal: the program's handlers run on its own threads.
        sigset_t all;
        sigset_t before;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &before);
        try {
            std::thread(AwaitEnd, program, end_).detach();
        } catch (const std::system_error&) {
            // Without a thread to wait with, the program runs on unreaped and its end is
            // never known: an opening is then taken to show its target once its wait is over.
        }
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }

    // Takes in the end and the output that have come, without waiting.
    void Take() {
        // A program that writes without pause cannot keep this here.
        for (int round = 0; round < 16 && output_ >= 0; ++round) {
            pollfd fd{output_, POLLIN, 0};
            const int ready = poll(&fd, 1, 0);
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0 || !ReadOutput()) break;
        }
        if (end_->ended) {
            ended = true;
            status = end_->status;
            DrainOutput();
        }
    }

    // The start's answer: kLaunchStarted once the program runs, else the failure code.
    int StartResult() const { return launch_; }

    bool Passed(std::chrono::milliseconds wait) const { return Clock::now() - started_ >= wait; }

    bool ended = false;
    int status = 0;  // when ended: its exit status, 128 + signal if killed
    std::string output;

private:
    static void CloseFd(int& fd) {
        if (fd >= 0) close(fd);
        fd = -1;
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

    // What the program wrote before it ended is in the pipe already, unless a program it
    // started holds the pipe still: then what is there now.
    void DrainOutput() {
        while (output_ >= 0) {
            pollfd fd{output_, POLLIN, 0};
            if (poll(&fd, 1, 0) <= 0 || !ReadOutput()) return;
        }
    }

    Clock::time_point started_;
    std::shared_ptr<ProgramEnd> end_ = std::make_shared<ProgramEnd>();
    int output_ = -1;
    int launch_ = 0;
    std::size_t limit_ = 0;
};

class ShellOpening final : public Followed<int> {
public:
    ShellOpening(const char* target, std::chrono::milliseconds wait) : m_wait(wait) {
        m_launch.Start({"xdg-open", target}, false, 0);
    }

private:
    std::optional<int> Follow() override {
        m_launch.Take();
        const int start = m_launch.StartResult();
        if (start != kLaunchStarted) return start;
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
        if (m_launch.StartResult() != kLaunchStarted) return ProgramOutput();
        if (m_launch.ended) {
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

// The start's answer is known once posix_spawn has returned; the waiting thread reaps the
// program whenever it ends.
std::unique_ptr<PendingLaunch> StartProgram(const std::vector<std::string>& argv) {
    Launch launch;
    launch.Start(argv, false, 0);
    return KnownLaunch(launch.StartResult());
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
