// Our own windows and the global keys, through the dialog framework on Qt.
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <memory>

#include "keyboard_hook.h"
#include "messages.h"
#include "wnd.h"
#include "own_window.h"

static_assert(UM_STOP == kStopHotkey.message && UM_PAUSE == kPauseHotkey.message,
              "the keys' messages are a contract");

namespace {

// Client messages of the user-message type that reach Qt's own connection.
class OtherCopiesFilter final : public QAbstractNativeEventFilter {
public:
    void Watch(unsigned long atom, const KeyboardHook* hook) {
        m_atom = atom;
        m_heardStop = KeyboardHookListensFor(hook, UM_STOP);
        m_heardPause = KeyboardHookListensFor(hook, UM_PAUSE);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->type != m_atom || client->format != 32) return false;
        // Any client can send these; the keys' two messages are all they may carry.
        const UINT command = client->data.data32[0];
        if (command != UM_STOP && command != UM_PAUSE) return true;
        // Our own hook hears that key itself; the other copy's message would be a second one.
        if (command == UM_STOP ? m_heardStop : m_heardPause) return true;
        CWnd* window = CWnd::FromNativeWindowId(client->window);
        if (window != nullptr) {
            window->SendMessage(
                command, client->data.data32[1],
                static_cast<LPARAM>(static_cast<std::int32_t>(client->data.data32[2])));
        }
        return true;
    }

private:
    unsigned long m_atom = 0;
    bool m_heardStop = false;
    bool m_heardPause = false;
};

}  // namespace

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
    // Once for the program, following its latest hook; the filter leaves the application by
    // itself when destroyed.
    static std::unique_ptr<OtherCopiesFilter> s_filter;
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return;
    if (!s_filter) {
        s_filter = std::make_unique<OtherCopiesFilter>();
        app->installNativeEventFilter(s_filter.get());
    }
    s_filter->Watch(userMessageAtom, hook);
}

KeyboardHook* InstallKeyboardHook(const std::string& windowTitle,
                                  std::vector<HotkeyFailure>* failures) {
    KeyboardHook* hook = InstallKeyboardHook(windowTitle, DefaultOwnWindowSender(), failures);
    // Another copy that holds the keys sends their messages to whichever window it finds.
    if (hook != nullptr) ListenForOtherCopies(UserMessageAtom(hook), hook);
    return hook;
}
