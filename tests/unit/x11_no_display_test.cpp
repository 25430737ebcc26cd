// The X11 backend where there is no X display to drive: creation fails with a text for the
// user and no crash. Also the title rule by which the global keys find their window, and the
// names of held key combinations.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <string>
#include <vector>

#include "desktop_input.h"
#include "key_combinations.h"
#include "keyboard_hook.h"
#include "window_lookup.h"

namespace {

// A display number nobody serves on this machine.
std::string DeadDisplay() {
    for (int number = 4242;; ++number) {
        struct stat info;
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        if (stat(socket.c_str(), &info) != 0 && stat(lock.c_str(), &info) != 0) {
            return ":" + std::to_string(number);
        }
    }
}

TEST(X11WithoutDisplay, InputAndKeysFailWithTheSameClearText) {
    const std::string dead = DeadDisplay();
    const std::string kNeeds = "Vantrel needs an X11 display (on Wayland, through XWayland).";
    struct Case {
        const char* display;  // null: DISPLAY unset
        std::string expected;
    };
    const Case cases[] = {
        {nullptr, "Cannot open display: DISPLAY is not set. " + kNeeds},
        {"", "Cannot open display: DISPLAY is not set. " + kNeeds},
        {dead.c_str(), "Cannot open display \"" + dead + "\". " + kNeeds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display != nullptr ? c.display : "(unset)");
        if (c.display != nullptr) {
            setenv("DISPLAY", c.display, 1);
        } else {
            unsetenv("DISPLAY");
        }

        std::string error;
        EXPECT_EQ(CreateDesktopInput(&error), nullptr);
        EXPECT_EQ(error, c.expected);

        std::vector<HotkeyFailure> failures;
        EXPECT_EQ(InstallKeyboardHook("Vantrel Ver 1.0", {}, &failures), nullptr);
        ASSERT_EQ(failures.size(), 2u);
        EXPECT_EQ(failures[0].vk, 27u);
        EXPECT_EQ(failures[0].keyName, "ESC");
        EXPECT_EQ(failures[1].vk, 19u);
        EXPECT_EQ(failures[1].keyName, "Pause");
        for (const HotkeyFailure& failure : failures) EXPECT_EQ(failure.reason, c.expected);
    }
}

TEST(X11WindowTitles, WholeTitleMatchesWithLetterCaseNotRegarded) {
    struct Case {
        const char* a;
        const char* b;
        bool match;
    };
    const Case cases[] = {
        {"Vantrel Ver 1.0", "Vantrel Ver 1.0", true},
        {"Vantrel Ver 1.0", "VANTREL ver 1.0", true},
        {"Vantrel Ver 1.0", "Vantrel Ver 1.0 ", false},
        {"Vantrel Ver 1.0", "Vantrel", false},
        {"Vantrel Ver 1.0", "Vantrel Ver 1,0", false},
        {"[x]@`{", "[X]@`{", true},  // only letters fold: '@'/'`' and '['/'{' stay apart
        {"@", "`", false},
        {"[", "{", false},
        {"", "", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TitlesMatch(c.a, c.b), c.match) << '"' << c.a << "\" vs \"" << c.b << '"';
        EXPECT_EQ(TitlesMatch(c.b, c.a), c.match) << '"' << c.b << "\" vs \"" << c.a << '"';
    }
}

// Without a listener, what another client holds is named for the user, each combination once:
// the variants with CapsLock or NumLock that programs grab beside the bare one are left out.
TEST(X11HeldCombinations, AreNamedWithoutTheLockVariants) {
    auto held = [](std::initializer_list<unsigned> masks) {
        ModifierCombinations set;
        for (unsigned mask : masks) set.set(mask);
        return set;
    };
    constexpr unsigned shift = 0x01, lock = 0x02, ctrl = 0x04, alt = 0x08, num = 0x10;
    constexpr unsigned super = 0x40, altGr = 0x80;
    struct Case {
        ModifierCombinations held;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {held({alt, alt | lock, alt | num, alt | lock | num}), {"Alt+ESC"}},
        {held({ctrl | alt, shift | super}), {"Ctrl+Alt+ESC", "Shift+Super+ESC"}},
        {held({alt | num}), {"Alt+NumLock+ESC"}},
        {held({lock, altGr}), {"CapsLock+ESC", "AltGr+ESC"}},
        {held({0}), {}},  // the bare key is reported as the key itself
        {held({}), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HeldCombinationNames(c.held, "ESC"), c.names) << c.held;
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // CTest lists the cases to register them one by one: no display for that.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    QCoreApplication app(argc, argv);  // the key watch is served from an event loop
    return RUN_ALL_TESTS();
}
