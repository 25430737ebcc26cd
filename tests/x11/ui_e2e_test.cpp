// The whole program as a user meets it, beyond the main window's cases of
// tests/e2e: typing into a setting box, and a second copy started beside the
// first. vantrel on a private Xvfb beside another program's window
// (vantrel_xtarget), driven with xdotool, on a bare server and under openbox.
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
using x11test::ProgramWindow;
using x11test::StackingOrder;
using x11test::WaitUntil;
using x11test::XTargetWindow;
using x11test::XvfbServer;
namespace fs = std::filesystem;

constexpr char kTitle[] = "Vantrel Ver 1.0";
// The box the test types into.
const DuRect kInterval = ControlRect(IDC_INTERVAL);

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
    }
    void TearDown() override {
        m_program.reset();
        m_target.reset();
        m_wm.reset();
        m_xvfb.reset();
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

    std::unique_ptr<XvfbServer> m_xvfb;
    std::unique_ptr<OpenboxWm> m_wm;
    std::unique_ptr<XTargetWindow> m_target;
    std::unique_ptr<ProgramWindow> m_program;
    std::string m_window;
};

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
