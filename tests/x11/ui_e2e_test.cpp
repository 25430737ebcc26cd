// The whole program as a user meets it: vantrel on a private Xvfb beside
// another program's window (vantrel_xtarget), driven with xdotool, on a bare
// server and under openbox. The target reports every button and key it
// receives, so the clicks are seen where they land and the withheld keys are
// seen not to arrive.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "program_window.h"
#include "x11_fixture.h"

namespace {

using namespace std::chrono_literals;
using x11test::ChildProcess;
using x11test::ClickControl;
using x11test::ControlRect;
using x11test::Desktop;
using x11test::DuRect;
using x11test::FindWindow;
using x11test::Focus;
using x11test::Key;
using x11test::Ok;
using x11test::OpenboxWm;
using x11test::Press;
using x11test::ProgramWindow;
using x11test::StackingOrder;
using x11test::StartsWith;
using x11test::TypeInto;
using x11test::WaitUntil;
using x11test::XTargetWindow;
using x11test::XvfbServer;
namespace fs = std::filesystem;

constexpr char kTitle[] = "Vantrel Ver 1.0";
// The controls the tests click.
const DuRect kStart = ControlRect(IDOK), kSave = ControlRect(IDC_SAVE),
             kLoad = ControlRect(IDC_LOAD);
const DuRect kInterval = ControlRect(IDC_INTERVAL), kStopClicks = ControlRect(IDC_STOP_CLICKS);

class EndToEndTest : public ::testing::TestWithParam<Desktop> {
protected:
    void SetUp() override {
        m_xvfb = std::make_unique<XvfbServer>();
        ASSERT_TRUE(m_xvfb->Running());
        setenv("DISPLAY", m_xvfb->Name().c_str(), 1);
        m_wm = x11test::StartDesktop(GetParam());
        if (HasFailure()) return;
        // The target fills the left of the screen; the window opens centred.
        m_target = std::make_unique<XTargetWindow>(VANTREL_XTARGET_PATH, "Target", "400x1000+0+0");
        ASSERT_TRUE(m_target->Ready());
        m_program = std::make_unique<ProgramWindow>(VANTREL_PROGRAM_PATH, kTitle);
        ASSERT_TRUE(m_program->Ready());
        m_window = m_program->Id();
        m_dir = fs::temp_directory_path() / ("vantrel-e2e-" + std::to_string(getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        m_program.reset();
        m_target.reset();
        m_wm.reset();
        m_xvfb.reset();
        fs::remove_all(m_dir);
    }

    // Whether the focused box holds `text`: selected and copied, as a user
    // would, then read from the clipboard once the copy has reached it.
    bool FocusedBoxHolds(const std::string& text, std::string* seen) {
        Key("ctrl+a");
        Key("ctrl+c");
        // The copied text ends in no newline: one is added for the line reader.
        return WaitUntil(
            [&] {
                *seen = x11test::Output({"sh", "-c", "xclip -o -selection clipboard && echo"});
                return *seen == text + "\n";
            },
            10s);
    }

    // The next button press the target reports, skipping its releases and keys.
    std::optional<Press> NextPress(std::chrono::milliseconds timeout = 10s) {
        const auto deadline = x11test::Clock::now() + timeout;
        for (;;) {
            auto line = m_target->Output().ReadLine(x11test::Remaining(deadline));
            if (!line) return std::nullopt;
            int button, x, y;
            if (std::sscanf(line->c_str(), "press %d %d %d", &button, &x, &y) == 3) {
                return Press{button, x, y};
            }
        }
    }

    // Starts a run with `start` (a key or a click) and returns its first
    // click. Right after a modal box or dialog closes the window may not take
    // input yet, so the start is repeated until a click comes; once a run is
    // going, Start is disabled and a repeat does nothing.
    std::optional<Press> StartRun(const std::function<void()>& start) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            start();
            if (auto press = NextPress(2s)) return press;
        }
        return std::nullopt;
    }

    // Everything the target reports until the key `marker` arrives there.
    std::vector<std::string> LinesUntilKey(const std::string& marker) {
        std::vector<std::string> lines;
        const auto found = m_target->Output().ReadLineMatching(
            [&](const std::string& line) { return line == "key " + marker; }, 10s, {}, &lines);
        EXPECT_TRUE(found) << "the target never got " << marker;
        return lines;
    }

    static bool HasPress(const std::vector<std::string>& lines) {
        for (const auto& line : lines) {
            if (line.rfind("press ", 0) == 0) return true;
        }
        return false;
    }

