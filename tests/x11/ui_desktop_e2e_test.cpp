// The whole program among the other clients of a desktop, as a user meets it: a window manager
// that holds a combination of ESC, a program that holds ESC itself, signals that end the
// program in the middle of a fast run, and loaded points that lie off the screen. vantrel runs
// on a private Xvfb beside vantrel_xtarget, which reports every button and key it receives.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "program_window.h"
#include "x11_fixture.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;
using x11test::ChildProcess;
using x11test::FindWindow;
using x11test::Ok;
using x11test::Press;
using x11test::ProgramWindow;
using x11test::WaitUntil;
using x11test::XTargetWindow;
using x11test::XvfbServer;
using x11test::CaptureAt;
using x11test::ClickControl;
using x11test::Focus;
using x11test::Key;
using x11test::TypeInto;
namespace fs = std::filesystem;

constexpr char kTitle[] = "Vantrel Ver 1.0";
// The caption of the program's boxes.
constexpr char kBoxCaption[] = "vantrel";

// The controls the tests click.
const x11test::DuRect kStart = x11test::ControlRect(IDOK),
                      kInterval = x11test::ControlRect(IDC_INTERVAL),
                      kLoad = x11test::ControlRect(IDC_LOAD);

class DesktopEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("vantrel-desktop-e2e-" + std::to_string(getpid()));
        fs::create_directories(m_dir);
        m_xvfb = std::make_unique<XvfbServer>();
        ASSERT_TRUE(m_xvfb->Running());
        setenv("DISPLAY", m_xvfb->Name().c_str(), 1);
        m_display = XOpenDisplay(nullptr);
        ASSERT_NE(m_display, nullptr);
    }
    void TearDown() override {
        m_program.reset();
        m_targets.clear();
        m_others.clear();
        if (m_display != nullptr) XCloseDisplay(m_display);
        m_xvfb.reset();
        fs::remove_all(m_dir);
    }

    XTargetWindow& AddTarget(const std::string& title, const std::string& geometry,
                             const std::vector<std::string>& options = {}) {
        m_targets.push_back(std::make_unique<XTargetWindow>(VANTREL_XTARGET_PATH, title, geometry,
                                                            options));
        EXPECT_TRUE(m_targets.back()->Ready()) << title;
        return *m_targets.back();
    }

    void StartProgram(const std::function<void()>& whileWaiting = {}) {
        m_program = std::make_unique<ProgramWindow>(VANTREL_PROGRAM_PATH, kTitle,
                                                   std::vector<std::string>{}, whileWaiting);
        ASSERT_TRUE(m_program->Ready());
    }

    static std::optional<Press> NextPress(XTargetWindow& target,
                                          std::chrono::milliseconds timeout = 10s) {
        return x11test::NextPress(target, timeout);
    }

    // Everything `target` reports until the key `marker` arrives there.
    static std::vector<std::string> LinesUntilKey(XTargetWindow& target,
                                                  const std::string& marker) {
        std::vector<std::string> lines;
        const auto found = target.Output().ReadLineMatching(
            [&](const std::string& line) { return line == "key " + marker; }, 10s, {}, &lines);
        EXPECT_TRUE(found) << "the target never got " << marker;
        return lines;
    }

    // Stopped: nothing is clicked for several periods. A tick that was due before the program
    // read its ESC may still land, at most one.
    static void ExpectNoMoreClicks(XTargetWindow& target) {
        int late = 0;
        while (NextPress(target, 1500ms)) ASSERT_LE(++late, 1);
    }

    unsigned HeldButtons() { return x11test::HeldButtons(m_display); }

    // Whether a window manager has put the window into a frame of its own.
    bool IsFramed(unsigned long window) {
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, window, &root, &parent, &children, &count)) return false;
        if (children != nullptr) XFree(children);
        return parent != root;
    }

    // Whether another client holds ESC with these modifiers: our grab of it is refused.
    bool EscHeldWith(unsigned modifiers) {
        static int s_error;
        s_error = 0;
        XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent* error) {
            s_error = error->error_code;
            return 0;
        });
        const KeyCode code = XKeysymToKeycode(m_display, XK_Escape);
        const Window root = DefaultRootWindow(m_display);
        XGrabKey(m_display, code, modifiers, root, False, GrabModeAsync, GrabModeAsync);
        XSync(m_display, False);
        if (s_error == 0) XUngrabKey(m_display, code, modifiers, root);
        XSync(m_display, False);
        XSetErrorHandler(previous);
        return s_error == BadAccess;
    }

    fs::path m_dir;
    std::unique_ptr<XvfbServer> m_xvfb;
    Display* m_display = nullptr;
    std::vector<std::unique_ptr<ChildProcess>> m_others;
    std::vector<std::unique_ptr<XTargetWindow>> m_targets;
    std::unique_ptr<ProgramWindow> m_program;
};

