// Our own windows and the global keys, through the dialog framework on Qt.
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <memory>

#include "messages.h"
#include "wnd.h"
#include "own_window.h"

static_assert(UM_STOP == 0x0401 && UM_PAUSE == 0x0402, "the keys' messages are a contract");

namespace {

// Client messages of the user-message type that reach Qt's own connection.
class OtherCopiesFilter final : public QAbstractNativeEventFilter {
public:
    explicit OtherCopiesFilter(unsigned long atom) : m_atom(atom) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->type != m_atom || client->format != 32) return false;
        // Any client can send these; the keys' two messages are all they may carry.
        const UINT command = client->data.data32[0];
        if (command != UM_STOP && command != UM_PAUSE) return true;
        CWnd* window = CWnd::FromNativeWindowId(client->window);
        if (window != nullptr) {
            window->SendMessage(
                command, client->data.data32[1],
                static_cast<LPARAM>(static_cast<std::int32_t>(client->data.data32[2])));
        }
        return true;
    }

private:
    unsigned long m_atom;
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

void ListenForOtherCopies(unsigned long userMessageAtom) {
    // Once for the program; the filter leaves the application by itself when destroyed.
    static std::unique_ptr<OtherCopiesFilter> s_filter;
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || s_filter) return;
    s_filter = std::make_unique<OtherCopiesFilter>(userMessageAtom);
    app->installNativeEventFilter(s_filter.get());
}

KeyboardHook* InstallKeyboardHook(const std::string& windowTitle,
                                  std::vector<HotkeyFailure>* failures) {
    KeyboardHook* hook = InstallKeyboardHook(windowTitle, DefaultOwnWindowSender(), failures);
    // Another copy that holds the keys sends their messages to whichever window it finds.
    if (hook != nullptr) ListenForOtherCopies(UserMessageAtom(hook));
    return hook;
}
