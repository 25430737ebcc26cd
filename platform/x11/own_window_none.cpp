// Built without the window framework: the program has no windows of its own to reach.
#include "platform/x11/own_window.h"

OwnWindowSender DefaultOwnWindowSender() {
    return {};
}

void ListenForOtherCopies(unsigned long) {}

KeyboardHook* InstallKeyboardHook(const std::string& windowTitle,
                                  std::vector<HotkeyFailure>* failures) {
    return InstallKeyboardHook(windowTitle, DefaultOwnWindowSender(), failures);
}
