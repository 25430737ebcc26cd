// What the toolkit's own X connection is told, trimmed to what the program uses, and the
// events of it that the X11 layers below the windows take first (x11_events.h).
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>

#include "qt_internal.h"
#include "x11_events.h"
// Xlib's macros (None, Cursor...) would clash with the toolkit's names: last.
#include <X11/XKBlib.h>

namespace qtb {

// The toolkit follows the keyboard's state (modifiers, layout group) through XKB state
// events, and asks for every part of that state, the pointer buttons too. Every click the
// program makes then comes back as state events of its own, each waking the toolkit's
// event reader and the event loop. The buttons' part is not needed: button state comes
// with the pointer events themselves.
void TrimX11KeyboardEvents() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr) return;
    XkbSelectEventDetails(display, XkbUseCoreKbd, XkbStateNotify, XkbAllStateComponentsMask,
                          XkbAllStateComponentsMask & ~XkbPointerButtonMask);
    XFlush(display);
}

}  // namespace qtb

namespace framework {

namespace {

// A filter on the application's native events for as long as it lives; one made without an
// application filters nothing.
class QtEventTap : public X11EventTap, public QAbstractNativeEventFilter {
public:
    QtEventTap() {
        if (QCoreApplication* app = QCoreApplication::instance()) {
            app->installNativeEventFilter(this);
        }
    }
    // The filter leaves the application by itself when destroyed.

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        return Take(*static_cast<const xcb_generic_event_t*>(message));
    }

protected:
    virtual bool Take(const xcb_generic_event_t& event) = 0;
};

class KeyEventDrop final : public QtEventTap {
public:
    explicit KeyEventDrop(std::vector<unsigned> keycodes) : m_keycodes(std::move(keycodes)) {}

private:
    bool Take(const xcb_generic_event_t& event) override {
        // A sent event has the top bit set.
        if (event.response_type != XCB_KEY_PRESS && event.response_type != XCB_KEY_RELEASE) {
            return false;
        }
        const auto& key = reinterpret_cast<const xcb_key_press_event_t&>(event);
        return std::find(m_keycodes.begin(), m_keycodes.end(), key.detail) != m_keycodes.end();
    }

    std::vector<unsigned> m_keycodes;
};

class ClientMessageTake final : public QtEventTap {
public:
    ClientMessageTake(unsigned long atom,
                      std::function<void(std::uintptr_t, const ClientMessageData&)> onMessage)
        : m_atom(atom), m_onMessage(std::move(onMessage)) {}

private:
    bool Take(const xcb_generic_event_t& event) override {
        if ((event.response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        const auto& client = reinterpret_cast<const xcb_client_message_event_t&>(event);
        if (client.type != m_atom || client.format != 32) return false;
        ClientMessageData data;
        std::copy(client.data.data32, client.data.data32 + 5, data);
        m_onMessage(client.window, data);
        return true;
    }

    unsigned long m_atom;
    std::function<void(std::uintptr_t, const ClientMessageData&)> m_onMessage;
};

}  // namespace

std::unique_ptr<X11EventTap> DropKeyEvents(std::vector<unsigned> keycodes) {
    return std::make_unique<KeyEventDrop>(std::move(keycodes));
}

std::unique_ptr<X11EventTap> TakeClientMessages(
    unsigned long atom,
    std::function<void(std::uintptr_t window, const ClientMessageData& data)> onMessage) {
    return std::make_unique<ClientMessageTake>(atom, std::move(onMessage));
}

}  // namespace framework
