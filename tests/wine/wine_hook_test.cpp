// The Windows pointer, buttons and keyboard hook for real under Wine: our input backend runs
// in a program of its own (input_host.cpp) beside our Win32 target window (wtarget.cpp).
// Clicks land in the target at their screen points; ESC and Pause typed on the X display while
// the target has the focus are withheld from it and reach the window titled "Vantrel Ver 1.0"
// as posted messages, also while that window's handler shows a modal box.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "wine_fixture.h"

namespace {

using namespace winetest;

std::string Target() {
    return Program("VANTREL_WTARGET");
}
std::string Host() {
    return Program("VANTREL_WINPUT_HOST");
}

const auto IsHookLine = StartsWith("hook ");
const auto IsMessageLine = StartsWith("message ");

// vantrel_winput_host.exe under Wine: the input backend driven by commands on its stdin.
class InputHost {
public:
    // Ready once its window is on the X display, where the window manager, which gives new
    // windows the focus, has taken it in.
    explicit InputHost(const std::vector<std::string>& options = {})
        : m_process(Argv(options), /*pipeInput=*/true) {
        std::vector<std::string> before;
        if (!m_process.ReadLineMatching(StartsWith("ready "), 30s, {}, &before)) return;
        m_failures = before;
        std::string title = "Vantrel Ver 1.0";
        const auto given = std::find(options.begin(), options.end(), "--window-title");
        if (given != options.end() && given + 1 != options.end()) title = *(given + 1);
        m_ready = !WaitForWindow(title).empty();
    }

    bool Ready() const { return m_ready; }
    // What the host reported before it was ready: the keys the hook could not take.
    const std::vector<std::string>& Failures() const { return m_failures; }

    // Carries out one command; the lines it reported on the way (hook and message lines that
    // came meanwhile included) go to *seen.
    bool Command(const std::string& command, std::vector<std::string>* seen = nullptr) {
        if (!m_process.WriteLine(command)) return false;
        return m_process
            .ReadLineMatching([&](const std::string& l) { return l == "done " + command; }, 20s, {},
                              seen)
            .has_value();
    }

    std::optional<std::string> Position() {
        std::vector<std::string> seen;
        if (!Command("pos", &seen)) return std::nullopt;
        for (const std::string& line : seen) {
            if (StartsWith("pos ")(line)) return line.substr(4);
        }
        return std::nullopt;
    }

    // Reads lines until `count` of them satisfy `match`; all lines read go to *seen.
    bool Await(const std::function<bool(const std::string&)>& match, int count,
               std::vector<std::string>* seen) {
        int found = 0;
        while (found < count) {
            const std::optional<std::string> line = m_process.ReadLine(20s);
            if (!line) return false;
            seen->push_back(*line);
            if (match(*line)) ++found;
        }
        return true;
    }

private:
    static std::vector<std::string> Argv(const std::vector<std::string>& options) {
        std::vector<std::string> argv = {"wine", Host()};
        argv.insert(argv.end(), options.begin(), options.end());
        return argv;
    }

    ChildProcess m_process;
    bool m_ready = false;
    std::vector<std::string> m_failures;
};

class WineHookTest : public testing::Test {
protected:
    static void SetUpTestSuite() { signal(SIGPIPE, SIG_IGN); }

    void SetUp() override {
        ASSERT_NE(Target(), "");
        ASSERT_NE(Host(), "");
    }

    // Types `keys` (xdotool key names) on the X display.
    static void Type(const std::vector<std::string>& keys) {
        std::vector<std::string> args = {"key"};
        args.insert(args.end(), keys.begin(), keys.end());
        const auto done = Xdotool(args);
        ASSERT_TRUE(done && done->status == 0);
    }

