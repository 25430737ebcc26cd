// Opening the link with real processes: stand-ins for the desktop's opener,
// its media-type query and a browser, written into a sandbox that PATH and the
// XDG data folders point at. Each stand-in records the arguments it was given.
// Nothing waits for a program, so the tests poll for the answers as an event
// loop would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "launch_command.h"
#include "launch_url.h"
#include "pending_answer.h"
#include "shell.h"
#include "web_handler.h"

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// The answer once it has come; a failure when it does not.
template <typename Result>
Result AnswerOf(const std::unique_ptr<Pending<Result>>& pending) {
    // Polls until the answer is there or the helper gives up, in which case the optional is empty.
    std::optional<Result> answer = AwaitAnswer(pending);
    if (!answer) {
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded and the test goes on with a default result.
        ADD_FAILURE() << "no answer";
        return Result{};
    }
    return *answer;
}

int ShellOpen(const char* target) {
    return AnswerOf(StartShellOpen(target));
}

int LaunchUrlResult(const char* address) {
    return AnswerOf(LaunchUrl(address, 5));
}

DefaultApplication QueryWebPageHandler() {
    return AnswerOf(QueryDefaultApplication(kWebPageType));
}

// Remembers an environment variable when constructed and puts it back when destroyed, so that a
// test can redirect it without affecting the tests that follow.
class SavedEnv {
public:
    explicit SavedEnv(const char* name) : name_(name) {
        // The text is copied, since a later setenv may invalidate the pointer from getenv. An
        // unset variable leaves the optional empty, which differs from one set to an empty string.
        if (const char* v = std::getenv(name)) value_ = v;
    }
    ~SavedEnv() {
        if (value_) {
            setenv(name_, value_->c_str(), 1);
        } else {
            // The variable did not exist before, so it is removed again instead of being left
            // empty.
            unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* name_;
    std::optional<std::string> value_;
};

// Gives each test its own folder tree and points PATH and the data folders into it. The three
// SavedEnv members are built before SetUp changes the variables and destroyed after TearDown,
// which restores the real values even when a test fails.
class LaunchSandbox : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters with the name it chose, so this has to be a writable
        // array.
        char pattern[] = "/tmp/vantrel-link-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directories(bin() + "/");
        fs::create_directories(dataHome() + "/applications");
        fs::create_directories(dataDir() + "/applications");
        // Only the stand-ins can be found: nothing of the real desktop runs.
        setenv("PATH", bin().c_str(), 1);
        setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
        // The first folder in the list is never created: a search has to pass over it and still
        // reach the second.
        setenv("XDG_DATA_DIRS", (root_ + "/missing:" + dataDir()).c_str(), 1);
    }
    void TearDown() override { fs::remove_all(root_); }

    std::string bin() const { return root_ + "/bin"; }
    std::string dataHome() const { return root_ + "/home-data"; }
    std::string dataDir() const { return root_ + "/system-data"; }
    std::string logOf(const std::string& name) const { return root_ + "/" + name + ".args"; }

    static void WriteFile(const std::string& path, const std::string& text, mode_t mode = 0644) {
        // The temporary stream is closed at the end of this statement, before the mode is set and
        // before anyone can run the file. A program still open for writing could not be started.
        std::ofstream(path, std::ios::binary) << text;
        // Set explicitly, because the mode of a newly created file depends on the umask and that
        // of an existing file would stay as it was.
        chmod(path.c_str(), mode);
    }

    // A program on PATH that records its arguments, one a line, then runs `tail`.
    void WriteStandIn(const std::string& name, const std::string& tail = "exit 0") {
        const std::string log = logOf(name);
        WriteFile(bin() + "/" + name,
                  "#!/bin/sh\n"
                  "printf '%s\\n' \"$@\" > '" +
                      log +
                      ".part'\n"
                      "/bin/mv '" +
                      log + ".part' '" + log + "'\n" + tail + "\n",
                  0755);
    }

    void WriteDesktopFile(const std::string& dir, const std::string& id, const std::string& body) {
        WriteFile(dir + "/applications/" + id, "[Desktop Entry]\nType=Application\n" + body);
    }

