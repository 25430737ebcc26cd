// ESC and Pause on Windows: a low-level keyboard hook for the whole desktop. The system calls
// it on the installing thread whenever that thread waits for messages, nested modal loops
// included. For the two keys it posts the window's message and returns at once: a hook that
// waits inside its call (for a message box that a handler opens) is skipped by the system
// after its time-out and at last removed, and the key then reaches every other program.
#include <windows.h>

#include <memory>

#include "keyboard_hook.h"
#include "wide_text.h"

namespace {

static_assert(kStopHotkey.vk == VK_ESCAPE && kPauseHotkey.vk == VK_PAUSE, "the keys' codes");
static_assert(kStopHotkey.message == WM_USER + 1 && kPauseHotkey.message == WM_USER + 2,
              "the keys' messages are UM_STOP and UM_PAUSE");
// From the hook to its relay window: wParam is the key's message.
constexpr UINT kRelayMessage = WM_APP + 1;
constexpr wchar_t kRelayClass[] = L"VantrelKeyRelay";

constexpr Hotkey kHotkeys[] = {kStopHotkey, kPauseHotkey};

std::string SystemErrorText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length > 0 ? Utf8Text(text, static_cast<int>(length)) : std::string();
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.')) {
        message.pop_back();
    }
    if (message.empty()) message = "error " + std::to_string(error);
    return message;
}

}  // namespace

struct KeyboardHook {
    KeyboardHook(const std::string& t, OwnWindowSender sender)
        : title(t), wideTitle(WideText(t)), sendToOwnWindow(std::move(sender)) {}
    ~KeyboardHook() {
        if (handle != nullptr) UnhookWindowsHookEx(handle);
        if (relay != nullptr) DestroyWindow(relay);
    }
    KeyboardHook(const KeyboardHook&) = delete;
    KeyboardHook& operator=(const KeyboardHook&) = delete;

    // Looked up afresh for every key event; the key is taken whether or not a window has
    // the title. The comparison ignores letter case, as the window lookup does.
    void PostToTitledWindow(UINT message) const {
        if (HWND target = FindWindowW(nullptr, wideTitle.c_str())) {
            PostMessageW(target, message, 1, 1);
        }
    }

    // Runs inside the hook call: posts and nothing else.
    void Take(UINT message) const {
        if (relay != nullptr) {
            PostMessageW(relay, kRelayMessage, message, 0);
        } else {
            PostToTitledWindow(message);
        }
    }

    // From the event loop, after the hook call has returned.
    void Relay(UINT message) const {
        if (sendToOwnWindow(title, message, 1, 1)) return;
        PostToTitledWindow(message);
    }

    HHOOK handle = nullptr;
    std::string title;
    std::wstring wideTitle;
    OwnWindowSender sendToOwnWindow;
    HWND relay = nullptr;  // a message-only window, when the caller delivers to its own windows
};

namespace {

// The hook KeyboardHookProc serves: the system calls the procedure without any context.
KeyboardHook* s_hook = nullptr;

LRESULT CALLBACK RelayWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRelayMessage && s_hook != nullptr && s_hook->relay == window) {
        s_hook->Relay(static_cast<UINT>(wParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateRelayWindow() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = RelayWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kRelayClass;
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return nullptr;
    }
    return CreateWindowExW(0, kRelayClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance,
                           nullptr);
}

}  // namespace

// Every key event of the desktop comes through here; ESC and Pause go no further, every
// other event is passed on untouched. Modifiers, press or release, the scan code and the
// flags are not looked at.
LRESULT CALLBACK KeyboardHookProc(int nCode, WPARAM wParam, LPARAM lParam) {
    const KeyboardHook* hook = s_hook;
    if (nCode == HC_ACTION && hook != nullptr) {
        const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        for (const Hotkey& key : kHotkeys) {
            if (event->vkCode == key.vk) {
                hook->Take(key.message);
                return 1;
            }
        }
    }
    return CallNextHookEx(hook != nullptr ? hook->handle : nullptr, nCode, wParam, lParam);
}

KeyboardHook* InstallKeyboardHook(const std::string& windowTitle, OwnWindowSender sendToOwnWindow,
                                  std::vector<HotkeyFailure>* failures) {
    auto failAll = [failures](const std::string& reason) -> KeyboardHook* {
        if (failures != nullptr) {
            for (const Hotkey& key : kHotkeys) {
                failures->push_back({key.vk, key.keyName, reason});
            }
        }
        return nullptr;
    };
    // One procedure without context serves one hook.
    if (s_hook != nullptr) return failAll("this program watches the keys for another window");

    auto hook = std::make_unique<KeyboardHook>(windowTitle, std::move(sendToOwnWindow));
    if (hook->sendToOwnWindow) {
        hook->relay = CreateRelayWindow();
        if (hook->relay == nullptr) {
            return failAll("the system would not make a window: " +
                           SystemErrorText(GetLastError()));
        }
    }
    // Published first: the system may call the procedure as soon as it is installed.
    s_hook = hook.get();
    hook->handle =
        SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHookProc, GetModuleHandleW(nullptr), 0);
    if (hook->handle == nullptr) {
        const DWORD error = GetLastError();
        s_hook = nullptr;
        return failAll("the system would not watch the keyboard: " + SystemErrorText(error));
    }
    return hook.release();
}

KeyboardHook* InstallKeyboardHook(const std::string& windowTitle,
                                  std::vector<HotkeyFailure>* failures) {
    return InstallKeyboardHook(windowTitle, OwnWindowSender(), failures);
}

void RemoveKeyboardHook(KeyboardHook* hook) {
    if (hook == nullptr) return;
    if (s_hook == hook) s_hook = nullptr;
    delete hook;
}
