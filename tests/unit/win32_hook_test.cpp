// The Windows keyboard hook in one process, without a display (the test runs have none, so
// no top-level window can be made; the hook with ESC and Pause posting to a titled window is
// tested beside a real target in tests/wine). Keys injected with SendInput go through the
// installed hook; a delivery of the caller's is handed the messages from the message loop.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "keyboard_hook.h"

namespace {

constexpr UINT kStop = WM_USER + 1;
constexpr UINT kPause = WM_USER + 2;
constexpr char kTitle[] = "Vantrel hook unit";

struct Received {
    unsigned message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    bool operator==(const Received& o) const {
        return message == o.message && wParam == o.wParam && lParam == o.lParam;
    }
};

void InjectKey(WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
}

// Serves the message loop until `count` messages have arrived or the time is up.
void PumpUntil(std::size_t count, const std::vector<Received>& seen) {
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (seen.size() < count && GetTickCount64() < deadline) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// Each press and release of ESC and Pause is one message with wParam 1 and lParam 1, in the
// order of the keys; other keys bring none.
TEST(HookTest, TheCallersDeliveryGetsEachKeyEventsMessageFromTheLoop) {
    std::vector<Received> delivered;
    KeyboardHook* hook = InstallKeyboardHook(
        kTitle,
        [&](const std::string& title, unsigned message, std::uintptr_t wParam,
            std::intptr_t lParam) {
            EXPECT_EQ(title, kTitle);
            delivered.push_back({message, wParam, lParam});
            return true;
        },
        nullptr);
    ASSERT_NE(hook, nullptr);

    for (WORD vk : {WORD{VK_ESCAPE}, WORD{'A'}, WORD{VK_PAUSE}}) {
        InjectKey(vk, false);
        InjectKey(vk, true);
    }
    PumpUntil(4, delivered);
    RemoveKeyboardHook(hook);
    EXPECT_EQ(delivered, (std::vector<Received>{
                             {kStop, 1, 1}, {kStop, 1, 1}, {kPause, 1, 1}, {kPause, 1, 1}}));
}

TEST(HookTest, ASecondWatchIsRefusedWithBothKeysUntilTheFirstIsRemoved) {
    KeyboardHook* first = InstallKeyboardHook(kTitle, nullptr);
    ASSERT_NE(first, nullptr);
    std::vector<HotkeyFailure> failures;
    EXPECT_EQ(InstallKeyboardHook("Another title", &failures), nullptr);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].vk, 27u);
    EXPECT_EQ(failures[0].keyName, "ESC");
    EXPECT_EQ(failures[1].vk, 19u);
    EXPECT_EQ(failures[1].keyName, "Pause");
    EXPECT_FALSE(failures[0].reason.empty());
    RemoveKeyboardHook(first);

    KeyboardHook* again = InstallKeyboardHook(kTitle, nullptr);
    EXPECT_NE(again, nullptr);
    RemoveKeyboardHook(again);
}

}  // namespace