TEST_F(DesktopEndToEndTest, EscStopsARunUnderOpenboxWithItsDefaultConfiguration) {
    // No configuration of the user's: openbox reads the system's, which holds Alt+ESC.
    const fs::path config = m_dir / "config";
    fs::create_directories(config);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    m_others.push_back(
        std::make_unique<ChildProcess>(std::vector<std::string>{"openbox", "--sm-disable"}));
    XTargetWindow& target = AddTarget("Target", "400x1000+0+0");
    // Framed: openbox has made its grabs and serves its windows.
    ASSERT_TRUE(WaitUntil([&] { return IsFramed(target.Id()); }, 20s));
    ASSERT_TRUE(EscHeldWith(Mod1Mask)) << "openbox does not hold Alt+ESC";

    StartProgram();
    EXPECT_TRUE(FindWindow(kBoxCaption).empty()) << "a start-up box came";
    CaptureAt(*m_program, 100, 100);
    CaptureAt(*m_program, 200, 300);
    Key("Return");
    ASSERT_EQ(NextPress(target), (Press{1, 100, 100}));
    ASSERT_EQ(NextPress(target), (Press{1, 200, 300}));

    Focus(target.IdText());
    Key("Escape");
    Key("shift+Escape");
    Key("a");
    for (const auto& line : LinesUntilKey(target, "a")) {
        EXPECT_EQ(line.find("Escape"), std::string::npos) << line;
    }
    ExpectNoMoreClicks(target);
    EXPECT_FALSE(FindWindow(kTitle).empty());
}

// A program that holds ESC itself and hands each press on to the window with the focus: the
// start-up box says ESC is not kept from other programs; ESC still stops a run, and pressed in
// Vantrel's own window it neither closes the window nor does anything else.
TEST_F(DesktopEndToEndTest, EscHeldByAnotherProgramStillStopsAndDoesNotCloseTheWindow) {
    XTargetWindow& holder =
        AddTarget("ESC holder", "50x50+1200+0", {"--hold", "Escape", "--replay"});
    XTargetWindow& target = AddTarget("Target", "400x1000+0+0");
    StartProgram();
    // The box comes once the window is shown.
    std::string box;
    ASSERT_TRUE(WaitUntil([&] { return !(box = FindWindow(kBoxCaption)).empty(); }, 10s))
        << "no start-up box came";
    EXPECT_TRUE(Ok({"xdotool", "windowfocus", "--sync", box, "key", "Return"}));
    EXPECT_TRUE(WaitUntil([&] { return FindWindow(kBoxCaption).empty(); }, 10s));
    Focus(m_program->Id());

    CaptureAt(*m_program, 100, 100);
    Focus(m_program->Id());
    Key("Return");
    ASSERT_EQ(NextPress(target), (Press{1, 100, 100}));
    Focus(m_program->Id());
    Key("Escape");
    EXPECT_TRUE(holder.Output().ReadLineMatching(x11test::StartsWith("key Escape"), 10s));
    ExpectNoMoreClicks(target);
    ASSERT_FALSE(FindWindow(kTitle).empty()) << "ESC closed the window";
    EXPECT_FALSE(m_program->Process().Wait(0ms)) << "the program ended";

    // Still there and working: a new run, stopped from another program's window.
    Focus(m_program->Id());
    Key("Return");
    ASSERT_EQ(NextPress(target), (Press{1, 100, 100}));
    Focus(target.IdText());
    Key("Escape");
    ExpectNoMoreClicks(target);
}