    static std::optional<Args> ReadArgs(const std::string& path) {
        std::ifstream file(path);
        // No file means the program has not recorded anything yet, which callers must be able to
        // tell from an empty list.
        if (!file) return std::nullopt;
        Args args;
        for (std::string line; std::getline(file, line);) args.push_back(line);
        return args;
    }

    // For programs that are not waited for.
    static std::optional<Args> WaitForArgs(const std::string& path) {
        std::optional<Args> args;
        // The predicate stores what it read, so the list that ended the wait is the one returned.
        // After 20 seconds without a log the result is empty and the caller's check fails.
        WaitUntil([&] { return (args = ReadArgs(path)).has_value(); }, std::chrono::seconds(20));
        return args;
    }

    std::string root_;
    SavedEnv path_{"PATH"};
    SavedEnv dataHome_{"XDG_DATA_HOME"};
    SavedEnv dataDirs_{"XDG_DATA_DIRS"};
};

// --- the desktop's opener ---

using ShellOpenTest = LaunchSandbox;

TEST_F(ShellOpenTest, HandsTheTargetOverAsOneArgumentWithoutAShell) {
    WriteStandIn("xdg-open");
    // Spaces, quotes, a command substitution, backticks and a semicolon: a shell would split or
    // expand this text, while an argument passed directly arrives unchanged.
    const std::string target = "https://a.example/x y?q=$(touch " + root_ + "/ran);`id` \"q\"";
    EXPECT_EQ(ShellOpen(target.c_str()), kLaunchStarted);
    EXPECT_EQ(ReadArgs(logOf("xdg-open")), Args{target});
    EXPECT_FALSE(fs::exists(root_ + "/ran"));
}

TEST_F(ShellOpenTest, TurnsTheOpenersEndIntoALaunchResult) {
    // The opener's own exit codes are translated to the launch codes that the error texts are
    // keyed by. An opener ended by a signal has no exit code and counts as a failed handler, 27.
    const struct {
        const char* tail;
        int result;
    } cases[] = {
        {"exit 0", kLaunchStarted},
        {"exit 1", 27},  // bad command line
        {"exit 2", 2},   // a named file does not exist
        {"exit 3", 31},  // no handler for the target
        {"exit 4", 27},  // the handler failed
        {"exit 5", 5},   // no permission
        {"kill -KILL $$", 27},
    };
    for (const auto& c : cases) {
        // Written anew in each round, with the same name and a different ending.
        WriteStandIn("xdg-open", c.tail);
        EXPECT_EQ(ShellOpen("https://a.example/"), c.result) << c.tail;
    }
}

TEST_F(ShellOpenTest, TellsWhyTheOpenerCouldNotStart) {
    EXPECT_EQ(ShellOpen("https://a.example/"), 2) << "no opener on PATH";
    // A folder with the right name has execute permission too, so permission alone cannot decide
    // what counts as a program.
    fs::create_directory(bin() + "/xdg-open");
    EXPECT_EQ(ShellOpen("https://a.example/"), 2) << "a folder is not a program";
    fs::remove(bin() + "/xdg-open");
    // Now the file is found but has no execute bit, which is reported as denied access and not as
    // a missing file.
    WriteFile(bin() + "/xdg-open", "#!/bin/sh\nexit 0\n", 0644);
    EXPECT_EQ(ShellOpen("https://a.example/"), 5) << "not executable";
    // The start of an ELF file followed by junk, which the system refuses to execute. The literal
    // is split because the E after \x7f would be read as another hex digit. The ten bytes are 1 +
    // 3 + 2 + 4.
    WriteFile(bin() + "/xdg-open",
              std::string("\x7f"
                          "ELF\x01\x02junk",
                          10),
              0755);
    EXPECT_EQ(ShellOpen("https://a.example/"), 11) << "not a program format";
    // A null target gives the code for a file that was not found.
    EXPECT_EQ(ShellOpen(nullptr), 2);
}

