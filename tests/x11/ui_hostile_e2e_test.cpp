// The whole program where its desktop turns against it: the X server going away in the
// middle of a run, its connection killed, another client grabbing the whole keyboard, an
// environment naming another toolkit platform, an output that cannot be written. vantrel runs
// on a private Xvfb beside vantrel_xtarget, which reports every button it receives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "program_window.h"
#include "x11_fixture.h"

#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;
using x11test::ChildProcess;
using x11test::ClickControl;
using x11test::Desktop;
using x11test::FindWindow;
using x11test::Focus;
using x11test::Key;
using x11test::Ok;
using x11test::OpenboxWm;
using x11test::Press;
using x11test::ProgramWindow;
using x11test::RunCommand;
using x11test::TypeInto;
using x11test::WaitUntil;
using x11test::XTargetWindow;
using x11test::XvfbServer;
namespace fs = std::filesystem;

constexpr char kTitle[] = "Vantrel Ver 1.0";
constexpr char kBoxCaption[] = "vantrel";
// The program's own status when its display went away.
constexpr int kDisplayLost = 3;

const x11test::DuRect kInterval = x11test::ControlRect(IDC_INTERVAL);

// How many mapped windows have the whole name `name`.
int CountWindows(const std::string& name) {
    std::istringstream ids(
        x11test::Output({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"}));
    int count = 0;
    for (std::string id; ids >> id;) ++count;
    return count;
}

class HostileDesktop {
public:
    explicit HostileDesktop(Desktop desktop) {
        m_dir = fs::temp_directory_path() / ("vantrel-hostile-" + std::to_string(getpid()));
        fs::create_directories(m_dir);
        m_xvfb = std::make_unique<XvfbServer>();
        EXPECT_TRUE(m_xvfb->Running());
        setenv("DISPLAY", m_xvfb->Name().c_str(), 1);
        m_display = XOpenDisplay(nullptr);
        EXPECT_NE(m_display, nullptr);
        m_wm = x11test::StartDesktop(desktop);
        m_target = std::make_unique<XTargetWindow>(VANTREL_XTARGET_PATH, "Target", "400x1000+0+0");
        EXPECT_TRUE(m_target->Ready());
    }
    ~HostileDesktop() {
        m_program.reset();
        m_target.reset();
        m_wm.reset();
        if (m_display != nullptr) XCloseDisplay(m_display);
        m_xvfb.reset();
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    HostileDesktop(const HostileDesktop&) = delete;
    HostileDesktop& operator=(const HostileDesktop&) = delete;

    // The program started through `env` with these variables first, its stderr joined to the
    // stdout the test reads.
    void StartProgram(const std::vector<std::string>& environment = {},
                      const std::vector<std::string>& args = {}) {
        std::vector<std::string> argv{"-c", "exec env \"$@\" 2>&1", "sh"};
        argv.insert(argv.end(), environment.begin(), environment.end());
        argv.push_back(VANTREL_PROGRAM_PATH);
        argv.insert(argv.end(), args.begin(), args.end());
        m_program = std::make_unique<ProgramWindow>("sh", kTitle, argv);
        ASSERT_TRUE(m_program->Ready());
    }

    // A run at 1 ms on one captured point, its first clicks seen.
    void StartFastRun() {
        x11test::CaptureAt(*m_program, 100, 100);
        TypeInto(*m_program, kInterval, "1");
        Focus(m_program->Id());
        Key("Return");
        for (int click = 0; click < 5; ++click) ASSERT_TRUE(NextPress());
    }

    std::optional<Press> NextPress(std::chrono::milliseconds timeout = 10s) {
        return x11test::NextPress(*m_target, timeout);
    }

    // The run has stopped: soon nothing more is clicked for a second.
    bool ClicksStop() {
        const auto deadline = x11test::Clock::now() + 10s;
        while (NextPress(1000ms)) {
            if (x11test::Clock::now() > deadline) return false;
        }
        return true;
    }

    // Everything the program wrote until it ended, and how it ended.
    std::string OutputToTheEnd() {
        std::string output;
        while (auto line = m_program->Process().ReadLine(20s)) output += *line + "\n";
        return output;
    }

    unsigned HeldButtons() { return x11test::HeldButtons(m_display); }

    fs::path m_dir;
    std::unique_ptr<XvfbServer> m_xvfb;
    Display* m_display = nullptr;
    std::unique_ptr<OpenboxWm> m_wm;
    std::unique_ptr<XTargetWindow> m_target;
    std::unique_ptr<ProgramWindow> m_program;
};

void ExpectNoCrashReport(const std::string& output) {
    for (const char* crash : {"AddressSanitizer", "runtime error", "Segmentation", "Aborted"}) {
        EXPECT_EQ(output.find(crash), std::string::npos) << output;
    }
}

// Whether the Pause box is open while the server goes.
enum class Box { Closed, PauseBox };

class DisplayLossTest : public ::testing::TestWithParam<std::tuple<Desktop, Box>> {};

TEST_P(DisplayLossTest, TheServerGoingAwayEndsTheProgramWithItsOwnWordAndStatus) {
    HostileDesktop desktop(std::get<0>(GetParam()));
    ASSERT_NO_FATAL_FAILURE(desktop.StartProgram());
    ASSERT_NO_FATAL_FAILURE(desktop.StartFastRun());
    if (std::get<1>(GetParam()) == Box::PauseBox) {
        Key("Pause");
        ASSERT_TRUE(WaitUntil([] { return !FindWindow(kBoxCaption).empty(); }, 10s));
    }
    const std::string display = desktop.m_xvfb->Name();
    XCloseDisplay(desktop.m_display);
    desktop.m_display = nullptr;
    desktop.m_xvfb.reset();

    const std::string output = desktop.OutputToTheEnd();
    EXPECT_EQ(desktop.m_program->Process().Wait(20s), std::optional<int>(kDisplayLost)) << output;
    EXPECT_NE(output.find("vantrel: the connection to the X display \"" + display +
                          "\" was lost.\n"),
              std::string::npos)
        << output;
    ExpectNoCrashReport(output);
}

std::string DisplayLossName(const ::testing::TestParamInfo<std::tuple<Desktop, Box>>& info) {
    return ::testing::PrintToString(std::get<0>(info.param)) +
           (std::get<1>(info.param) == Box::PauseBox ? "WithThePauseBox" : "DuringARun");
}

INSTANTIATE_TEST_SUITE_P(, DisplayLossTest,
                         ::testing::Combine(::testing::Values(Desktop::Bare, Desktop::Openbox),
                                            ::testing::Values(Box::Closed, Box::PauseBox)),
                         DisplayLossName);

// The server stays, the program's window connection is killed (as xkill does): the same end,
// and no button is left held in the server, which still knows them.
TEST(ConnectionKilled, EndsTheProgramAndLeavesNoButtonHeld) {
    HostileDesktop desktop(Desktop::Bare);
    ASSERT_NO_FATAL_FAILURE(desktop.StartProgram());
    ASSERT_NO_FATAL_FAILURE(desktop.StartFastRun());
    XKillClient(desktop.m_display, std::stoul(desktop.m_program->Id()));
    XSync(desktop.m_display, False);

    const std::string output = desktop.OutputToTheEnd();
    EXPECT_EQ(desktop.m_program->Process().Wait(20s), std::optional<int>(kDisplayLost)) << output;
    EXPECT_NE(output.find("was lost"), std::string::npos) << output;
    ExpectNoCrashReport(output);
    EXPECT_EQ(desktop.HeldButtons(), 0u);
}

class KeyboardGrabTest : public ::testing::TestWithParam<Desktop> {};

// A menu, a launcher or a screen locker holds the whole keyboard: every key goes to it alone.
// Pause and ESC still pause and stop the run, each press once: one Pause box, not two.
TEST_P(KeyboardGrabTest, PauseAndEscWorkWhileAnotherClientHoldsTheWholeKeyboard) {
    HostileDesktop desktop(GetParam());
    ASSERT_NO_FATAL_FAILURE(desktop.StartProgram());
    ASSERT_NO_FATAL_FAILURE(desktop.StartFastRun());
    Display* grabber = desktop.m_display;
    const auto grab = [grabber] {
        const int result = XGrabKeyboard(grabber, DefaultRootWindow(grabber), False,
                                         GrabModeAsync, GrabModeAsync, CurrentTime);
        XSync(grabber, False);
        return result == GrabSuccess;
    };
    const auto ungrab = [grabber] {
        XUngrabKeyboard(grabber, CurrentTime);
        XSync(grabber, False);
    };

    ASSERT_TRUE(WaitUntil(grab, 10s)) << "the keyboard could not be grabbed";
    Key("Pause");
    ASSERT_TRUE(WaitUntil([] { return !FindWindow(kBoxCaption).empty(); }, 10s))
        << "Pause did not pause the run";
    EXPECT_TRUE(desktop.ClicksStop());
    // A second box would open at once behind the first if the press had counted twice.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(CountWindows(kBoxCaption), 1);

    ungrab();
    ASSERT_TRUE(Ok({"xdotool", "windowfocus", "--sync", FindWindow(kBoxCaption), "key", "Return"}));
    ASSERT_TRUE(WaitUntil([] { return FindWindow(kBoxCaption).empty(); }, 10s));
    std::optional<Press> resumed;
    for (int attempt = 0; attempt < 5 && !resumed; ++attempt) {
        Focus(desktop.m_program->Id());
        Key("Return");
        resumed = desktop.NextPress(2s);
    }
    ASSERT_TRUE(resumed) << "Start did not resume the run";

    ASSERT_TRUE(WaitUntil(grab, 10s));
    Key("Escape");
    EXPECT_TRUE(desktop.ClicksStop()) << "ESC did not stop the run";
    ungrab();
    EXPECT_FALSE(desktop.m_program->Process().Wait(0ms)) << "the program ended";
    EXPECT_TRUE(FindWindow(kBoxCaption).empty()) << "a box came";
}

INSTANTIATE_TEST_SUITE_P(, KeyboardGrabTest, ::testing::Values(Desktop::Bare, Desktop::Openbox),
                         x11test::DesktopName);

// The program works on X11 alone: another platform named for the toolkit changes nothing.
TEST(Environment, AnotherToolkitPlatformChangesNothing) {
    HostileDesktop desktop(Desktop::Bare);
    for (const char* platform : {"wayland", "eglfs", "nonsense"}) {
        SCOPED_TRACE(platform);
        desktop.StartProgram({std::string("QT_QPA_PLATFORM=") + platform});
        desktop.m_program.reset();
    }
}

// What the program sets for its toolkit alone stays out of the programs it starts: F1 opens
// the help through the desktop's opener, a stand-in here that writes down its environment.
TEST(Environment, ProgramsItStartsGetTheUsersEnvironment) {
    HostileDesktop desktop(Desktop::Bare);
    const fs::path bin = desktop.m_dir / "bin";
    const fs::path seen = desktop.m_dir / "opener-environment";
    fs::create_directories(bin);
    {
        std::ofstream opener(bin / "xdg-open");
        opener << "#!/bin/sh\nenv > '" << seen.string() << ".part' && mv '" << seen.string()
               << ".part' '" << seen.string() << "'\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    ASSERT_NO_FATAL_FAILURE(desktop.StartProgram(
        {"-u", "QT_XCB_NO_MITSHM",
         "PATH=" + bin.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin"),
         "QT_QPA_PLATFORM=wayland"}));
    Focus(desktop.m_program->Id());
    Key("F1");
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(seen); }, 10s)) << "the opener never ran";
    std::ifstream in(seen);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "QT_QPA_PLATFORM=wayland"), lines.end());
    for (const std::string& line : lines) {
        EXPECT_NE(line.rfind("QT_XCB_NO_MITSHM=", 0), 0u) << line;
    }
}

// An answer that cannot be written is an error, as it is for the standard tools.
TEST(Output, HelpAndVersionToAFullDiskFailWithAMessage) {
    unsetenv("DISPLAY");
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        const auto full = RunCommand(
            {"sh", "-c", "\"$0\" \"$1\" 2>&1 >/dev/full", VANTREL_PROGRAM_PATH, option}, 10s);
        ASSERT_TRUE(full);
        EXPECT_EQ(full->status, 1);
        EXPECT_EQ(full->output, "vantrel: write error: No space left on device\n");
        const auto fine = RunCommand(
            {"sh", "-c", "\"$0\" \"$1\" 2>&1 >/dev/null", VANTREL_PROGRAM_PATH, option}, 10s);
        ASSERT_TRUE(fine);
        EXPECT_EQ(fine->status, 0);
        EXPECT_EQ(fine->output, "");
    }
}

}  // namespace
