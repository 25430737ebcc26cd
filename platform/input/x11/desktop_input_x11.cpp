// The pointer and buttons on X11: reads with QueryPointer, synthetic input with XTest, on an
// XCB connection of its own. A click is never left half sent, so no button stays held down.
#include "desktop_input.h"
#include "display_text.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>

#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>
#include <xcb/xcbext.h>  // xcb_poll_for_reply

namespace {

std::uint8_t ButtonNumber(MouseButton button) {
    return button == MouseButton::Left ? 1 : 3;
}

std::int32_t Clamp(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value < low ? low : (value > high ? high : value);
}

constexpr std::uint16_t kClickedButtons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_3;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
using PointerReply = std::unique_ptr<xcb_query_pointer_reply_t, FreeReply>;

class X11DesktopInput final : public DesktopInput {
public:
    X11DesktopInput(xcb_connection_t* connection, xcb_window_t root)
        : m_connection(connection), m_root(root) {
        // Told of the root window's new size (the screen resized), so a click need not ask.
        const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &events);
        ReadRootSize();
    }
    ~X11DesktopInput() override { xcb_disconnect(m_connection); }
    X11DesktopInput(const X11DesktopInput&) = delete;
    X11DesktopInput& operator=(const X11DesktopInput&) = delete;

    std::optional<ScreenPoint> GetCursorPos() override {
        const PointerReply reply = QueryPointer();
        // same_screen is false when the pointer is on another screen than the points' one.
        if (reply == nullptr || !reply->same_screen) return std::nullopt;
        return ScreenPoint{reply->root_x, reply->root_y};
    }

    // A move alone waits for the server, so it is there for every other program when the call
    // returns.
    void SetCursorPos(std::int32_t x, std::int32_t y) override {
        Move(x, y);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection),
                                            nullptr));
    }

    // The move, press and release go in one write: a program that dies, even by SIGKILL, has
    // sent either the whole click or none of it. While another client's synchronous grab
    // freezes the pointer (a window manager that focuses on click, busy for a moment), the
    // server holds the last press and release back and drops moves, so the next click would
    // land where the last one did, or its move would turn the last release into a drag. A
    // freeze shows as a button still held after the release was sent: each click's write ends
    // with a query of the buttons, and the next click reads its answer, which is there by
    // then, so no click waits for the server. Only when it shows a button held does a click
    // wait for the last release to be done and move until the pointer is there, for as long as
    // such a freeze lasts at most (a run asks ClickWouldWait first and waits in its event
    // loop instead, so it gets here only once the freeze has outlasted that).
    void Click(std::int32_t x, std::int32_t y, MouseButton button) override {
        if (ButtonHeldAfterLastClick()) {
            // What ClickWouldWait has waited in the event loop counts.
            const auto waitedThere =
                m_frozenSince ? std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - *m_frozenSince)
                                    .count()
                              : 0;
            for (auto waited = waitedThere; waited < kFreezeMs; ++waited) {
                if (!Held(QueryPointer()) && IsAt(Move(x, y))) break;
                poll(nullptr, 0, 1);
            }
            if (waitedThere >= kFreezeMs) Move(x, y);
        } else {
            Move(x, y);
        }
        m_frozenSince.reset();
        FakeInput(XCB_BUTTON_PRESS, ButtonNumber(button), 0, 0);
        FakeInput(XCB_BUTTON_RELEASE, ButtonNumber(button), 0, 0);
        m_lastClickQuery = xcb_query_pointer(m_connection, m_root);
        m_lastClickQueried = true;
        m_heldAfterLastClick.reset();
        xcb_flush(m_connection);
    }

    // Frozen: the last click's release is not done yet. Asked again on each call while it
    // lasts, up to the longest freeze a click waits for; after that a click goes ahead.
    bool ClickWouldWait() override {
        if (!ButtonHeldAfterLastClick()) return false;
        const auto now = std::chrono::steady_clock::now();
        if (!m_frozenSince) m_frozenSince = now;
        if (now - *m_frozenSince >= std::chrono::milliseconds(kFreezeMs)) return false;
        m_heldAfterLastClick = Held(QueryPointer());
        return *m_heldAfterLastClick;
    }

