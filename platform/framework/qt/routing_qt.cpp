// Qt events into window messages: queued ones (input, timer, paint, posted)
// pass pre-translation first; what the map leaves to Default() gets Qt's own
// handling of the event. Sending and posting messages, the key state.
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>

#include "backend.h"
#include "framework_events.h"
#include "qt_internal.h"

namespace qtb {
namespace {

bool IsInput(QEvent::Type t) {
    switch (t) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
    }
}

DWORD ButtonFlags(Qt::MouseButtons buttons) {
    DWORD flags = 0;
    if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
    return flags;
}

DWORD MouseKeyFlags(const QMouseEvent* m) {
    DWORD flags = ButtonFlags(m->buttons());
    if (m->modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (m->modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

// The message's pointer position is the last one an input event of ours
// brought: asking the X server (QCursor::pos) is a round trip, and every
// timer tick and paint makes a message.
MSG MakeMsg(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const QPoint pos = Backend().lastPointer;
    return MSG{hwnd,
               message,
               wParam,
               lParam,
               static_cast<DWORD>(QDateTime::currentMSecsSinceEpoch() & 0xFFFFFFFF),
               POINT{pos.x(), pos.y()}};
}

bool RouteKey(HWND hwnd, QKeyEvent* k, const std::function<bool()>& qtDefault, bool* result) {
    const UINT vk = VirtualKeyFromQt(k->key());
    if (vk == 0) return false;
    NoteModifiers(k->modifiers());
    const bool press = k->type() == QEvent::KeyPress;
    const bool alt = (k->modifiers() & Qt::AltModifier) || vk == VK_MENU;
    UINT message = press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    DWORD lParam = 1;
    if (alt && vk != VK_MENU) lParam |= 1u << 29;
    if (!press || k->isAutoRepeat()) lParam |= 1u << 30;
    if (!press) lParam |= 1u << 31;
    *result = DeliverQueued(hwnd, message, vk, static_cast<LPARAM>(lParam), qtDefault);
    if (*result) k->accept();
    return true;
}

UINT MouseMessage(const QMouseEvent* m) {
    const bool left = m->button() == Qt::LeftButton;
    const bool right = m->button() == Qt::RightButton;
    switch (m->type()) {
        case QEvent::MouseMove:
            return WM_MOUSEMOVE;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return left ? WM_LBUTTONDOWN : (right ? WM_RBUTTONDOWN : 0);
        case QEvent::MouseButtonRelease:
            return left ? WM_LBUTTONUP : (right ? WM_RBUTTONUP : 0);
        default:
            return 0;
    }
}

// WM_NCHITTEST, then WM_SETCURSOR for the window under the pointer. False
// when the pointer is on a transparent part (the event goes on beneath);
// `gone` tells that a handler destroyed the window.
bool AskHitAndCursor(HWND hwnd, UINT message, const QPoint& screen, bool* gone) {
    const LRESULT hit = Send(hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x(), screen.y()));
    if (!IsLive(hwnd)) return *gone = true;
    if (hit == HTTRANSPARENT) return false;
    BackendState& b = Backend();
    b.cursorTarget = hwnd;
    Send(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd),
         MAKELPARAM(static_cast<WORD>(hit), message));
    b.cursorTarget = nullptr;
    if (!IsLive(hwnd)) *gone = true;
    return true;
}

bool RouteMouse(QtWindow* w, QWidget* widget, QMouseEvent* m,
                const std::function<bool()>& qtDefault, bool* result) {
    const UINT message = MouseMessage(m);
    if (message == 0) return false;
    NoteModifiers(m->modifiers());
    Backend().lastPointer = m->globalPosition().toPoint();
    // While a window holds the capture, every mouse message of ours is its.
    QtWindow* holder = CaptureHolder();
    QtWindow* target = (holder != nullptr && holder->widget) ? holder : w;
    QPoint client = m->position().toPoint();
    if (target != w) {
        client = target->widget->mapFromGlobal(m->globalPosition().toPoint());
    } else if (widget != w->widget && w->widget) {
        client = widget->mapTo(w->widget, client);
    }
    const int border = BorderOf(target);
    client -= QPoint(border, border);
    const HWND hwnd = target->hwnd;
    if (holder == nullptr) {
        bool gone = false;
        if (!AskHitAndCursor(hwnd, message, m->globalPosition().toPoint(), &gone)) return false;
        if (gone) return *result = true;
    }
    const bool own = target == w;
    *result = DeliverQueued(hwnd, message, MouseKeyFlags(m), MAKELPARAM(client.x(), client.y()),
                            own ? qtDefault : std::function<bool()>{});
    if (!own) *result = true;  // Qt's handling belongs to the widget the pointer is on
    if (*result) m->accept();
    return true;
}

bool RoutePaint(HWND hwnd, const std::function<bool()>& qtDefault, bool* result) {
    // Qt is inside its drawing of the whole window here, pre-translation
    // included: see backend::IsPainting.
    BackendState& b = Backend();
    ++b.paintDepth;
    *result = DeliverQueued(hwnd, WM_PAINT, 0, 0, qtDefault);
    --b.paintDepth;
    return true;
}

// Focus changes are sent, not queued: straight to the map, with the window
// on the other side of the change (the one that lost the focus last, or the
// one that has it now).
bool RouteFocus(QtWindow* w, QWidget* widget, bool in, const std::function<bool()>& qtDefault,
                bool* result) {
    BackendState& b = Backend();
    const QtWindow* other = WindowOfWidget(in ? b.lostFocus.data() : QApplication::focusWidget());
    if (!in) b.lostFocus = widget;
    const HWND hwnd = w->hwnd;
    const HWND otherHwnd = (other != nullptr && other != w) ? other->hwnd : nullptr;
    PendingDefault pending{in ? static_cast<UINT>(WM_SETFOCUS) : static_cast<UINT>(WM_KILLFOCUS),
                           qtDefault};
    PendingDefault* outer = w->pending;
    w->pending = &pending;
    w->wnd->WindowProc(pending.message, reinterpret_cast<WPARAM>(otherHwnd), 0);
    if (QtWindow* after = Live(hwnd)) after->pending = outer;
    *result = pending.ran ? pending.result : true;
    return true;
}

// The window-manager side of a dialog: its close box and its context menu
// (the system menu's stand-in).
bool RouteFrameEvent(QtWindow* w, QEvent* event, bool* result) {
    if (w->kind != WindowKind::Dialog) return false;
    if (event->type() == QEvent::Close) {
        event->ignore();
        Send(w->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return *result = true;
    }
    if (!(w->style & WS_SYSMENU)) return false;
    ShowSystemMenu(w, static_cast<QContextMenuEvent*>(event)->globalPos());
    return *result = true;
}

}  // namespace

const QtWindow* TopLevelOf(const QtWindow* w) {
    while (w != nullptr && w->kind != WindowKind::Dialog) w = AsQt(w->parent);
    return w;
}

LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    QtWindow* w = Live(hwnd);
    if (w == nullptr || w->wnd == nullptr) return 0;
    return w->wnd->WindowProc(message, wParam, lParam);
}

bool DeliverQueued(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                   const std::function<bool()>& qtDefault) {
    if (!IsLive(hwnd)) return true;
    MSG msg = MakeMsg(hwnd, message, wParam, lParam);
    // Pre-translation, from the target up to its dialog. A live window's
    // parents are live, so only the target needs looking at again.
    for (HWND x = hwnd; x != nullptr;) {
        QtWindow* xw = Live(x);
        if (xw == nullptr) return true;
        if (xw->wnd != nullptr && xw->wnd->PreTranslateMessage(&msg)) return true;
        if (!IsLive(hwnd)) return true;
        xw = Live(x);
        x = (xw->kind == WindowKind::Dialog || xw->parent == nullptr) ? nullptr : xw->parent->hwnd;
    }
    QtWindow* w = Live(hwnd);
    PendingDefault pending{message, qtDefault};
    PendingDefault* outer = w->pending;
    w->pending = qtDefault ? &pending : nullptr;
    if (w->wnd != nullptr) w->wnd->WindowProc(message, wParam, lParam);
    if (QtWindow* after = Live(hwnd)) after->pending = outer;
    if (!qtDefault) return true;
    return pending.ran ? pending.result : true;
}

bool RouteEvent(HWND hwnd, QWidget* widget, QEvent* event, const std::function<bool()>& qtDefault,
                bool* result) {
    framework::FreeRetiredObjects();
    QtWindow* w = Live(hwnd);
    if (w == nullptr || w->wnd == nullptr) return false;
    if (event->type() == PostedMessageType()) {
        auto* posted = static_cast<PostedMessageEvent*>(event);
        *result = DeliverQueued(hwnd, posted->message, posted->wParam, posted->lParam, {});
        return true;
    }
    if (IsInput(event->type())) {
        const QtWindow* top = TopLevelOf(w);
        if (top != nullptr && top->topDisabled) {
            event->accept();
            return *result = true;  // a disabled window takes no input
        }
    }
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return RouteKey(hwnd, static_cast<QKeyEvent*>(event), qtDefault, result);
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return RouteMouse(w, widget, static_cast<QMouseEvent*>(event), qtDefault, result);
        case QEvent::Paint:
            return RoutePaint(hwnd, qtDefault, result);
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            return RouteFocus(w, widget, event->type() == QEvent::FocusIn, qtDefault, result);
        case QEvent::Close:
        case QEvent::ContextMenu:
            return RouteFrameEvent(w, event, result);
        case QEvent::ToolTip:
            return *result = true;  // tips come from CToolTipCtrl only
        case QEvent::Leave:
            framework::PointerLeft(w->hwnd, CPoint(QCursor::pos().x(), QCursor::pos().y()),
                                   ButtonFlags(QGuiApplication::mouseButtons()));
            return false;  // Qt's own handling still runs (a button's hover look)
        default:
            return false;
    }
}

