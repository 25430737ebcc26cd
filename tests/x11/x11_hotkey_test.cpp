// The global ESC and Pause keys against a private Xvfb. Keys are typed with xdotool while
// another program's window (vantrel_xtarget) has the focus; what reaches that window is read
// from its output, up to a marker key typed last ("a"), which the server delivers after
// everything typed before it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "keyboard_hook.h"
#include "window_lookup.h"
#include "xlib.h"
#include "x11_fixture.h"

namespace {

using namespace std::chrono_literals;
using x11test::ChildProcess;
using x11test::RunCommand;
using x11test::XTargetWindow;
using x11test::XvfbServer;

constexpr unsigned kStop = 0x0401;
constexpr unsigned kPause = 0x0402;
constexpr char kTitle[] = "Vantrel Test Window";

struct Delivery {
    unsigned message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    int nestedDepth;  // how many nested loops of the sink were running
};

void PumpQt() {
    QCoreApplication::processEvents();
}

class HotkeyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_xvfb = std::make_unique<XvfbServer>();
        ASSERT_TRUE(s_xvfb->Running());
        setenv("DISPLAY", s_xvfb->Name().c_str(), 1);
        s_focused = std::make_unique<XTargetWindow>(VANTREL_XTARGET_PATH, "Focused Target",
                                                    "300x200+100+50");
        ASSERT_TRUE(s_focused->Ready());
        const auto focus =
            RunCommand({"xdotool", "windowfocus", "--sync", s_focused->IdText()}, 10s);
        ASSERT_TRUE(focus && focus->status == 0);
    }
    static void TearDownTestSuite() {
        s_focused.reset();
        s_xvfb.reset();
    }

    void SetUp() override { ASSERT_TRUE(s_xvfb->Running() && s_focused->Ready()); }
    void TearDown() override {
        for (KeyboardHook* hook : m_hooks) RemoveKeyboardHook(hook);
    }

    KeyboardHook* Install(const std::string& title, std::vector<HotkeyFailure>* failures) {
        KeyboardHook* hook = InstallKeyboardHook(
            title,
            [this](const std::string&, unsigned message, std::uintptr_t wParam,
                   std::intptr_t lParam) { return Deliver(message, wParam, lParam); },
            failures);
        if (hook != nullptr) m_hooks.push_back(hook);
        return hook;
    }
    KeyboardHook* Install() {
        std::vector<HotkeyFailure> failures;
        KeyboardHook* hook = Install(kTitle, &failures);
        EXPECT_TRUE(failures.empty())
            << failures.front().keyName << ": " << failures.front().reason;
        return hook;
    }

    // Runs xdotool with `args`, then types the marker; returns what the focused window got, the
    // marker's two lines last. The event loop is served all along.
    std::vector<std::string> Type(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        const auto typed = RunCommand(argv, 10s, PumpQt);
        EXPECT_TRUE(typed && typed->status == 0);
        return TypeMarker(PumpQt);
    }
    std::vector<std::string> TypeMarker(const x11test::Pump& pump) {
        const auto marker = RunCommand({"xdotool", "key", "a"}, 10s, pump);
        EXPECT_TRUE(marker && marker->status == 0);
        std::vector<std::string> lines;
        const auto last = s_focused->Output().ReadLineMatching(
            [](const std::string& line) { return line == "keyup a"; }, 10s, pump, &lines);
        EXPECT_TRUE(last) << "the marker never reached the focused window";
        if (last) lines.push_back(*last);
        // What the server sent us before the marker is in our socket by now.
        if (pump) pump();
        return lines;
    }

    bool Deliver(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
        m_deliveries.push_back({message, wParam, lParam, m_depth});
        if (m_nestOnFirst && m_deliveries.size() == 1) {
            QEventLoop loop;
            m_nested = &loop;
            if (m_whileNested) m_whileNested();
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);
            ++m_depth;
            loop.exec();
            --m_depth;
            m_nested = nullptr;
        } else if (m_nested != nullptr && m_deliveries.size() >= 2) {
            m_nested->quit();
        }
        return m_ownWindowTakes;
    }

    std::vector<unsigned> Messages() const {
        std::vector<unsigned> messages;
        for (const Delivery& d : m_deliveries) messages.push_back(d.message);
        return messages;
    }

    static std::unique_ptr<XvfbServer> s_xvfb;
    static std::unique_ptr<XTargetWindow> s_focused;

    std::vector<KeyboardHook*> m_hooks;
    std::vector<Delivery> m_deliveries;
    bool m_ownWindowTakes = true;
    bool m_nestOnFirst = false;
    std::function<void()> m_whileNested;
    QEventLoop* m_nested = nullptr;
    int m_depth = 0;
};