TEST_F(ShellOpenTest, TheAnswerComesWhenTheOpenerEndsOrItsWaitIsOver) {
    const std::string fifo = root_ + "/hold";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    WriteStandIn("xdg-open", "read line < '" + fifo + "'\nexit 4");

    // Held: no answer yet, and the start did not wait for one.
    const auto failing = StartShellOpen("https://a.example/", std::chrono::seconds(60));
    ASSERT_TRUE(WaitForArgs(logOf("xdg-open")));
    EXPECT_EQ(failing->Poll(), std::nullopt);
    const int writer = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    // The line ends the read, the script exits with 4, and that is translated to 27.
    ASSERT_EQ(write(writer, "go\n", 3), 3);
    close(writer);
    EXPECT_EQ(AnswerOf(failing), 27) << "the failure it ended with";
    // Polling again after the answer has been taken must not lose it or wait for the process a
    // second time.
    EXPECT_EQ(failing->Poll(), std::optional<int>(27)) << "and the same answer again";

    // Still running once its wait is over: taken to be showing the target.
    fs::remove(logOf("xdg-open"));
    // The limit is far shorter than the hold, as nobody writes to the pipe before the answer is
    // in.
    const auto showing = StartShellOpen("https://a.example/", std::chrono::milliseconds(100));
    EXPECT_EQ(AnswerOf(showing), kLaunchStarted);
    const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    EXPECT_GE(fd, 0) << "the opener had ended";
    if (fd >= 0) close(fd);
}

// A program this process started stays its child until reaped; one that has ended and is not
// reaped lingers as a zombie, which /proc still lists.
bool ProcessIsGone(const std::string& pid) {
    return !fs::exists("/proc/" + pid);
}

TEST_F(ShellOpenTest, EveryStartedProgramIsReapedOnceItEndsEvenWhenNobodyFollowsIt) {
    // A program start, whose answer is known at once.
    WriteStandIn("quick", "echo $$ > '" + root_ + "/quick.pid'");
    EXPECT_EQ(AnswerOf(StartProgram({"quick"})), kLaunchStarted);
    // An opening abandoned while its opener still runs.
    const std::string fifo = root_ + "/hold";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    WriteStandIn("xdg-open", "echo $$ > '" + root_ + "/opener.pid'\nread line < '" + fifo + "'");
    StartShellOpen("https://a.example/", std::chrono::seconds(60)).reset();
    ASSERT_TRUE(WaitForArgs(logOf("xdg-open")));
    const int writer = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "go\n", 3), 3);
    close(writer);

    for (const char* name : {"quick.pid", "opener.pid"}) {
        std::string pid;
        ASSERT_TRUE(WaitUntil(
            [&] {
                std::ifstream(root_ + "/" + name) >> pid;
                return !pid.empty();
            },
            std::chrono::seconds(20)));
        EXPECT_TRUE(WaitUntil([&] { return ProcessIsGone(pid); }, std::chrono::seconds(20)))
            << name << " " << pid << " was not reaped";
    }
}

// --- finding the handler for web pages ---

using WebHandlerTest = LaunchSandbox;

TEST_F(WebHandlerTest, DefaultApplicationIsWhatTheQueryPrints) {
    WriteStandIn("xdg-mime", "printf ' browser.desktop \\nsecond.desktop\\n'");
    EXPECT_EQ(QueryWebPageHandler(), DefaultApplication("browser.desktop"));
    EXPECT_EQ(ReadArgs(logOf("xdg-mime")), (Args{"query", "default", "text/html"}));
}

TEST_F(WebHandlerTest, DefaultApplicationIsMissingWithoutAnAnswer) {
    EXPECT_EQ(QueryWebPageHandler(), std::nullopt) << "no query tool";
    WriteStandIn("xdg-mime", "printf 'browser.desktop\\n'; exit 1");
    EXPECT_EQ(QueryWebPageHandler(), std::nullopt) << "a failed query";
    WriteStandIn("xdg-mime", "printf '\\n'");
    EXPECT_EQ(QueryWebPageHandler(), std::nullopt) << "an empty answer";
}

