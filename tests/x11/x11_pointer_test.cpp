// The X11 pointer and buttons against a private Xvfb: clicks made through DesktopInput must
// arrive, at exact root coordinates and in order, in another program's window (vantrel_xtarget),
// the pointer position must agree with what xdotool sets and reads, and points off the screen
// go to its edge, the edge of the screen as it is now.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "desktop_input.h"
#include "x11_fixture.h"

// After the program's headers: Xlib's macros would clash with their names.
#include <X11/Xlib.h>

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

// A window manager's connection that holds a synchronous grab of the left button on
// `target`: each press there freezes the pointer until it lets the pointer go on.
Display* FreezeOnEachPress(const XTargetWindow& target) {
    Display* manager = XOpenDisplay(nullptr);
    if (manager == nullptr) return nullptr;
    XGrabButton(manager, Button1, AnyModifier, target.Id(), False, ButtonPressMask, GrabModeSync,
                GrabModeAsync, None, None);
    XSync(manager, False);
    return manager;
}

// The next `count` lines the target reports (fewer when it goes quiet for 5 s).
std::vector<std::string> Reports(XTargetWindow& target, std::size_t count) {
    std::vector<std::string> seen;
    while (seen.size() < count) {
        const std::optional<std::string> line = target.Output().ReadLine(5s);
        if (!line) break;
        seen.push_back(*line);
    }
    return seen;
}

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

    EXPECT_EQ(Reports(target, expected.size()), expected);
}

// A window manager that focuses a window on a click holds a synchronous grab of the button on
// it: each press freezes the pointer until the manager lets it go on, which a busy one does
// late. A click made meanwhile must still land at its own point, and the last one's release
// where its press was.
TEST_F(PointerTest, ClicksWhileAnotherClientsGrabFreezesThePointerLandAtTheirPoints) {
    XTargetWindow target(VANTREL_XTARGET_PATH, "grabbed target", kTargetGeometry);
    ASSERT_TRUE(target.Ready());
    Display* manager = FreezeOnEachPress(target);
    ASSERT_NE(manager, nullptr);
    // Lets the frozen pointer go on once the manager has seen the press.
    const auto replayNextPress = [&] {
        const bool pressed = x11test::WaitUntil(
            [&] {
                while (XPending(manager) > 0) {
                    XEvent event;
                    XNextEvent(manager, &event);
                    if (event.type == ButtonPress) return true;
                }
                return false;
            },
            5s);
        XAllowEvents(manager, ReplayPointer, CurrentTime);
        XSync(manager, False);
        return pressed;
    };

    m_input->Click(150, 80, MouseButton::Left);
    ASSERT_TRUE(x11test::WaitUntil([&] { return XPending(manager) > 0; }, 5s));
    // The second click starts while the first press holds the pointer; the manager is busy
    // for a while before it lets go.
    auto second = std::async(std::launch::async, [&] { m_input->Click(250, 120, MouseButton::Left); });
    second.wait_for(200ms);
    EXPECT_TRUE(replayNextPress());
    EXPECT_TRUE(replayNextPress());
    second.wait();

    const std::vector<std::string> seen = Reports(target, 4);
    XCloseDisplay(manager);
    EXPECT_EQ(seen, (std::vector<std::string>{"press 1 150 80", "release 1 150 80",
                                              "press 1 250 120", "release 1 250 120"}));
}

// A run asks before each click whether it would have to wait for a frozen pointer, and serves
// its event loop instead while it would; once the grab lets go, the next click lands at its
// point, and every press has its release where it was made.
TEST_F(PointerTest, AClickWouldWaitWhileTheLastOnesReleaseIsHeldBack) {
    XTargetWindow target(VANTREL_XTARGET_PATH, "grabbed target", kTargetGeometry);
    ASSERT_TRUE(target.Ready());
    Display* manager = FreezeOnEachPress(target);
    ASSERT_NE(manager, nullptr);

    EXPECT_FALSE(m_input->ClickWouldWait());
    m_input->Click(150, 80, MouseButton::Left);
    ASSERT_TRUE(x11test::WaitUntil([&] { return XPending(manager) > 0; }, 5s));
    EXPECT_TRUE(m_input->ClickWouldWait()) << "the frozen pointer went unseen";
    XAllowEvents(manager, ReplayPointer, CurrentTime);
    XSync(manager, False);
    EXPECT_TRUE(x11test::WaitUntil([&] { return !m_input->ClickWouldWait(); }, 5s));
    XUngrabButton(manager, Button1, AnyModifier, target.Id());
    XSync(manager, False);
    m_input->Click(250, 120, MouseButton::Left);

    const std::vector<std::string> seen = Reports(target, 4);
    XCloseDisplay(manager);
    EXPECT_EQ(seen, (std::vector<std::string>{"press 1 150 80", "release 1 150 80",
                                              "press 1 250 120", "release 1 250 120"}));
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

// The screen's size follows the root window's ConfigureNotify, which a click reads from the
// server along with the answer it has waiting there. Xvfb cannot be resized, so the test sends
// the event a resize to 1000x800 would bring.
TEST_F(PointerTest, ClicksAfterTheScreenShrinksGoToItsNewEdge) {
    XTargetWindow corner(VANTREL_XTARGET_PATH, "new corner target", "100x100+950+750");
    ASSERT_TRUE(corner.Ready());
    m_input->Click(960, 760, MouseButton::Left);
    EXPECT_EQ(corner.Output().ReadLine(5s), "press 1 960 760");
    EXPECT_EQ(corner.Output().ReadLine(5s), "release 1 960 760");

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XEvent resized{};
    resized.xconfigure.type = ConfigureNotify;
    resized.xconfigure.event = resized.xconfigure.window = DefaultRootWindow(display);
    resized.xconfigure.width = 1000;
    resized.xconfigure.height = 800;
    XSendEvent(display, DefaultRootWindow(display), False, StructureNotifyMask, &resized);
    XSync(display, False);
    XCloseDisplay(display);

    m_input->Click(1200, 900, MouseButton::Left);
    EXPECT_EQ(corner.Output().ReadLine(5s), "press 1 999 799");
    EXPECT_EQ(corner.Output().ReadLine(5s), "release 1 999 799");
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