    void CaptureAt(int x, int y) { x11test::CaptureAt(*m_program, x, y); }

    std::unique_ptr<XvfbServer> m_xvfb;
    std::unique_ptr<OpenboxWm> m_wm;
    std::unique_ptr<XTargetWindow> m_target;
    std::unique_ptr<ProgramWindow> m_program;
    std::string m_window;
    fs::path m_dir;
};

TEST_P(EndToEndTest, ClicksTheCapturedPointsInOrderUntilEscWhichTheTargetNeverSees) {
    CaptureAt(100, 100);
    CaptureAt(200, 300);
    CaptureAt(50, 600);
    const std::string shot = std::string(VANTREL_SCREENSHOT_DIR) + "/main-window.png";
    EXPECT_TRUE(Ok({"import", "-window", m_window, shot}));

    Key("Return");
    const Press expected[] = {{1, 100, 100}, {1, 200, 300}, {1, 50, 600}, {1, 100, 100}};
    for (const Press& p : expected) {
        const auto press = NextPress();
        ASSERT_TRUE(press);
        EXPECT_EQ(*press, p);
    }

    Focus(m_target->IdText());
    Key("Escape");
    Key("shift+Escape");
    Key("a");
    const auto beforeMarker = LinesUntilKey("a");
    for (const auto& line : beforeMarker) {
        EXPECT_EQ(line.find("Escape"), std::string::npos) << line;
    }
    // Stopped: nothing is clicked for several periods. A tick that was due
    // before the program read its ESC may still land, at most one.
    int late = 0;
    while (NextPress(1500ms)) ASSERT_LE(++late, 1);

    // Start again: a fresh run begins at the first point.
    Focus(m_window);
    const auto first = StartRun([&] { Key("Return"); });
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (Press{1, 100, 100}));
    Key("Escape");
}

TEST_P(EndToEndTest, PausePausesAndStartResumesAtTheSamePoint) {
    CaptureAt(100, 100);
    CaptureAt(200, 300);
    CaptureAt(50, 600);
    Key("Return");
    ASSERT_TRUE(NextPress());
    ASSERT_TRUE(NextPress());
    Focus(m_target->IdText());
    Key("Pause");
    // The pause box, captioned with the program's name.
    std::string box;
    ASSERT_TRUE(WaitUntil([&] { return !(box = FindWindow("vantrel")).empty(); }, 10s));
    Focus(m_target->IdText());  // the box took the focus
    Key("a");
    std::vector<std::string> lines = LinesUntilKey("a");
    Press last{0, 0, 0};
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("Pause"), std::string::npos) << line;
        std::sscanf(line.c_str(), "press %d %d %d", &last.button, &last.x, &last.y);
    }
    if (last.button == 0) last = {1, 200, 300};  // no tick came between
    Focus(box);
    Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return FindWindow("vantrel").empty(); }, 10s));
    // A tick that was due before the program read its Pause may land late.
    while (auto late = NextPress(1000ms)) last = *late;

    Focus(m_window);
    const auto resumed = StartRun([&] { Key("Return"); });
    ASSERT_TRUE(resumed);
    EXPECT_EQ(*resumed, last);
    Key("Escape");
}

TEST_P(EndToEndTest, ClickLimitMakesExactlyThatManyClicks) {
    CaptureAt(120, 130);
    TypeInto(*m_program, kInterval, "50");
    TypeInto(*m_program, kStopClicks, "3");
    Focus(m_window);
    Key("Return");
    for (int i = 0; i < 3; ++i) {
        const auto press = NextPress();
        ASSERT_TRUE(press);
        EXPECT_EQ(*press, (Press{1, 120, 130}));
    }
    const auto extra = m_target->Output().ReadLineMatching(StartsWith("press "), 1000ms);
    EXPECT_FALSE(extra) << *extra;
}

// The run ends with the click that reaches the limit: with a long interval,
// Start works again at once instead of a period later.
TEST_P(EndToEndTest, TheRunEndsWithTheClickThatReachesTheLimit) {
    CaptureAt(120, 130);
    TypeInto(*m_program, kInterval, "60000");
    TypeInto(*m_program, kStopClicks, "1");
    Focus(m_window);
    const auto first = StartRun([&] { Key("Return"); });
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (Press{1, 120, 130}));
    // A window manager gives the clicked target the focus.
    Focus(m_window);
    Key("Return");
    const auto again = NextPress();
    ASSERT_TRUE(again) << "the ended run still held Start";
    EXPECT_EQ(*again, (Press{1, 120, 130}));
}