TEST_F(WebHandlerTest, DesktopEntryIsLookedForInTheDataFoldersInOrder) {
    WriteDesktopFile(dataDir(), "both.desktop", "Exec=system %u\n");
    WriteDesktopFile(dataHome(), "both.desktop", "Exec=home %u\n");
    WriteDesktopFile(dataDir(), "system.desktop", "Exec=system-only %u\n");
    EXPECT_EQ(ReadDesktopEntryExec("both.desktop"), std::optional<std::string>("home %u"));
    EXPECT_EQ(ReadDesktopEntryExec("system.desktop"), std::optional<std::string>("system-only %u"));
}

// Any Exec line is read whole; only a file too large for a desktop entry is not.
TEST_F(WebHandlerTest, DesktopEntryIsReadWholeUpToTheSizeOfAnEntry) {
    const std::string longExec = "browser " + std::string(4000, 'x');
    WriteDesktopFile(dataHome(), "long.desktop", "Exec=" + longExec + "\n");
    EXPECT_EQ(ReadDesktopEntryExec("long.desktop"), std::optional<std::string>(longExec));
    WriteDesktopFile(dataHome(), "huge.desktop",
                     "Exec=browser %u\nComment=" + std::string(kMaxDesktopEntrySize, 'x') + "\n");
    EXPECT_EQ(ReadDesktopEntryExec("huge.desktop"), std::nullopt);
}

TEST_F(WebHandlerTest, DesktopEntryFailuresGiveNoCommand) {
    WriteDesktopFile(dataHome(), "noexec.desktop", "Name=x\n");
    WriteFile(root_ + "/outside.desktop", "[Desktop Entry]\nExec=outside\n");
    fs::create_directory(dataHome() + "/applications/folder.desktop");
    WriteDesktopFile(dataDir(), "folder.desktop", "Exec=behind-a-folder %u\n");
    for (const char* name :
         {"missing.desktop", "noexec.desktop", "../../outside.desktop", "", "folder.desktop"}) {
        EXPECT_EQ(ReadDesktopEntryExec(name), std::nullopt) << name;
    }
}

// --- LaunchUrl ---

using LaunchUrlTest = LaunchSandbox;

TEST_F(LaunchUrlTest, UsesTheOpenerWhenItWorks) {
    WriteStandIn("xdg-open");
    WriteStandIn("xdg-mime", "printf 'handler.desktop\\n'");
    EXPECT_EQ(LaunchUrlResult("https://a.example/"), kLaunchStarted);
    EXPECT_EQ(ReadArgs(logOf("xdg-open")), Args{"https://a.example/"});
    // No log from the query tool: the fallback does not start when the opener succeeds.
    EXPECT_FALSE(fs::exists(logOf("xdg-mime")));
}

TEST_F(LaunchUrlTest, FallsBackToTheDefaultApplicationForWebPages) {
    // Exit code 3 means no handler was found, a failure that sends LaunchUrl on to the fallback.
    WriteStandIn("xdg-open", "exit 3");
    WriteStandIn("xdg-mime", "printf 'handler.desktop\\n'");
    WriteStandIn("my handler");
    // The double percent sign before the 1 must end up as a plain "100%1" and not be taken for the
    // marker. %U is the real marker, so the command is cut there and "-dropped %i" disappears.
    WriteDesktopFile(
        dataHome(), "handler.desktop",
        "Exec=\"" + bin() + "/my handler\" --profile \"a b\" --zoom=100%%1 %U -dropped %i\n");
    // The address has spaces and a command substitution, yet must reach the handler as one
    // argument.
    const std::string address = "https://a.example/x y?$(touch " + root_ + "/ran)";
    EXPECT_EQ(LaunchUrlResult(address.c_str()), kLaunchStarted);
    // Read without waiting, because LaunchUrl needs the query's output before it can find a
    // handler, so the log is already complete.
    EXPECT_EQ(ReadArgs(logOf("xdg-mime")), (Args{"query", "default", "text/html"}));
    // The handler is only started, not waited for, so its log may appear after LaunchUrl has
    // answered.
    EXPECT_EQ(WaitForArgs(logOf("my handler")),
              (Args{"--profile", "a b", "--zoom=100%1", address}));
    EXPECT_FALSE(fs::exists(root_ + "/ran"));
}