std::unique_ptr<XvfbServer> HotkeyTest::s_xvfb;
std::unique_ptr<XTargetWindow> HotkeyTest::s_focused;

bool Mentions(const std::vector<std::string>& lines, const std::string& keysym) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line == "key " + keysym || line == "keyup " + keysym;
    });
}

struct KeyCase {
    const char* typed;   // for xdotool key
    const char* keysym;  // the key itself
    unsigned message;    // 0: an ordinary key, which must pass
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.typed;
}

class HotkeyKeyTest : public HotkeyTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(HotkeyKeyTest, GlobalKeysAreTakenAndReportedForPressAndRelease) {
    const KeyCase& c = GetParam();
    ASSERT_NE(Install(), nullptr);

    const std::vector<std::string> seen = Type({"key", c.typed});

    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[seen.size() - 2], "key a");
    if (c.message == 0) {
        EXPECT_TRUE(m_deliveries.empty());
        const std::vector<std::string> expected = {
            std::string("key ") + c.keysym, std::string("keyup ") + c.keysym, "key a", "keyup a"};
        EXPECT_EQ(seen, expected);
        return;
    }
    EXPECT_EQ(Messages(), std::vector<unsigned>(2, c.message));
    for (const Delivery& d : m_deliveries) {
        EXPECT_EQ(d.wParam, 1u);
        EXPECT_EQ(d.lParam, 1);
    }
    EXPECT_FALSE(Mentions(seen, c.keysym)) << "the focused window got " << c.keysym;
}

INSTANTIATE_TEST_SUITE_P(Keys, HotkeyKeyTest,
                         ::testing::Values(KeyCase{"Escape", "Escape", kStop},
                                           KeyCase{"shift+Escape", "Escape", kStop},
                                           KeyCase{"ctrl+Escape", "Escape", kStop},
                                           KeyCase{"alt+Escape", "Escape", kStop},
                                           KeyCase{"Pause", "Pause", kPause},
                                           KeyCase{"ctrl+shift+Pause", "Pause", kPause},
                                           KeyCase{"b", "b", 0}, KeyCase{"Return", "Return", 0}));

TEST_F(HotkeyTest, EveryAutoRepeatIsReportedToo) {
    ASSERT_NE(Install(), nullptr);

    const auto down = RunCommand({"xdotool", "keydown", "Escape"}, 10s, PumpQt);
    ASSERT_TRUE(down && down->status == 0);
    // The press and at least one repeat (a release and a press each).
    const bool repeated =
        x11test::WaitUntil([this] { return m_deliveries.size() >= 3; }, 10s, PumpQt);
    const auto up = RunCommand({"xdotool", "keyup", "Escape"}, 10s, PumpQt);
    ASSERT_TRUE(up && up->status == 0);
    const std::vector<std::string> seen = TypeMarker(PumpQt);

    ASSERT_TRUE(repeated) << "no auto-repeat arrived";
    EXPECT_EQ(Messages(), std::vector<unsigned>(m_deliveries.size(), kStop));
    EXPECT_EQ(m_deliveries.size() % 2, 0u) << "every press has its release";
    EXPECT_FALSE(Mentions(seen, "Escape"));
}