    // The virtual keys the target received, up to and including the first press of `last`.
    static std::vector<std::string> KeysUntil(WineTarget& target, int last) {
        std::vector<std::string> skipped;
        const std::string until = "key " + std::to_string(last);
        const auto found = target.Output().ReadLineMatching(
            [&](const std::string& l) { return l == until; }, 20s, {}, &skipped);
        std::vector<std::string> keys;
        std::copy_if(skipped.begin(), skipped.end(), std::back_inserter(keys), StartsWith("key"));
        if (found) keys.push_back(*found);
        return keys;
    }
};

TEST_F(WineHookTest, ClicksLandInTheTargetAtTheirScreenPoints) {
    const Rect rect{100, 150, 300, 200};
    WineTarget target(Target(), "wine hook clicks", rect);
    ASSERT_TRUE(target.Ready());
    InputHost host;
    ASSERT_TRUE(host.Ready());

    const struct {
        int x, y;
        const char* button;
        int number;  // the target's: 1 left, 3 right
    } clicks[] = {
        {100, 150, "left", 1},   // the first pixel of the target
        {399, 349, "right", 3},  // the last one
        {250, 200, "left", 1},
        {101, 348, "left", 1},
    };
    // Round and round, as a run clicks: the points come one after another.
    for (int round = 0; round < 10; ++round) {
        for (const auto& c : clicks) {
            const std::string at = std::to_string(c.x) + " " + std::to_string(c.y);
            SCOPED_TRACE(at);
            ASSERT_TRUE(host.Command("click " + at + " " + c.button));
            const std::string number = std::to_string(c.number);
            ASSERT_EQ(target.Output().ReadLine(10s), "press " + number + " " + at);
            ASSERT_EQ(target.Output().ReadLine(10s), "release " + number + " " + at);
        }
    }
}

TEST_F(WineHookTest, ThePointerIsPutWhereItIsToldAndKeptOnTheScreen) {
    const auto geometry = Xdotool({"getdisplaygeometry"});
    ASSERT_TRUE(geometry && geometry->status == 0);
    int width = 0;
    int height = 0;
    ASSERT_EQ(std::sscanf(geometry->output.c_str(), "%d %d", &width, &height), 2);
    // The target fills the bottom right corner of the screen.
    WineTarget target(Target(), "wine hook corner", {width - 100, height - 100, 100, 100});
    ASSERT_TRUE(target.Ready());
    InputHost host;
    ASSERT_TRUE(host.Ready());

    const std::string corner = std::to_string(width - 1) + " " + std::to_string(height - 1);
    const struct {
        std::string to;
        std::string placed;
    } moves[] = {
        {"250 200", "250 200"},
        {"-40 -30", "0 0"},
        {"0 0", "0 0"},
        {std::to_string(width + 500) + " " + std::to_string(height + 500), corner},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.to);
        ASSERT_TRUE(host.Command("move " + m.to));
        // Wine may report the previous point for a moment.
        std::optional<std::string> position;
        EXPECT_TRUE(WaitUntil([&] { return (position = host.Position()) == m.placed; }, 10s))
            << position.value_or("none");
    }
    // A click beyond the screen lands on its nearest point.
    ASSERT_TRUE(host.Command("click " + std::to_string(width + 500) + " " +
                             std::to_string(height + 20) + " right"));
    // The moves took the pointer out of the target and back: its leave and enter lines may come
    // before the press (Wine notices a leave on a timer of its own), and nothing else may.
    std::vector<std::string> before;
    EXPECT_EQ(target.Output().ReadLineMatching(StartsWith("press "), 10s, {}, &before),
              "press 3 " + corner);
    for (const std::string& line : before) {
        EXPECT_TRUE(line == "leave" || StartsWith("enter ")(line)) << line;
    }
    EXPECT_EQ(target.Output().ReadLine(10s), "release 3 " + corner);
}

// Each press and each release of ESC, with or without modifiers, is one stop message with
// wParam 1 and lParam 1, posted: the hook has returned before the window handles it.
TEST_F(WineHookTest, EscIsWithheldFromTheFocusedTargetAndStopsTheTitledWindow) {
    WineTarget target(Target(), "wine hook esc", {100, 150, 300, 200});
    ASSERT_TRUE(target.Ready());
    InputHost host;
    ASSERT_TRUE(host.Ready());
    EXPECT_EQ(host.Failures(), std::vector<std::string>{});
    ASSERT_TRUE(target.Focus());

    for (const char* key : {"Escape", "shift+Escape", "ctrl+Escape"}) {
        SCOPED_TRACE(key);
        Type({key});
        std::vector<std::string> seen;
        ASSERT_TRUE(host.Await(IsMessageLine, 2, &seen));
        std::vector<std::string> hooks;
        std::copy_if(seen.begin(), seen.end(), std::back_inserter(hooks), StartsWith("hook 27 "));
        ASSERT_EQ(hooks.size(), 2u);
        EXPECT_EQ(hooks[0].substr(0, 25), "hook 27 down result=1 us=");
        EXPECT_EQ(hooks[1].substr(0, 23), "hook 27 up result=1 us=");
        // The press's hook call returned before its message was handled.
        const auto firstHook = std::find(seen.begin(), seen.end(), hooks[0]);
        const auto firstMessage = std::find_if(seen.begin(), seen.end(), IsMessageLine);
        EXPECT_LT(firstHook - seen.begin(), firstMessage - seen.begin());
        for (const std::string& line : seen) {
            if (IsMessageLine(line)) {
                EXPECT_EQ(line, "message stop wparam=1 lparam=1 box=closed");
            }
        }
    }

    // Every other key reaches the target; ESC never did.
    Type({"a"});
    const std::vector<std::string> keys = KeysUntil(target, 65);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back(), "key 65");
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "key 27"), 0);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "keyup 27"), 0);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "key 16"), 1) << "shift passes";
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "key 17"), 1) << "ctrl passes";
}