TEST_F(LaunchUrlTest, AHandlerFoundOnPathWithoutAMarkerGetsTheAddressLast) {
    WriteStandIn("xdg-open", "exit 3");
    WriteStandIn("xdg-mime", "printf 'handler.desktop\\n'");
    WriteStandIn("browser");
    // The command has no path and no field code: the program is looked up on PATH, and the address
    // is added after the last switch.
    WriteDesktopFile(dataDir(), "handler.desktop", "Exec=browser --new-tab\n");
    EXPECT_EQ(LaunchUrlResult("https://a.example/"), kLaunchStarted);
    EXPECT_EQ(WaitForArgs(logOf("browser")), (Args{"--new-tab", "https://a.example/"}));
}

struct FallbackFailure {
    const char* name;
    const char* mimeTail;  // null: no media-type query tool
    const char* exec;  // the handler's Exec line, @BIN@ for the sandbox's bin folder; null: no file
    const char* address;
    // It stays 27, the opener's own failure, while no usable handler command is found or the
    // address looks like an option. Once there is a command, its own failure is reported.
    // MarkerInsideQuotes: the cut leaves a quotation open, so the command cannot be split and the
    // result is 2.
    int result;
};

// The opener fails with 27; a fallback that cannot find its handler says so.
const FallbackFailure kFallbackFailures[] = {
    {"NoQueryTool", nullptr, "@BIN@/handler %u", "https://a.example/", 27},
    {"QueryFails", "exit 1", "@BIN@/handler %u", "https://a.example/", 27},
    {"NoDesktopFile", "printf 'other.desktop\\n'", "@BIN@/handler %u", "https://a.example/", 27},
    {"NoExecLine", "printf 'handler.desktop\\n'", nullptr, "https://a.example/", 27},
    {"DesktopEntryTooLargeToRead", "printf 'handler.desktop\\n'", "@BIN@/handler @LONG@ %u",
     "https://a.example/", 27},
    {"AddressLooksLikeAnOption", "printf 'handler.desktop\\n'", "@BIN@/handler %u",
     "--remote-control", 27},
    {"HandlerMissing", "printf 'handler.desktop\\n'", "@BIN@/gone %u", "https://a.example/", 2},
    {"EmptyCommand", "printf 'handler.desktop\\n'", "", "https://a.example/", 2},
    {"MarkerInsideQuotes", "printf 'handler.desktop\\n'", "sh -c \"@BIN@/handler %u\"",
     "https://a.example/", 2},
    // An argument longer than the system takes.
    {"CommandLineTooLong", "printf 'handler.desktop\\n'", "@BIN@/handler @WIDE@ %u",
     "https://a.example/", kCommandTooLong},
};

class LaunchUrlFallbackFailure : public LaunchSandbox,
                                 public testing::WithParamInterface<FallbackFailure> {};

TEST_P(LaunchUrlFallbackFailure, ReportsTheCauseAndRunsNoHandler) {
    const FallbackFailure& c = GetParam();
    WriteStandIn("xdg-open", "exit 4");
    WriteStandIn("handler");
    if (c.mimeTail != nullptr) WriteStandIn("xdg-mime", c.mimeTail);
    std::string body = "Name=Handler\n";
    if (c.exec != nullptr) {
        std::string exec = c.exec;
        if (auto at = exec.find("@BIN@"); at != std::string::npos) exec.replace(at, 5, bin());
        if (auto at = exec.find("@LONG@"); at != std::string::npos) {
            exec.replace(at, 6, std::string(kMaxDesktopEntrySize, 'x'));
        }
        if (auto at = exec.find("@WIDE@"); at != std::string::npos) {
            exec.replace(at, 6, std::string(200000, 'w'));
        }
        body += "Exec=" + exec + "\n";
    }
    WriteDesktopFile(dataHome(), "handler.desktop", body);
    const std::string address = c.address;
    EXPECT_EQ(LaunchUrlResult(address.c_str()), c.result);
    EXPECT_TRUE(fs::exists(logOf("xdg-open")));
    EXPECT_FALSE(fs::exists(logOf("handler")));
}

INSTANTIATE_TEST_SUITE_P(Cases, LaunchUrlFallbackFailure, testing::ValuesIn(kFallbackFailures),
                         [](const testing::TestParamInfo<FallbackFailure>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