// A handler that shows a modal box runs a nested loop while the key is still down; the release
// must be served inside it, whether it comes later or was read along with the press.
enum class ReleaseArrives { WhileTheNestedLoopRuns, WithThePress };

void PrintTo(ReleaseArrives when, std::ostream* out) {
    *out << (when == ReleaseArrives::WithThePress ? "with the press" : "while the loop runs");
}

class HotkeyNestedTest : public HotkeyTest, public ::testing::WithParamInterface<ReleaseArrives> {};

TEST_P(HotkeyNestedTest, KeysAreServedInsideANestedLoop) {
    ASSERT_NE(Install(), nullptr);
    m_nestOnFirst = true;
    std::unique_ptr<ChildProcess> release;

    if (GetParam() == ReleaseArrives::WhileTheNestedLoopRuns) {
        m_whileNested = [&release] {
            release = std::make_unique<ChildProcess>(
                std::vector<std::string>{"xdotool", "keyup", "Pause"});
        };
        const auto down = RunCommand({"xdotool", "keydown", "Pause"}, 10s, PumpQt);
        ASSERT_TRUE(down && down->status == 0);
        EXPECT_TRUE(x11test::WaitUntil([this] { return m_deliveries.size() >= 2; }, 15s, PumpQt));
    } else {
        // Nothing is served until press, release and marker have all gone out.
        const auto typed = RunCommand({"xdotool", "key", "Pause"}, 10s);
        ASSERT_TRUE(typed && typed->status == 0);
        TypeMarker({});
        EXPECT_TRUE(x11test::WaitUntil([this] { return m_deliveries.size() >= 2; }, 15s, PumpQt));
    }

    ASSERT_EQ(Messages(), std::vector<unsigned>(2, kPause));
    EXPECT_EQ(m_deliveries[0].nestedDepth, 0);
    EXPECT_EQ(m_deliveries[1].nestedDepth, 1) << "the release waited for the nested loop to end";
    if (release) {
        EXPECT_EQ(release->Wait(10s, PumpQt), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Release, HotkeyNestedTest,
                         ::testing::Values(ReleaseArrives::WhileTheNestedLoopRuns,
                                           ReleaseArrives::WithThePress));

TEST_F(HotkeyTest, AnotherProgramsWindowIsFoundAfreshByTitleAndGetsAClientMessage) {
    XTargetWindow foreign(VANTREL_XTARGET_PATH, "Foreign Target", "100x100+600+600");
    ASSERT_TRUE(foreign.Ready());
    ASSERT_NE(Install("Renamed Target", nullptr), nullptr);

    // Our own window takes it: nothing goes to the other program.
    Type({"key", "Escape"});
    // None of ours, none of that title: lost, but taken all the same.
    m_ownWindowTakes = false;
    const std::vector<std::string> seen = Type({"key", "Pause"});
    EXPECT_FALSE(Mentions(seen, "Pause"));

    const auto renamed =
        RunCommand({"xdotool", "set_window", "--name", "RENAMED target", foreign.IdText()}, 10s);
    ASSERT_TRUE(renamed && renamed->status == 0);
    Type({"key", "Escape"});
    Type({"key", "Pause"});

    EXPECT_EQ(m_deliveries.size(), 8u);
    std::vector<std::string> received;
    while (received.size() < 4) {
        const auto line = foreign.Output().ReadLine(10s, PumpQt);
        if (!line) break;
        received.push_back(*line);
    }
    const std::vector<std::string> expected = {"client 1025 1 1", "client 1025 1 1",
                                               "client 1026 1 1", "client 1026 1 1"};
    EXPECT_EQ(received, expected);
}

TEST_F(HotkeyTest, TopLevelWindowsAreFoundByTheirWholeTitleInAnyCase) {
    XTargetWindow first(VANTREL_XTARGET_PATH, "Lookup Window", "50x50+700+10");
    XTargetWindow second(VANTREL_XTARGET_PATH, "Lookup Window 2", "50x50+760+10");
    ASSERT_TRUE(first.Ready() && second.Ready());
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);

    struct Case {
        const char* title;
        Window expected;
    };
    const Case cases[] = {
        {"Lookup Window", first.Id()},    {"lOOKUP wINDOW", first.Id()},
        {"Lookup Window 2", second.Id()}, {"Lookup", None},
        {"Lookup Window ", None},         {"", None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindTopLevelWindowByTitle(display, c.title), c.expected) << '"' << c.title << '"';
    }
    XCloseDisplay(display);
}

// Another client holding some combinations of ESC, as window managers do (openbox holds Alt+ESC
// with and without CapsLock and NumLock). Every other combination is still grabbed; the held
// ones, the bare key too, are listened to, so every ESC still stops, exactly once per press and
// release, and none reaches the focused window.
TEST_F(HotkeyTest, CombinationsHeldElsewhereStillStopAndTheRestIsStillTaken) {
    struct Case {
        const char* name;
        std::vector<unsigned> held;  // modifier masks the other client grabs ESC with
        bool bareLost;               // whether ESC is reported (as listened to)
    };
    const unsigned alt = Mod1Mask;
    const Case cases[] = {
        {"Ctrl+ESC", {ControlMask}, false},
        {"Alt+ESC as openbox", {alt, alt | LockMask, alt | Mod2Mask, alt | LockMask | Mod2Mask},
         false},
        {"ESC alone", {0}, true},
        {"ESC with any modifiers", {AnyModifier}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Display* other = XOpenDisplay(nullptr);
        ASSERT_NE(other, nullptr);
        for (unsigned modifiers : c.held) {
            XGrabKey(other, XKeysymToKeycode(other, XK_Escape), modifiers,
                     DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync);
        }
        XSync(other, False);

        std::vector<HotkeyFailure> failures;
        KeyboardHook* hook = Install(kTitle, &failures);
        ASSERT_NE(hook, nullptr);
        if (c.bareLost) {
            ASSERT_EQ(failures.size(), 1u);
            EXPECT_EQ(failures[0].vk, 27u);
            EXPECT_EQ(failures[0].keyName, "ESC");
            EXPECT_EQ(failures[0].reason, "another program already holds this key");
            EXPECT_TRUE(failures[0].listened);
        } else {
            EXPECT_TRUE(failures.empty()) << failures.front().keyName;
        }

        for (const char* typed : {"Escape", "ctrl+Escape", "alt+Escape", "shift+Escape", "Pause"}) {
            SCOPED_TRACE(typed);
            m_deliveries.clear();
            const std::vector<std::string> seen = Type({"key", typed});
            const unsigned message = std::string(typed) == "Pause" ? kPause : kStop;
            EXPECT_EQ(Messages(), std::vector<unsigned>(2, message));
            EXPECT_FALSE(Mentions(seen, "Escape"));
            EXPECT_FALSE(Mentions(seen, "Pause"));
        }
        RemoveKeyboardHook(hook);
        m_hooks.erase(std::find(m_hooks.begin(), m_hooks.end(), hook));
        XCloseDisplay(other);
    }
}

TEST_F(HotkeyTest, ASecondCopyListensToTheKeysTheFirstHolds) {
    ASSERT_NE(Install(), nullptr);
    std::vector<HotkeyFailure> again;
    ASSERT_NE(Install(kTitle, &again), nullptr);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].keyName, "ESC");
    EXPECT_EQ(again[1].vk, 19u);
    EXPECT_EQ(again[1].keyName, "Pause");
    for (const HotkeyFailure& failure : again) {
        EXPECT_EQ(failure.reason, "another program already holds this key");
        EXPECT_TRUE(failure.listened);
    }

    // Each copy hears each press and release once.
    const std::vector<std::string> seen = Type({"key", "Pause"});
    EXPECT_EQ(Messages(), std::vector<unsigned>(4, kPause));
    EXPECT_FALSE(Mentions(seen, "Pause"));
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // CTest lists the cases to register them one by one: no display for that.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
