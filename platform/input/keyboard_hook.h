// The desktop-wide ESC and Pause keys, with any modifiers. While the program runs they are taken
// from every other program; each press, release and auto-repeat of them becomes a message (ESC
// 0x0401 stop, Pause 0x0402 pause, wParam 1, lParam 1) for the window whose whole title matches,
// letter case not regarded, looked up afresh for every key event. The messages reach the window
// from the event loop, in order, after the watch has returned from the system's call, never
// inside it. Every other key passes untouched.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The two keys and their messages, alike on every desktop; the program's windows take the
// messages as UM_STOP and UM_PAUSE.
struct Hotkey {
    unsigned vk;          // virtual-key code
    const char* keyName;  // as the user is told of it
    unsigned message;     // sent for each press, release and auto-repeat
};
constexpr Hotkey kStopHotkey{27, "ESC", 0x0401};
constexpr Hotkey kPauseHotkey{19, "Pause", 0x0402};

// A key that could not be taken, or not wholly. The program runs on without what is lost.
struct HotkeyFailure {
    unsigned vk;          // 27 for ESC, 19 for Pause
    std::string keyName;  // "ESC" or "Pause"; a combination ("Alt+ESC") when only that is lost
    std::string reason;   // for the user, e.g. "another program already holds this key"
    // The key still stops or pauses a run, only it is not kept from other programs (it is
    // listened to, not taken). Such a key never reaches the program's own windows either.
    bool listened = false;
};

// Hands a key's message to one of this program's own windows titled `title`, synchronously: the
// window's handler has run when it returns. Returns false when the program has no such window;
// the message then goes to another program's top-level window of that title, if there is one.
using OwnWindowSender = std::function<bool(const std::string& title, unsigned message,
                                           std::uintptr_t wParam, std::intptr_t lParam)>;

struct KeyboardHook;  // opaque; lives until RemoveKeyboardHook or the end of the process

// Installs the watch, which sends its messages to the window titled `windowTitle`, through the
// program's own window framework first. The keys are served from the program's event loop,
// nested modal loops included. Keys that could not be taken are appended to *failures (may be
// null). Returns null, with both keys in *failures, when there is no desktop to watch at all.
KeyboardHook* InstallKeyboardHook(const std::string& windowTitle,
                                  std::vector<HotkeyFailure>* failures);

// The same with the delivery to the program's own windows given by the caller.
KeyboardHook* InstallKeyboardHook(const std::string& windowTitle, OwnWindowSender sendToOwnWindow,
                                  std::vector<HotkeyFailure>* failures);

// Gives the keys back; not from inside one of its own deliveries. The program itself never
// calls it; tests do.
void RemoveKeyboardHook(KeyboardHook* hook);
