// The main window's web link and its help as a user meets them: the real
// program on a private Xvfb, the link pressed and F1 typed with xdotool. What
// they open is seen by stand-ins for the desktop's opener, its media-type
// query and a browser, placed first on PATH and in the XDG data folders; each
// records the arguments it was given. A run's clicks land in another
// program's window (vantrel_xtarget), which reports each one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "link_settings.h"
#include "program_window.h"
#include "x11_fixture.h"

namespace {

using namespace std::chrono_literals;
using x11test::ControlRect;
using x11test::FindWindow;
using x11test::Ok;
using x11test::OpenboxWm;
using x11test::ProgramWindow;
using x11test::WaitUntil;
using x11test::XTargetWindow;
using x11test::XvfbServer;
namespace fs = std::filesystem;
using Args = std::vector<std::string>;

constexpr char kTitle[] = "Vantrel Ver 1.0";
// A point inside the link's label (the static at 79, 268, 67 x 8 dialog units,
// fitted to its label from the same left and top edges).
// Just inside the link's left edge, where its label starts.
const int kLinkXDu = ControlRect(IDC_WEB_LINK).x + 3,
          kLinkYDu = ControlRect(IDC_WEB_LINK).y + ControlRect(IDC_WEB_LINK).cy / 2;

std::optional<Args> ReadArgs(const fs::path& path) {
    std::ifstream file(path);
    if (!file) return std::nullopt;
    Args args;
    for (std::string line; std::getline(file, line);) args.push_back(line);
    return args;
}

class LinkEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("vantrel-link-e2e-" + std::to_string(getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(Bin());
        fs::create_directories(m_dir / "data" / "applications");
        fs::create_directories(m_dir / "config");
        m_path = getenv("PATH") != nullptr ? getenv("PATH") : "/usr/bin:/bin";
        // The stand-ins come first; xdotool and Xvfb are still found after them.
        setenv("PATH", (Bin().string() + ":" + m_path).c_str(), 1);
        // Nothing of the machine's desktop registrations is seen.
        for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
            setenv(name, (m_dir / "data").c_str(), 1);
        }
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) {
            setenv(name, (m_dir / "config").c_str(), 1);
        }
        m_xvfb = std::make_unique<XvfbServer>();
        ASSERT_TRUE(m_xvfb->Running());
        setenv("DISPLAY", m_xvfb->Name().c_str(), 1);
    }
    void TearDown() override {
        m_program.reset();
        m_target.reset();
        m_wm.reset();
        m_xvfb.reset();
        setenv("PATH", m_path.c_str(), 1);
        fs::remove_all(m_dir);
    }

    fs::path Bin() const { return m_dir / "bin"; }
    fs::path LogOf(const std::string& name) const { return m_dir / (name + ".args"); }

    // A program in the sandbox's bin that records its arguments, one a line, then runs `tail`.
    void WriteStandIn(const std::string& name, const std::string& tail = "exit 0") {
        const std::string log = LogOf(name).string();
        const fs::path path = Bin() / name;
        std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << log << ".part'\n"
                            << "/bin/mv '" << log << ".part' '" << log << "'\n"
                            << tail << "\n";
        chmod(path.c_str(), 0755);
    }

    void StartProgram() {
        m_program = std::make_unique<ProgramWindow>(VANTREL_PROGRAM_PATH, kTitle);
        ASSERT_TRUE(m_program->Ready());
        m_window = m_program->Id();
        m_linkX = m_program->ScreenX(kLinkXDu);
        m_linkY = m_program->ScreenY(kLinkYDu);
    }

    // Presses the left button on the link and keeps it down.
    void PressOnLink() {
        ASSERT_TRUE(Ok(x11test::SyncMoveTo(m_linkX, m_linkY, {"mousedown", "1"})));
    }

    void Key(const std::string& key) { ASSERT_TRUE(Ok({"xdotool", "key", key})); }

    // The other program's window, on the left of the screen (the window opens centred).
    void StartTarget() {
        m_target = std::make_unique<XTargetWindow>(VANTREL_XTARGET_PATH, "Target", "400x1000+0+0");
        ASSERT_TRUE(m_target->Ready());
    }

    // One point on the target and a short interval, so that clicks come often.
    void PrepareRun() {
        x11test::CaptureAt(*m_program, 120, 130);
        x11test::TypeInto(*m_program, ControlRect(IDC_INTERVAL), "100");
    }

    // The next click the target reports, skipping its releases and keys.
    bool NextPress(std::chrono::milliseconds timeout = 10s) {
        return m_target->Output()
            .ReadLineMatching(x11test::StartsWith("press 1 120 130"), timeout)
            .has_value();
    }

    // An opener that runs until ReleaseOpener, then finds no handler.
    void WriteHeldOpener() {
        ASSERT_EQ(mkfifo(Hold().c_str(), 0600), 0);
        WriteStandIn("xdg-open", "read line < '" + Hold().string() + "'\nexit 3");
        WriteStandIn("xdg-mime");  // and there is none for web pages either
    }
    void ReleaseOpener() {
        const int fd = open(Hold().c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, "go\n", 3), 3);
        close(fd);
    }
    fs::path Hold() const { return m_dir / "hold"; }

    // While the opener runs, the run goes on clicking; once it has ended, its
    // failure is told in the application's box, and the run still goes on.
    void ExpectTheRunToGoOnUntilTheAnswerIsTold() {
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(NextPress()) << "click " << i;
        const std::string caption = fs::path(VANTREL_PROGRAM_PATH).stem().string();
        EXPECT_TRUE(FindWindow(caption).empty()) << "no answer before the opener ends";
        ReleaseOpener();
        std::string box;
        ASSERT_TRUE(WaitUntil([&] { return !(box = FindWindow(caption)).empty(); }, 20s));
        EXPECT_TRUE(NextPress()) << "the run clicks on while the box is open";
        Key("Escape");
        ASSERT_TRUE(x11test::Activate(box));
        ASSERT_TRUE(Ok({"xdotool", "key", "Return"}));
        EXPECT_TRUE(WaitUntil([&] { return FindWindow(caption).empty(); }, 20s));
    }

    std::optional<Args> WaitForArgs(const std::string& name) {
        std::optional<Args> args;
        WaitUntil([&] { return (args = ReadArgs(LogOf(name))).has_value(); }, 20s);
        return args;
    }

    // The application's message box, captioned with the program's name.
    static std::string BoxCaption() { return fs::path(VANTREL_PROGRAM_PATH).stem().string(); }

    // The link cannot be opened (an opener that fails and counts its calls, no handler for web
    // pages): pressing it brings up the error box, which closes with Return. Then a click on
    // another program's window must reach that window, and open nothing.
    void AfterTheErrorBoxAClickReachesAnotherProgram() {
        WriteStandIn("xdg-open",
                     "echo call >> '" + (m_dir / "xdg-open.calls").string() + "'\nexit 3");
        WriteStandIn("xdg-mime");
        m_target = std::make_unique<XTargetWindow>(VANTREL_XTARGET_PATH, "Target", "200x150+0+0");
        ASSERT_TRUE(m_target->Ready());
        StartProgram();
        PressOnLink();
        ASSERT_TRUE(WaitForArgs("xdg-open"));
        ASSERT_TRUE(Ok({"xdotool", "mouseup", "1"}));
        std::string box;
        ASSERT_TRUE(WaitUntil([&] { return !(box = FindWindow(BoxCaption())).empty(); }, 20s));
        ASSERT_TRUE(x11test::Activate(box));
        ASSERT_TRUE(Ok({"xdotool", "key", "Return"}));
        ASSERT_TRUE(WaitUntil([&] { return FindWindow(BoxCaption()).empty(); }, 20s));

        // The middle of the target, wherever a window manager put it.
        const x11test::ScreenRect target = x11test::WindowGeometry(m_target->IdText());
        ASSERT_GT(target.width, 0);
        const int cx = target.x + target.width / 2, cy = target.y + target.height / 2;
        ASSERT_TRUE(Ok(x11test::SyncMoveTo(cx, cy, {"click", "1"})));
        const auto press = m_target->Output().ReadLineMatching(x11test::StartsWith("press "), 10s);
        ASSERT_TRUE(press) << "the click never reached the other program";
        EXPECT_EQ(*press, "press 1 " + std::to_string(cx) + " " + std::to_string(cy));

        std::ifstream calls(m_dir / "xdg-open.calls");
        int count = 0;
        for (std::string line; std::getline(calls, line);) ++count;
        EXPECT_EQ(count, 1) << "the click elsewhere opened the link again";
        EXPECT_TRUE(FindWindow(BoxCaption()).empty());
    }

    fs::path m_dir;
    std::string m_path;
    std::unique_ptr<XvfbServer> m_xvfb;
    std::unique_ptr<OpenboxWm> m_wm;
    std::unique_ptr<XTargetWindow> m_target;
    std::unique_ptr<ProgramWindow> m_program;
    std::string m_window;
    int m_linkX = 0, m_linkY = 0;
};

