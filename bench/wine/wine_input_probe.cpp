// A probe of Wine, linking no program code (bench/wine/README.md): input under Wine as the
// end-to-end tests of the Windows program use it. Clicks made on the X display land in our
// Win32 target at their screen point and do not activate it, keys reach it once the window
// manager has given it the focus, and a message box beside it keeps the focus through clicks
// on the target and closes with Return.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wine_fixture.h"

namespace {

using namespace winetest;

std::string Target() {
    return Program("VANTREL_WTARGET");
}

TEST(WineInput, ClicksLandOnTheTargetAtTheirScreenPointWithoutActivatingIt) {
    ASSERT_NE(Target(), "");
    const Rect rect{100, 150, 300, 200};
    WineTarget target(Target(), "wine input clicks", rect);
    ASSERT_TRUE(target.Ready());
    EXPECT_EQ(target.ClientRect(), rect);

    const struct {
        int x, y;
        int button;  // xdotool's and the target's numbering: 1 left, 2 middle, 3 right
    } clicks[] = {
        {100, 150, 1},  // the first pixel
        {399, 349, 1},  // the last one
        {250, 200, 3},
        {101, 348, 2},
    };
    for (const auto& c : clicks) {
        const std::string at = std::to_string(c.x) + " " + std::to_string(c.y);
        SCOPED_TRACE(at);
        ASSERT_TRUE(Click(c.x, c.y, c.button));
        std::vector<std::string> before;
        const std::string press = "press " + std::to_string(c.button) + " " + at;
        const auto pressed =
            target.Output().ReadLineMatching(StartsWith("press "), 10s, {}, &before);
        ASSERT_TRUE(pressed) << "seen: " << testing::PrintToString(before)
                             << (Session().WindowManagerRunning() ? "" : "; openbox has gone");
        EXPECT_EQ(*pressed, press);
        EXPECT_EQ(target.Output().ReadLine(10s), "release " + std::to_string(c.button) + " " + at);
        // Nothing else came before the press: no focus with the click (and no "enter": the
        // pointer has been in the window since it was ready).
        EXPECT_EQ(before, std::vector<std::string>{});
    }
}

TEST(WineInput, KeysReachTheTargetOnceTheWindowManagerHasGivenItTheFocus) {
    ASSERT_NE(Target(), "");
    WineTarget target(Target(), "wine input keys", {500, 150, 200, 100});
    ASSERT_TRUE(target.Ready());
    ASSERT_TRUE(target.Focus());

    for (const auto& [key, vk] : {std::pair{"Escape", 27}, std::pair{"a", 65}}) {
        SCOPED_TRACE(key);
        const auto done = Xdotool({"key", key});
        ASSERT_TRUE(done && done->status == 0);
        EXPECT_EQ(target.Output().ReadLine(10s), "key " + std::to_string(vk));
        EXPECT_EQ(target.Output().ReadLine(10s), "keyup " + std::to_string(vk));
    }
}

TEST(WineInput, MessageBoxKeepsTheFocusThroughClicksOnTheTargetAndClosesWithReturn) {
    ASSERT_NE(Target(), "");
    WineTarget target(Target(), "wine input box", {100, 500, 200, 100}, {"--box", "Paused"});
    ASSERT_TRUE(target.Ready());
    const std::string box = WaitForWindow("vantrel wtarget box");
    ASSERT_NE(box, "");
    ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == box; }, 20s));

    ASSERT_TRUE(Click(150, 550));
    EXPECT_EQ(target.Output().ReadLine(10s), "press 1 150 550");
    EXPECT_EQ(target.Output().ReadLine(10s), "release 1 150 550");
    EXPECT_EQ(ActiveWindow(), box);

    const auto closed = Xdotool({"key", "Return"});
    ASSERT_TRUE(closed && closed->status == 0);
    EXPECT_TRUE(target.Output().ReadLineMatching(StartsWith("box 1"), 10s));
}

}  // namespace
