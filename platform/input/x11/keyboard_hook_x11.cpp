// ESC and Pause on X11, on a connection of the hook's own whose descriptor the framework's
// event loop watches, so the keys are served wherever that loop runs, nested modal loops included.
//
// Each key code is grabbed on every root window in every modifier combination; where a grab
// with AnyModifier fails whole, because another client (a window manager, typically) holds
// some combination, in each combination on its own. A grab keeps the key from every other client,
// this program's own windows' connection as well. The keys are also always listened to through
// XInput 2 raw key events, which need no grab and arrive whatever another client grabs: a
// combination (a window manager's), or the whole keyboard (a menu, a launcher, a screen locker).
// The key still stops or pauses the run then, but the holder receives it too. A press that both
// a grab and the listener report is one press.
#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "display_text.h"
#include "event_loop.h"
#include "key_combinations.h"
#include "keyboard_hook.h"
#include "own_window.h"
#include "window_lookup.h"
#include "x11_events.h"
#include "x11_user_message.h"
#include "x_error_trap.h"
#include "xlib.h"

namespace {

struct HotkeyDef : Hotkey {
    KeySym keysym;
};

constexpr HotkeyDef kHotkeys[] = {
    {kStopHotkey, XK_Escape},
    {kPauseHotkey, XK_Pause},
};

constexpr unsigned kCombinations = kModifierCombinations;
using Combinations = ModifierCombinations;

void AddFailure(std::vector<HotkeyFailure>* failures, unsigned vk, std::string keyName,
                std::string reason, bool listened) {
    if (failures != nullptr) {
        failures->push_back({vk, std::move(keyName), std::move(reason), listened});
    }
}

KeyboardHook* FailAll(std::vector<HotkeyFailure>* failures, const std::string& reason) {
    for (const HotkeyDef& key : kHotkeys) AddFailure(failures, key.vk, key.keyName, reason, false);
    return nullptr;
}

std::string GrabErrorText(Display* display, const XErrorEvent& error) {
    if (error.error_code == BadAccess) return "another program already holds this key";
    char text[160] = {};
    XGetErrorText(display, error.error_code, text, sizeof text);
    return std::string("the X server refused the key: ") + text;
}

// One key event of a watched key as read from the connection.
struct KeyEvent {
    const HotkeyDef* key;
    unsigned keycode;
    Time time;
    bool press;
    bool raw;  // from the listener; else from one of our grabs
};

}  // namespace

struct KeyboardHook {
    // One key code of a key and how far it is ours.
    struct Code {
        const HotkeyDef* key;
        KeyCode code;
        Combinations grabbed;  // grabbed on some screen
        Combinations held;     // refused on some screen: another client holds it
        std::string reason;    // why the first refusal came
        bool listened = false;
    };

    KeyboardHook(Display* d, std::string t, OwnWindowSender sender)
        : display(d),
          title(std::move(t)),
          sendToOwnWindow(std::move(sender)),
          userMessage(XInternAtom(d, kUserMessageAtomName, False)) {}

    ~KeyboardHook() {
        *alive = false;
        ownKeysFilter.reset();
        watch.reset();
        XCloseDisplay(display);  // the server drops the connection's grabs with it
    }
    KeyboardHook(const KeyboardHook&) = delete;
    KeyboardHook& operator=(const KeyboardHook&) = delete;

    // Reads every event the connection has and queues the keys' messages. The socket stays
    // quiet about events Xlib has already read, so whoever makes Xlib read (a sync) schedules
    // a drain.
    void Drain() {
        std::vector<KeyEvent> events;
        ReadEvents(&events);
        // A press we grab is seen twice, raw and then grabbed, in that order; once the server
        // has answered a sync, the grabbed one is here if there is one.
        const bool needTwins = std::any_of(events.begin(), events.end(), [this](const KeyEvent& e) {
            return e.raw && Find(e.keycode)->grabbed.any();
        });
        if (needTwins) {
            XSync(display, False);
            ReadEvents(&events);
        }
        for (const KeyEvent& event : events) {
            if (event.raw && HasGrabbedTwin(events, event)) continue;
            pending.push_back(event.key->message);
        }
        if (!pending.empty()) ScheduleDelivery();
    }