// Each death is in the middle of a run clicking every millisecond. A button the program had
// pressed and not released would stay held in the server until the next click anywhere.
TEST_F(DesktopEndToEndTest, DeathsDuringAFastRunLeaveNoButtonHeld) {
    constexpr int kDeaths = 100;
    const int signals[] = {SIGTERM, SIGINT, SIGHUP, SIGKILL};
    XTargetWindow& target = AddTarget("Target", "400x1000+0+0");
    int tried = 0;
    int held = 0;
    for (int i = 0; i < kDeaths; ++i) {
        const int signal = signals[i % 4];
        SCOPED_TRACE("death " + std::to_string(i + 1) + " by signal " + std::to_string(signal));
        StartProgram();
        // Not where the last run left the pointer: a move there would never be seen to happen.
        CaptureAt(*m_program, i % 2 == 0 ? 200 : 250, 300);
        TypeInto(*m_program, kInterval, "1");
        Focus(m_program->Id());
        Key("Return");
        for (int click = 0; click < 5; ++click) ASSERT_TRUE(NextPress(target));

        ASSERT_EQ(kill(m_program->Process().Pid(), signal), 0);
        const std::optional<int> status = m_program->Process().Wait(10s);
        ASSERT_TRUE(status) << "the program did not end";
        // Killed by the signal it is -1; the others it serves and exits with 128 + its number.
        EXPECT_EQ(*status, signal == SIGKILL ? -1 : 128 + signal);
        ++tried;
        if (HeldButtons() != 0) {
            ++held;
            ADD_FAILURE() << "a button is held after death " << tried;
            ASSERT_TRUE(Ok({"xdotool", "mouseup", "1"}));
        }
        m_program.reset();
    }
    RecordProperty("deaths", tried);
    std::printf("%d deaths at 1 ms (SIGTERM, SIGINT, SIGHUP, SIGKILL in turn), %d left a button "
                "held\n",
                tried, held);
    EXPECT_EQ(tried, kDeaths);
}

// A point file written elsewhere, with points far off this screen: they are clicked at the
// nearest edge, not where their coordinates wrap to (66536 is 1000 modulo 65536).
TEST_F(DesktopEndToEndTest, LoadedPointsOffTheScreenAreClickedAtItsEdge) {
    XTargetWindow& left = AddTarget("Left", "400x1000+0+0");
    XTargetWindow& edge = AddTarget("Edge", "100x1024+1180+0");
    const std::int32_t points[][2] = {{66536, 65636}, {2147483647, 100}};
    std::string image(8000, '\0');
    for (std::size_t i = 0; i < 2; ++i) {
        for (std::size_t k = 0; k < 2; ++k) {
            const auto bits = static_cast<std::uint32_t>(points[i][k]);
            for (std::size_t b = 0; b < 4; ++b) image[8 * i + 4 * k + b] = char(bits >> (8 * b));
        }
    }
    const std::string path = (m_dir / "far.XYF").string();
    std::ofstream(path, std::ios::binary) << image;

    StartProgram();
    ClickControl(*m_program, kLoad);
    std::string dialog;
    ASSERT_TRUE(WaitUntil([&] { return !(dialog = FindWindow("Open file")).empty(); }, 10s));
    Focus(dialog);
    ASSERT_TRUE(Ok({"xdotool", "type", path}));
    Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return FindWindow("Open file").empty(); }, 10s));

    std::optional<Press> first;
    for (int attempt = 0; attempt < 5 && !first; ++attempt) {
        ClickControl(*m_program, kStart);
        first = NextPress(edge, 2s);
    }
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (Press{1, 1279, 1023}));
    EXPECT_EQ(NextPress(edge), (Press{1, 1279, 100}));
    Focus(m_program->Id());
    Key("Escape");
    EXPECT_FALSE(NextPress(left, 1000ms)) << "a click landed left of the screen";
}

}  // namespace