QEvent::Type PostedMessageType() {
    BackendState& b = Backend();
    if (b.postedMessageType == QEvent::None)
        b.postedMessageType = static_cast<QEvent::Type>(QEvent::registerEventType());
    return b.postedMessageType;
}

void NoteModifiers(Qt::KeyboardModifiers modifiers) {
    Backend().modifiers = modifiers;
}

}  // namespace qtb

using namespace qtb;

namespace backend {

void DeliverQueued(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    qtb::DeliverQueued(hwnd, message, wParam, lParam, {});
}

bool IsPainting() {
    return Backend().paintDepth > 0;
}

bool WakeForTask() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return false;
    QMetaObject::invokeMethod(app, &framework::RunPostedTask, Qt::QueuedConnection);
    return true;
}

}  // namespace backend

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return Send(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return FALSE;
    QCoreApplication::postEvent(w, new PostedMessageEvent(message, wParam, lParam));
    return TRUE;
}

SHORT GetKeyState(int nVirtKey) {
    Qt::KeyboardModifier modifier = Qt::NoModifier;
    switch (nVirtKey) {
        case VK_SHIFT:
            modifier = Qt::ShiftModifier;
            break;
        case VK_CONTROL:
            modifier = Qt::ControlModifier;
            break;
        case VK_MENU:
            modifier = Qt::AltModifier;
            break;
        default:
            return 0;
    }
    return (Backend().modifiers & modifier) ? static_cast<SHORT>(-32768) : 0;
}
