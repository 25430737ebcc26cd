// ESC and Pause on X11: passive grabs on every root window with any modifiers, on a connection
// of the hook's own whose descriptor the Qt event loop watches, so the keys are served wherever
// that loop runs, nested modal loops included. The grab keeps the keys from every other client,
// this program's own Qt connection as well.
#include <QCoreApplication>
#include <QMetaObject>
#include <QSocketNotifier>
#include <memory>

#include "keyboard_hook.h"
#include "display_text.h"
#include "own_window.h"
#include "window_lookup.h"
#include "x11_user_message.h"
#include "x_error_trap.h"
#include "xlib.h"

namespace {

constexpr unsigned kStopMessage = 0x0401;   // UM_STOP
constexpr unsigned kPauseMessage = 0x0402;  // UM_PAUSE

struct HotkeyDef {
    unsigned vk;
    const char* keyName;
    KeySym keysym;
    unsigned message;
};

constexpr HotkeyDef kHotkeys[] = {
    {27, "ESC", XK_Escape, kStopMessage},
    {19, "Pause", XK_Pause, kPauseMessage},
};

void AddFailure(std::vector<HotkeyFailure>* failures, const HotkeyDef& key, std::string reason) {
    if (failures != nullptr) failures->push_back({key.vk, key.keyName, std::move(reason)});
}

std::string GrabErrorText(Display* display, const XErrorEvent& error) {
    if (error.error_code == BadAccess) return "another program already holds this key";
    char text[160] = {};
    XGetErrorText(display, error.error_code, text, sizeof text);
    return std::string("the X server refused the key: ") + text;
}

}  // namespace

struct KeyboardHook {
    struct Grab {
        const HotkeyDef* key;
        KeyCode code;
    };

    KeyboardHook(Display* d, std::string t, OwnWindowSender sender)
        : display(d),
          title(std::move(t)),
          sendToOwnWindow(std::move(sender)),
          userMessage(XInternAtom(d, kUserMessageAtomName, False)) {}

    ~KeyboardHook() {
        notifier.reset();
        XCloseDisplay(display);  // the server drops the connection's grabs with it
    }
    KeyboardHook(const KeyboardHook&) = delete;
    KeyboardHook& operator=(const KeyboardHook&) = delete;

    // Serves every event the connection has, read or still unread. The socket stays quiet about
    // events Xlib has already read, so whenever a delivery may run a nested loop while some are
    // queued, a queued call makes that loop serve them.
    void Drain() {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != KeyPress && event.type != KeyRelease) continue;
            const HotkeyDef* key = KeyOf(event.xkey.keycode);
            if (key == nullptr) continue;
            if (XQLength(display) > 0) ScheduleDrain();
            Deliver(key->message);
        }
    }

    void ScheduleDrain() {
        QMetaObject::invokeMethod(
            notifier.get(), [this] { Drain(); }, Qt::QueuedConnection);
    }

    const HotkeyDef* KeyOf(unsigned int keycode) const {
        for (const Grab& grab : grabs) {
            if (grab.code == keycode) return grab.key;
        }
        return nullptr;
    }

    void Deliver(unsigned message) {
        if (sendToOwnWindow && sendToOwnWindow(title, message, 1, 1)) return;
        SendToForeignWindow(message, 1, 1);
    }

    void SendToForeignWindow(unsigned message, long wParam, long lParam) {
        const Window target = FindTopLevelWindowByTitle(display, title);
        if (target == None) return;  // the message is lost; the key is taken all the same
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = target;
        event.xclient.message_type = userMessage;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(message);
        event.xclient.data.l[1] = wParam;
        event.xclient.data.l[2] = lParam;
        XErrorTrap trap(display);  // the window may be gone already
        XSendEvent(display, target, False, NoEventMask, &event);
    }

    Display* display;
    std::string title;
    OwnWindowSender sendToOwnWindow;
    Atom userMessage;
    std::vector<Grab> grabs;
    std::unique_ptr<QSocketNotifier> notifier;
};

KeyboardHook* InstallKeyboardHook(const std::string& windowTitle, OwnWindowSender sendToOwnWindow,
                                  std::vector<HotkeyFailure>* failures) {
    auto failAll = [failures](const std::string& reason) {
        for (const HotkeyDef& key : kHotkeys) AddFailure(failures, key, reason);
        return nullptr;
    };
    if (QCoreApplication::instance() == nullptr) {
        return failAll("the program has no event loop to serve the key");
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return failAll(CannotOpenDisplayText());
    auto hook = std::make_unique<KeyboardHook>(display, windowTitle, std::move(sendToOwnWindow));

    {
        XErrorTrap trap(display);
        struct Attempt {
            const HotkeyDef* key;
            KeyCode code;
            unsigned long firstSerial;
            unsigned long endSerial;
        };
        std::vector<Attempt> attempts;
        for (const HotkeyDef& key : kHotkeys) {
            const KeyCode code = XKeysymToKeycode(display, key.keysym);
            if (code == 0) {
                AddFailure(failures, key, "the keyboard has no such key");
                continue;
            }
            Attempt attempt{&key, code, NextRequest(display), 0};
            for (int screen = 0; screen < ScreenCount(display); ++screen) {
                XGrabKey(display, code, AnyModifier, RootWindow(display, screen), False,
                         GrabModeAsync, GrabModeAsync);
            }
            attempt.endSerial = NextRequest(display);
            attempts.push_back(attempt);
        }
        const std::vector<XErrorEvent> errors = trap.Sync();
        for (const Attempt& attempt : attempts) {
            const XErrorEvent* refusal = nullptr;
            for (const XErrorEvent& error : errors) {
                if (error.serial >= attempt.firstSerial && error.serial < attempt.endSerial) {
                    refusal = &error;
                    break;
                }
            }
            if (refusal != nullptr) {
                // Grabs that did succeed on other screens would keep the key half taken.
                for (int screen = 0; screen < ScreenCount(display); ++screen) {
                    XUngrabKey(display, attempt.code, AnyModifier, RootWindow(display, screen));
                }
                AddFailure(failures, *attempt.key, GrabErrorText(display, *refusal));
            } else {
                hook->grabs.push_back({attempt.key, attempt.code});
            }
        }
    }

    KeyboardHook* raw = hook.get();
    hook->notifier =
        std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    QObject::connect(hook->notifier.get(), &QSocketNotifier::activated, hook->notifier.get(),
                     [raw] { raw->Drain(); });
    // The syncs above may have read events already.
    raw->ScheduleDrain();
    return hook.release();
}

unsigned long UserMessageAtom(const KeyboardHook* hook) {
    return hook->userMessage;
}

void RemoveKeyboardHook(KeyboardHook* hook) {
    std::unique_ptr<KeyboardHook> owner(hook);
}