// The pause handler shows a modal box. The hook keeps returning at once: the release of Pause
// and an ESC typed meanwhile are served inside the box's loop, the pointer goes on clicking,
// and the box closes with Return.
TEST_F(WineHookTest, PauseOpensTheBoxAndTheHookIsServedWhileItIsOpen) {
    WineTarget target(Target(), "wine hook pause", {100, 150, 300, 200});
    ASSERT_TRUE(target.Ready());
    InputHost host;
    ASSERT_TRUE(host.Ready());
    ASSERT_TRUE(target.Focus());

    Type({"Pause"});
    std::vector<std::string> seen;
    ASSERT_TRUE(host.Await(IsMessageLine, 2, &seen));
    const auto at = [&](const std::string& prefix) {
        return std::find_if(seen.begin(), seen.end(), StartsWith(prefix)) - seen.begin();
    };
    const auto size = static_cast<std::ptrdiff_t>(seen.size());
    ASSERT_LT(at("hook 19 down result=1 "), size);
    ASSERT_LT(at("hook 19 up result=1 "), size);
    ASSERT_LT(at("box open"), size);
    // The press's hook call had returned before the handler opened the box: a hook that sends
    // would still be inside its call until the box closed.
    EXPECT_LT(at("hook 19 down"), at("box open"));
    std::vector<std::string> messages;
    std::copy_if(seen.begin(), seen.end(), std::back_inserter(messages), IsMessageLine);
    EXPECT_EQ(messages, (std::vector<std::string>{"message pause wparam=1 lparam=1 box=closed",
                                                  "message pause wparam=1 lparam=1 box=open"}));

    Type({"Escape"});
    seen.clear();
    ASSERT_TRUE(host.Await(IsMessageLine, 2, &seen));
    for (const std::string& line : seen) {
        if (IsMessageLine(line)) {
            EXPECT_EQ(line, "message stop wparam=1 lparam=1 box=open");
        } else if (IsHookLine(line)) {
            EXPECT_NE(line.find(" result=1 "), std::string::npos) << line;
        }
    }

    ASSERT_TRUE(host.Command("click 150 200 left"));
    EXPECT_TRUE(target.Output().ReadLineMatching(StartsWith("release 1 150 200"), 10s));

    const std::string box = WaitForWindow("Input host");
    ASSERT_NE(box, "");
    const auto activated = Xdotool({"windowactivate", box});
    ASSERT_TRUE(activated && activated->status == 0);
    ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == box; }, 20s));
    Type({"Return"});
    seen.clear();
    EXPECT_TRUE(host.Await([](const std::string& l) { return l == "box closed"; }, 1, &seen));
}

TEST_F(WineHookTest, TheWindowIsFoundByItsTitleWhateverTheLetterCase) {
    WineTarget target(Target(), "wine hook case", {100, 150, 300, 200});
    ASSERT_TRUE(target.Ready());
    InputHost host({"--window-title", "Vantrel Ver 1.0", "--hook-title", "vANTREL vER 1.0"});
    ASSERT_TRUE(host.Ready());
    ASSERT_TRUE(target.Focus());
    Type({"Escape"});
    std::vector<std::string> seen;
    ASSERT_TRUE(host.Await(IsMessageLine, 2, &seen));
}

TEST_F(WineHookTest, WithoutATitledWindowTheKeysAreTakenAllTheSame) {
    WineTarget target(Target(), "wine hook untitled", {100, 150, 300, 200});
    ASSERT_TRUE(target.Ready());
    InputHost host({"--hook-title", "Vantrel Ver 1.0 (no such window)"});
    ASSERT_TRUE(host.Ready());
    ASSERT_TRUE(target.Focus());
    Type({"Escape", "Pause", "a"});
    const std::vector<std::string> keys = KeysUntil(target, 65);
    EXPECT_EQ(keys, (std::vector<std::string>{"key 65"}));
    // The hook saw all three; no message came.
    std::vector<std::string> seen;
    ASSERT_TRUE(host.Await(StartsWith("hook 65 up"), 1, &seen));
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), IsMessageLine), 0);
    EXPECT_EQ(std::count_if(
                  seen.begin(), seen.end(),
                  [](const std::string& l) { return l.find(" result=1 ") != std::string::npos; }),
              4);
}

}  // namespace