private:
    void FakeInput(std::uint8_t type, std::uint8_t detail, std::int16_t x, std::int16_t y) {
        xcb_test_fake_input(m_connection, type, detail, XCB_CURRENT_TIME, m_root, x, y, 0);
    }

    // The request carries 16-bit coordinates, which would wrap (66536 lands on 1000), so the
    // point is clamped to the root window, which spans every monitor of the screen. The
    // screen can be resized while the program runs: the size follows the root window's
    // ConfigureNotify, which the reads of the last click's answer have taken in. Returns the
    // point the move went to.
    ScreenPoint Move(std::int32_t x, std::int32_t y) {
        while (xcb_generic_event_t* event = xcb_poll_for_queued_event(m_connection)) {
            if ((event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY) {
                const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
                if (configure->window == m_root) {
                    m_width = configure->width;
                    m_height = configure->height;
                }
            }
            std::free(event);
        }
        const ScreenPoint to{Clamp(x, 0, m_width - 1), Clamp(y, 0, m_height - 1)};
        FakeInput(XCB_MOTION_NOTIFY, 0, static_cast<std::int16_t>(to.x),
                  static_cast<std::int16_t>(to.y));
        return to;
    }

    bool IsAt(ScreenPoint point) { return GetCursorPos() == point; }

    // Asks where the pointer is and waits for the answer.
    PointerReply QueryPointer() {
        return PointerReply(xcb_query_pointer_reply(
            m_connection, xcb_query_pointer(m_connection, m_root), nullptr));
    }

    static bool Held(const PointerReply& reply) {
        return reply != nullptr && (reply->mask & kClickedButtons) != 0;
    }

    // The answer to the query that ended the last click's write; the first click asks anew.
    // Reading it takes in whatever else the server has sent (a new screen size). Kept until
    // the next click, so that ClickWouldWait and Click read it once.
    bool ButtonHeldAfterLastClick() {
        if (m_heldAfterLastClick) return *m_heldAfterLastClick;
        if (!m_lastClickQueried) {
            m_heldAfterLastClick = Held(QueryPointer());
            return *m_heldAfterLastClick;
        }
        m_lastClickQueried = false;
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(m_connection, m_lastClickQuery.sequence, &reply, &error) == 0) {
            m_heldAfterLastClick =
                Held(PointerReply(xcb_query_pointer_reply(m_connection, m_lastClickQuery, nullptr)));
        } else {
            std::free(error);
            m_heldAfterLastClick = Held(PointerReply(static_cast<xcb_query_pointer_reply_t*>(reply)));
        }
        return *m_heldAfterLastClick;
    }

    void ReadRootSize() {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, m_root), nullptr);
        if (geometry != nullptr) {
            m_width = geometry->width;
            m_height = geometry->height;
        }
        std::free(geometry);
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    std::int32_t m_width = 1;
    std::int32_t m_height = 1;
    static constexpr int kFreezeMs = 500;  // the longest freeze a click waits out
    xcb_query_pointer_cookie_t m_lastClickQuery{};
    bool m_lastClickQueried = false;
    std::optional<bool> m_heldAfterLastClick;  // read from the last click's query, or asked since
    std::optional<std::chrono::steady_clock::time_point> m_frozenSince;
};

}  // namespace

std::unique_ptr<DesktopInput> CreateDesktopInput(std::string* error) {
    auto fail = [error](std::string text) {
        if (error != nullptr) *error = std::move(text);
        return nullptr;
    };
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return fail(CannotOpenDisplayText());
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection, &xcb_test_id);
    if (screens.rem == 0 || xtest == nullptr || !xtest->present) {
        xcb_disconnect(connection);
        return fail("The X server of display \"" + DisplayNameText() +
                    "\" has no XTEST extension, so the program cannot click.");
    }
    return std::make_unique<X11DesktopInput>(connection, screens.data->root);
}
