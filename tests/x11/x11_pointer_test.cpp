// The X11 pointer and buttons against a private Xvfb: clicks made through DesktopInput must
// arrive, at exact root coordinates and in order, in another program's window (vantrel_xtarget),
// the pointer position must agree with what xdotool sets and reads, and points off the screen
// go to its edge.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "desktop_input.h"
#include "x11_fixture.h"

void PrintTo(const ScreenPoint& point, std::ostream* out) {
    *out << "(" << point.x << "," << point.y << ")";
}

namespace {

using namespace std::chrono_literals;
using x11test::RunCommand;
using x11test::XTargetWindow;
using x11test::XvfbServer;

// The target window covers x 100..399, y 50..249 of screen 0.
constexpr char kTargetGeometry[] = "300x200+100+50";

class PointerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A second screen, to see the pointer leave the one the points belong to.
        s_xvfb =
            std::make_unique<XvfbServer>(std::vector<std::string>{"-screen", "1", "640x480x24"});
        ASSERT_TRUE(s_xvfb->Running());
        setenv("DISPLAY", s_xvfb->Name().c_str(), 1);
    }
    static void TearDownTestSuite() { s_xvfb.reset(); }

    void SetUp() override {
        ASSERT_TRUE(s_xvfb->Running());
        std::string error;
        m_input = CreateDesktopInput(&error);
        ASSERT_NE(m_input, nullptr) << error;
    }

    static std::unique_ptr<XvfbServer> s_xvfb;
    std::unique_ptr<DesktopInput> m_input;
};

std::unique_ptr<XvfbServer> PointerTest::s_xvfb;

std::string Line(const char* kind, int button, ScreenPoint at) {
    return std::string(kind) + " " + std::to_string(button) + " " + std::to_string(at.x) + " " +
           std::to_string(at.y);
}

TEST_F(PointerTest, ClicksLandAtExactPointsInAnotherProgramsWindow) {
    XTargetWindow target(VANTREL_XTARGET_PATH, "pointer target", kTargetGeometry);
    ASSERT_TRUE(target.Ready());

    struct Click {
        ScreenPoint at;
        MouseButton button;
    };
    // Outside first: it must reach no one, so the target's first line is the second click.
    const std::vector<Click> clicks = {
        {{20, 20}, MouseButton::Left},    {{150, 80}, MouseButton::Left},
        {{399, 249}, MouseButton::Right}, {{100, 50}, MouseButton::Left},
        {{250, 120}, MouseButton::Right},
    };
    std::vector<std::string> expected;
    for (const Click& click : clicks) {
        m_input->Click(click.at.x, click.at.y, click.button);
        if (click.at.x < 100) continue;
        const int number = click.button == MouseButton::Left ? 1 : 3;
        expected.push_back(Line("press", number, click.at));
        expected.push_back(Line("release", number, click.at));
    }

    std::vector<std::string> seen;
    while (seen.size() < expected.size()) {
        const std::optional<std::string> line = target.Output().ReadLine(5s);
        if (!line) break;
        seen.push_back(*line);
    }
    EXPECT_EQ(seen, expected);
}

// Where xdotool, another client, finds the pointer.
std::optional<ScreenPoint> PointerSeenByXdotool() {
    const auto location = RunCommand({"xdotool", "getmouselocation", "--shell"}, 10s);
    if (!location || location->status != 0) return std::nullopt;
    ScreenPoint point;
    std::istringstream lines(location->output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("X=", 0) == 0) point.x = std::stoi(line.substr(2));
        if (line.rfind("Y=", 0) == 0) point.y = std::stoi(line.substr(2));
    }
    return point;
}

// Points off the 1280x1024 screen go to its nearest edge; X requests carry 16-bit coordinates,
// which would wrap them onto the screen elsewhere (66536 would land on 1000).
TEST_F(PointerTest, PointsOffTheScreenGoToItsNearestEdge) {
    struct Case {
        ScreenPoint asked;
        ScreenPoint reached;
    };
    const Case cases[] = {
        {{66536, 65636}, {1279, 1023}},
        {{2147483647, -5}, {1279, 0}},
        {{-2147483647 - 1, 500}, {0, 500}},
        {{640, 2147483647}, {640, 1023}},
        {{-1, -1}, {0, 0}},
        {{1280, 1024}, {1279, 1023}},
        {{65535, 100}, {1279, 100}},
        {{1279, 1023}, {1279, 1023}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.asked));
        m_input->SetCursorPos(640, 512);
        m_input->SetCursorPos(c.asked.x, c.asked.y);
        EXPECT_EQ(PointerSeenByXdotool(), c.reached);
    }

    // A click there lands on the edge too.
    XTargetWindow corner(VANTREL_XTARGET_PATH, "corner target", "100x100+1180+924");
    ASSERT_TRUE(corner.Ready());
    m_input->Click(66536, 65636, MouseButton::Left);
    EXPECT_EQ(corner.Output().ReadLine(5s), "press 1 1279 1023");
    EXPECT_EQ(corner.Output().ReadLine(5s), "release 1 1279 1023");
}

TEST_F(PointerTest, CursorReadAndMoveAgreeWithXdotool) {
    struct Case {
        ScreenPoint setByXdotool;
        ScreenPoint movedTo;
    };
    const Case cases[] = {
        {{321, 234}, {17, 940}},
        {{0, 0}, {1279, 1023}},
        {{1279, 1023}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.setByXdotool));
        const auto moved = RunCommand({"xdotool", "mousemove", std::to_string(c.setByXdotool.x),
                                       std::to_string(c.setByXdotool.y)},
                                      10s);
        ASSERT_TRUE(moved && moved->status == 0);
        EXPECT_EQ(m_input->GetCursorPos(), c.setByXdotool);

        m_input->SetCursorPos(c.movedTo.x, c.movedTo.y);
        const auto location = RunCommand({"xdotool", "getmouselocation", "--shell"}, 10s);
        ASSERT_TRUE(location && location->status == 0);
        EXPECT_NE(location->output.find("X=" + std::to_string(c.movedTo.x) + "\n"),
                  std::string::npos)
            << location->output;
        EXPECT_NE(location->output.find("Y=" + std::to_string(c.movedTo.y) + "\n"),
                  std::string::npos)
            << location->output;
    }
}

TEST_F(PointerTest, CursorOnAnotherScreenCannotBeRead) {
    const auto away = RunCommand({"xdotool", "mousemove", "--screen", "1", "10", "10"}, 10s);
    ASSERT_TRUE(away && away->status == 0);
    EXPECT_EQ(m_input->GetCursorPos(), std::nullopt);

    const auto back = RunCommand({"xdotool", "mousemove", "--screen", "0", "12", "34"}, 10s);
    ASSERT_TRUE(back && back->status == 0);
    EXPECT_EQ(m_input->GetCursorPos(), (ScreenPoint{12, 34}));
}

TEST(PointerWithoutXtest, CreationFailsWithAClearMessage) {
    XvfbServer xvfb({"-extension", "XTEST"});
    ASSERT_TRUE(xvfb.Running());
    setenv("DISPLAY", xvfb.Name().c_str(), 1);

    std::string error;
    EXPECT_EQ(CreateDesktopInput(&error), nullptr);
    EXPECT_NE(error.find("XTEST"), std::string::npos) << error;
    EXPECT_NE(error.find(xvfb.Name()), std::string::npos) << error;
}

}  // namespace