TEST_F(LinkEndToEndTest, TheButtonDownHandsTheAddressToTheDesktopsOpener) {
    WriteStandIn("xdg-open");
    WriteStandIn("xdg-mime");
    StartProgram();
    PressOnLink();
    // Opened while the button is still down.
    EXPECT_EQ(WaitForArgs("xdg-open"), Args{kProductUrl});
    ASSERT_TRUE(Ok({"xdotool", "mouseup", "1"}));
    EXPECT_FALSE(fs::exists(LogOf("xdg-mime"))) << "no fallback after a working opener";
}

TEST_F(LinkEndToEndTest, WhenTheOpenerHasNoHandlerTheWebPageHandlerGetsTheAddress) {
    WriteStandIn("xdg-open", "exit 3");
    WriteStandIn("xdg-mime", "echo web.desktop");
    WriteStandIn("web browser");
    std::ofstream(m_dir / "data" / "applications" / "web.desktop")
        << "[Desktop Entry]\nType=Application\nName=Web\n"
        << "Exec=\"" << (Bin() / "web browser").string() << "\" --new-window %u --dropped\n";
    StartProgram();
    PressOnLink();
    EXPECT_EQ(WaitForArgs("web browser"), (Args{"--new-window", kProductUrl}));
    EXPECT_EQ(ReadArgs(LogOf("xdg-open")), Args{kProductUrl});
    EXPECT_EQ(ReadArgs(LogOf("xdg-mime")), (Args{"query", "default", "text/html"}));
    ASSERT_TRUE(Ok({"xdotool", "mouseup", "1"}));
}

