// Our own windows and the global keys, through the dialog framework.
#include <memory>

#include "keyboard_hook.h"
#include "messages.h"
#include "own_window.h"
#include "wnd.h"
#include "x11_events.h"

static_assert(UM_STOP == kStopHotkey.message && UM_PAUSE == kPauseHotkey.message,
              "the keys' messages are a contract");

OwnWindowSender DefaultOwnWindowSender() {
    return [](const std::string& title, unsigned message, std::uintptr_t wParam,
              std::intptr_t lParam) {
        CWnd* window = CWnd::FindWindow(title.c_str());
        if (window == nullptr) return false;
        window->SendMessage(message, wParam, lParam);
        return true;
    };
}

void ListenForOtherCopies(unsigned long userMessageAtom, const KeyboardHook* hook) {
    const bool heardStop = KeyboardHookListensFor(hook, UM_STOP);
    const bool heardPause = KeyboardHookListensFor(hook, UM_PAUSE);
    // Once for the program, following its latest hook.
    static std::unique_ptr<framework::X11EventTap> s_tap;
    s_tap.reset();
    s_tap = framework::TakeClientMessages(
        userMessageAtom,
        [heardStop, heardPause](std::uintptr_t windowId, const framework::ClientMessageData& data) {
            // Any client can send these; the keys' two messages are all they may carry.
            const UINT command = data[0];
            if (command != UM_STOP && command != UM_PAUSE) return;
            // Our own hook hears that key itself; the other copy's message would be a second
            // one.
            if (command == UM_STOP ? heardStop : heardPause) return;
            CWnd* window = CWnd::FromNativeWindowId(windowId);
            if (window != nullptr) {
                window->SendMessage(command, data[1],
                                    static_cast<LPARAM>(static_cast<std::int32_t>(data[2])));
            }
        });
}

KeyboardHook* InstallKeyboardHook(const std::string& windowTitle,
                                  std::vector<HotkeyFailure>* failures) {
    KeyboardHook* hook = InstallKeyboardHook(windowTitle, DefaultOwnWindowSender(), failures);
    // Another copy that holds the keys sends their messages to whichever window it finds.
    if (hook != nullptr) ListenForOtherCopies(UserMessageAtom(hook), hook);
    return hook;
}