// Typing a new interval over the old one passes through an empty box: that is
// not told while the user types, only once the focus leaves the box.
TEST_P(EndToEndTest, TypingIntoASettingBoxIsNotInterrupted) {
    const std::string caption = fs::path(VANTREL_PROGRAM_PATH).stem().string();
    ClickControl(*m_program, kInterval);
    Key("ctrl+a");
    Key("BackSpace");
    ASSERT_TRUE(Ok({"xdotool", "type", "250"}));
    std::string seen;
    EXPECT_TRUE(FocusedBoxHolds("250", &seen)) << seen;
    EXPECT_TRUE(FindWindow(caption).empty()) << "a box came up while typing";

    // Left empty: told when the focus moves on, and the box gets it back.
    Key("BackSpace");
    EXPECT_TRUE(FindWindow(caption).empty());
    Key("Tab");
    std::string box;
    ASSERT_TRUE(WaitUntil([&] { return !(box = FindWindow(caption)).empty(); }, 10s));
    Focus(box);
    Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return FindWindow(caption).empty(); }, 10s));
    Focus(m_window);
    ASSERT_TRUE(Ok({"xdotool", "type", "300"}));
    EXPECT_TRUE(FocusedBoxHolds("300", &seen)) << seen;
}

TEST_P(EndToEndTest, SaveWritesAnEightThousandByteFileThatLoadBringsBack) {
    CaptureAt(111, 222);
    CaptureAt(333, 444);
    const std::string path = (m_dir / "points.XYF").string();

    ClickControl(*m_program, kSave);
    std::string dialog;
    ASSERT_TRUE(WaitUntil([&] { return !(dialog = FindWindow("Save to File")).empty(); }, 10s));
    Focus(dialog);
    ASSERT_TRUE(Ok({"xdotool", "type", path}));
    Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(path) && fs::file_size(path) == 8000; }, 10s));

    Focus(m_window);
    Key("Delete");
    ClickControl(*m_program, kLoad);
    ASSERT_TRUE(WaitUntil([&] { return !(dialog = FindWindow("Open file")).empty(); }, 10s));
    Focus(dialog);
    ASSERT_TRUE(Ok({"xdotool", "type", path}));
    Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return FindWindow("Open file").empty(); }, 10s));

    const auto first = StartRun([&] { ClickControl(*m_program, kStart); });
    const auto second = NextPress();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, (Press{1, 111, 222}));
    EXPECT_EQ(*second, (Press{1, 333, 444}));
    Key("Escape");
}

INSTANTIATE_TEST_SUITE_P(, EndToEndTest, ::testing::Values(Desktop::Bare, Desktop::Openbox),
                         x11test::DesktopName);

// A second copy started while the first runs: the first holds the global keys, so the second
// says so in a box at start-up. Both main windows are always on top; the box must not open
// behind the first copy's window, where nobody would see it. openbox does the stacking.
TEST(SecondCopy, ItsStartUpBoxOpensAboveTheFirstCopysWindow) {
    XvfbServer xvfb;
    ASSERT_TRUE(xvfb.Running());
    setenv("DISPLAY", xvfb.Name().c_str(), 1);
    OpenboxWm wm;
    ASSERT_TRUE(wm.Running());
    ProgramWindow first(VANTREL_PROGRAM_PATH, kTitle);
    ASSERT_TRUE(first.Ready());
    ASSERT_TRUE(FindWindow("vantrel").empty()) << "the first copy got its keys";

    ChildProcess second({VANTREL_PROGRAM_PATH});
    std::string box;
    ASSERT_TRUE(WaitUntil([&] { return !(box = FindWindow("vantrel")).empty(); }, 20s));
    const unsigned long boxId = std::stoul(box), firstId = std::stoul(first.Id());
    // Bottom to top; the window manager may list the box before it has placed it.
    const auto boxAboveFirst = [&] {
        const std::vector<unsigned long> order = StackingOrder();
        const auto boxAt = std::find(order.begin(), order.end(), boxId);
        const auto firstAt = std::find(order.begin(), order.end(), firstId);
        return boxAt != order.end() && firstAt != order.end() && boxAt > firstAt;
    };
    EXPECT_TRUE(WaitUntil(boxAboveFirst, 10s))
        << "the box is stacked beneath the first copy's window";

    ASSERT_TRUE(x11test::Activate(box));
    ASSERT_TRUE(Ok({"xdotool", "key", "Return"}));
    EXPECT_TRUE(WaitUntil([&] { return FindWindow("vantrel").empty(); }, 20s));
}

}  // namespace