TEST_F(LinkEndToEndTest, ALinkThatCannotBeOpenedIsReportedInABox) {
    WriteStandIn("xdg-open", "exit 3");
    WriteStandIn("xdg-mime");  // no handler for web pages either
    StartProgram();
    PressOnLink();
    ASSERT_TRUE(WaitForArgs("xdg-open"));
    ASSERT_TRUE(Ok({"xdotool", "mouseup", "1"}));
    const std::string caption = BoxCaption();
    std::string box;
    ASSERT_TRUE(WaitUntil([&] { return !(box = FindWindow(caption)).empty(); }, 20s));
    ASSERT_TRUE(x11test::Activate(box));
    ASSERT_TRUE(Ok({"xdotool", "key", "Return"}));
    EXPECT_TRUE(WaitUntil([&] { return FindWindow(caption).empty(); }, 20s))
        << "the box closes with its one button";
    EXPECT_FALSE(FindWindow(kTitle).empty()) << "the program goes on";
}

// The window does not wait for the opener: a run started after the press
// clicks on while the opener still runs, and the answer comes when it ends.
TEST_F(LinkEndToEndTest, WhileTheLinkIsBeingOpenedTheRunGoesOn) {
    WriteHeldOpener();
    StartTarget();
    StartProgram();
    PrepareRun();
    PressOnLink();
    ASSERT_TRUE(Ok({"xdotool", "mouseup", "1"}));
    ASSERT_EQ(WaitForArgs("xdg-open"), Args{kProductUrl});
    Key("Return");  // Start, with the focus on the link
    ExpectTheRunToGoOnUntilTheAnswerIsTold();
}

// F1 during a run opens the help the same way: the clicks go on meanwhile.
TEST_F(LinkEndToEndTest, WhileTheHelpIsBeingOpenedTheRunGoesOn) {
    WriteHeldOpener();
    StartTarget();
    StartProgram();
    PrepareRun();
    Key("Return");
    ASSERT_TRUE(NextPress());
    Key("F1");
    const auto opened = WaitForArgs("xdg-open");
    ASSERT_TRUE(opened);
    ASSERT_EQ(opened->size(), 1u);
    EXPECT_EQ(fs::path(opened->front()).filename(), "vantrel.html");
    ExpectTheRunToGoOnUntilTheAnswerIsTold();
}

TEST_F(LinkEndToEndTest, AfterTheErrorBoxAClickOnAnotherProgramReachesIt) {
    AfterTheErrorBoxAClickReachesAnotherProgram();
}

TEST_F(LinkEndToEndTest, AfterTheErrorBoxAClickOnAnotherProgramReachesItUnderAWindowManager) {
    m_wm = std::make_unique<OpenboxWm>();
    ASSERT_TRUE(m_wm->Running());
    AfterTheErrorBoxAClickReachesAnotherProgram();
}

}  // namespace