    void ReadEvents(std::vector<KeyEvent>* events) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == KeyPress || event.type == KeyRelease) {
                const Code* code = Find(event.xkey.keycode);
                if (code != nullptr) {
                    events->push_back({code->key, event.xkey.keycode, event.xkey.time,
                                       event.type == KeyPress, false});
                }
            } else if (event.type == GenericEvent && event.xcookie.extension == xiOpcode &&
                       XGetEventData(display, &event.xcookie)) {
                const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
                const bool press = raw->evtype == XI_RawKeyPress;
                const Code* code = Find(static_cast<unsigned>(raw->detail));
                if ((press || raw->evtype == XI_RawKeyRelease) && code != nullptr &&
                    code->listened) {
                    events->push_back({code->key, code->code, raw->time, press, true});
                }
                XFreeEventData(display, &event.xcookie);
            }
        }
    }

    static bool HasGrabbedTwin(const std::vector<KeyEvent>& events, const KeyEvent& raw) {
        return std::any_of(events.begin(), events.end(), [&raw](const KeyEvent& e) {
            return !e.raw && e.keycode == raw.keycode && e.time == raw.time && e.press == raw.press;
        });
    }

    Code* Find(unsigned keycode) {
        for (Code& code : codes) {
            if (code.code == keycode) return &code;
        }
        return nullptr;
    }

    // One message per turn of the event loop, in order. The next turn is scheduled before the
    // window runs its handler, so a nested loop inside that handler serves the rest.
    void ScheduleDelivery() {
        if (deliveryScheduled) return;
        deliveryScheduled = true;
        framework::PostTask([this, alive = alive] {
            if (*alive) DeliverNext();
        });
    }

    void DeliverNext() {
        deliveryScheduled = false;
        if (pending.empty()) return;
        const unsigned message = pending.front();
        pending.pop_front();
        if (!pending.empty()) ScheduleDelivery();
        if (sendToOwnWindow && sendToOwnWindow(title, message, 1, 1)) return;
        SendToForeignWindow(message, 1, 1);
        if (XQLength(display) > 0) ScheduleDrain();
    }

    void ScheduleDrain() {
        framework::PostTask([this, alive = alive] {
            if (*alive) Drain();
        });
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
    int xiOpcode = -1;
    std::vector<Code> codes;
    std::deque<unsigned> pending;
    bool deliveryScheduled = false;
    // False once the hook is gone: its posted tasks then do nothing.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    std::unique_ptr<framework::FdWatch> watch;
    // Key events of listened keys reaching our own windows' connection: the listener has
    // turned each real press and release into a message already, so our own windows must
    // not see them as well (ESC would cancel the dialog).
    std::unique_ptr<framework::X11EventTap> ownKeysFilter;
};

namespace {

// Every key code that carries the key's symbol at some level; none is a failure.
void FindKeyCodes(KeyboardHook& hook, std::vector<HotkeyFailure>* failures) {
    int minCode = 0;
    int maxCode = 0;
    XDisplayKeycodes(hook.display, &minCode, &maxCode);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(hook.display, static_cast<KeyCode>(minCode),
                                      maxCode - minCode + 1, &perCode);
    for (const HotkeyDef& key : kHotkeys) {
        bool found = false;
        for (int code = minCode; map != nullptr && code <= maxCode; ++code) {
            const KeySym* syms = map + (code - minCode) * perCode;
            if (std::find(syms, syms + perCode, key.keysym) == syms + perCode) continue;
            hook.codes.push_back({&key, static_cast<KeyCode>(code), {}, {}, {}});
            found = true;
        }
        if (!found) {
            AddFailure(failures, key.vk, key.keyName, "the keyboard has no such key", false);
        }
    }
    if (map != nullptr) XFree(map);
}

// One grab of a key code on a screen's root window.
struct GrabAttempt {
    KeyboardHook::Code* code;
    int screen;
    unsigned modifiers;  // one combination, or AnyModifier for all of them at once
};

// Sends every attempt's grab, all answered by one sync. Per attempt, in order: the server's
// refusal, or none where the grab was granted; each refusal is matched to its request's serial.
std::vector<std::optional<XErrorEvent>> Grab(Display* display,
                                             const std::vector<GrabAttempt>& attempts) {
    std::vector<unsigned long> serials;
    serials.reserve(attempts.size());
    XErrorTrap trap(display);
    for (const GrabAttempt& attempt : attempts) {
        serials.push_back(NextRequest(display));
        XGrabKey(display, attempt.code->code, attempt.modifiers,
                 RootWindow(display, attempt.screen), False, GrabModeAsync, GrabModeAsync);
    }
    const std::vector<XErrorEvent> errors = trap.Sync();
    std::vector<std::optional<XErrorEvent>> refusals;
    refusals.reserve(attempts.size());
    std::size_t next = 0;
    for (const unsigned long serial : serials) {
        // Both in request order.
        while (next < errors.size() && errors[next].serial < serial) ++next;
        if (next < errors.size() && errors[next].serial == serial) {
            refusals.emplace_back(errors[next]);
        } else {
            refusals.emplace_back();
        }
    }
    return refusals;
}

// First one grab in every combination at once (AnyModifier) per code and screen: where no
// other client holds any combination of the key, as on most desktops, that is the whole grab
// (a server takes some microseconds per grab request, so 256 of them per code cost
// milliseconds before the window shows). Such a request is refused whole if any combination
// is held elsewhere, and then grants none; that code and screen is grabbed combination by
// combination, and each refusal is noted against its code.
void GrabEveryCombination(KeyboardHook& hook) {
    Display* display = hook.display;
    std::vector<GrabAttempt> whole;
    for (KeyboardHook::Code& code : hook.codes) {
        for (int screen = 0; screen < ScreenCount(display); ++screen) {
            whole.push_back({&code, screen, AnyModifier});
        }
    }
    const std::vector<std::optional<XErrorEvent>> wholeRefusals = Grab(display, whole);
    std::vector<GrabAttempt> split;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (!wholeRefusals[i]) {
            whole[i].code->grabbed.set();
            continue;
        }
        for (unsigned modifiers = 0; modifiers < kCombinations; ++modifiers) {
            split.push_back({whole[i].code, whole[i].screen, modifiers});
        }
    }
    if (split.empty()) return;

    const std::vector<std::optional<XErrorEvent>> refusals = Grab(display, split);
    for (std::size_t i = 0; i < split.size(); ++i) {
        KeyboardHook::Code& code = *split[i].code;
        if (refusals[i]) {
            if (code.held.none()) code.reason = GrabErrorText(display, *refusals[i]);
            code.held.set(split[i].modifiers);
        } else {
            code.grabbed.set(split[i].modifiers);
        }
    }
}

// Raw key events from every keyboard, selected on the root window from start-up to exit. Raw
// events reach every client that selects them (XInput 2.1 on), even while another client holds
// an active grab of the whole keyboard, which no passive grab of ours outlasts.
void ListenToRawKeys(KeyboardHook& hook) {
    int event = 0;
    int error = 0;
    if (!XQueryExtension(hook.display, "XInputExtension", &hook.xiOpcode, &event, &error)) return;
    int major = 2;
    int minor = 2;
    if (XIQueryVersion(hook.display, &major, &minor) != Success || major < 2 ||
        (major == 2 && minor < 1)) {
        return;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XErrorTrap trap(hook.display);
    XISelectEvents(hook.display, DefaultRootWindow(hook.display), &mask, 1);
    if (!trap.Sync().empty()) return;
    std::vector<unsigned> listened;
    for (KeyboardHook::Code& code : hook.codes) {
        code.listened = true;
        listened.push_back(code.code);
    }
    hook.ownKeysFilter = framework::DropKeyEvents(std::move(listened));
}

// What is really lost, per key: nothing while every combination works, grabbed or listened;
// the key when even its bare combination is held (still working when listened); else, without a
// listener, the combinations held elsewhere, named without the lock modifiers.
void ReportLosses(const KeyboardHook& hook, std::vector<HotkeyFailure>* failures) {
    for (const HotkeyDef& key : kHotkeys) {
        Combinations held;
        bool listened = true;
        std::string reason;
        for (const KeyboardHook::Code& code : hook.codes) {
            if (code.key != &key || code.held.none()) continue;
            if (reason.empty()) reason = code.reason;
            held |= code.held;
            listened = listened && code.listened;
        }
        if (held.none()) continue;
        if (held.test(0)) {
            AddFailure(failures, key.vk, key.keyName, reason, listened);
            continue;
        }
        if (listened) continue;
        for (std::string& name : HeldCombinationNames(held, key.keyName)) {
            AddFailure(failures, key.vk, std::move(name), reason, false);
        }
    }
}

// The connection's events are read whenever its socket has some; the syncs of the grabs and
// the listener may have read some already.
bool WatchConnection(KeyboardHook& hook) {
    KeyboardHook* raw = &hook;
    hook.watch = framework::WatchReadable(ConnectionNumber(hook.display), [raw] { raw->Drain(); });
    return hook.watch != nullptr;
}

}  // namespace

KeyboardHook* InstallKeyboardHook(const std::string& windowTitle, OwnWindowSender sendToOwnWindow,
                                  std::vector<HotkeyFailure>* failures) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return FailAll(failures, CannotOpenDisplayText());
    auto hook = std::make_unique<KeyboardHook>(display, windowTitle, std::move(sendToOwnWindow));
    if (!WatchConnection(*hook)) {
        return FailAll(failures, "the program has no event loop to serve the key");
    }
    FindKeyCodes(*hook, failures);
    GrabEveryCombination(*hook);
    ListenToRawKeys(*hook);
    ReportLosses(*hook, failures);
    hook->ScheduleDrain();
    return hook.release();
}

unsigned long UserMessageAtom(const KeyboardHook* hook) {
    return hook->userMessage;
}

bool KeyboardHookListensFor(const KeyboardHook* hook, unsigned message) {
    return std::any_of(hook->codes.begin(), hook->codes.end(),
                       [message](const KeyboardHook::Code& code) {
                           return code.listened && code.key->message == message;
                       });
}

void RemoveKeyboardHook(KeyboardHook* hook) {
    std::unique_ptr<KeyboardHook> owner(hook);
}
