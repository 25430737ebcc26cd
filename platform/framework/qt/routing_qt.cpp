// Qt events into window messages: queued ones (input, timer, paint, posted)
// pass pre-translation first; what the map leaves to Default() gets Qt's own
// handling of the event. Sending and posting messages, the key state.
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>

#include "backend.h"
#include "qt_internal.h"

namespace qtb {
namespace {

Qt::KeyboardModifiers g_modifiers;
int g_paintDepth = 0;  // paint events being routed, nested ones included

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

WindowHandle* TopLevelOf(WindowHandle* h) {
    while (h != nullptr && h->kind != WindowKind::Dialog) h = h->parent;
    return h;
}

DWORD MouseKeyFlags(const QMouseEvent* m) {
    DWORD flags = 0;
    if (m->buttons() & Qt::LeftButton) flags |= MK_LBUTTON;
    if (m->buttons() & Qt::RightButton) flags |= MK_RBUTTON;
    if (m->modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (m->modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

MSG MakeMsg(WindowHandle* h, UINT message, WPARAM wParam, LPARAM lParam) {
    const QPoint pos = QCursor::pos();
    return MSG{h,
               message,
               wParam,
               lParam,
               static_cast<DWORD>(QDateTime::currentMSecsSinceEpoch() & 0xFFFFFFFF),
               POINT{pos.x(), pos.y()}};
}

bool RouteKey(WindowHandle* h, QKeyEvent* k, const std::function<bool()>& qtDefault, bool* result) {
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
    *result = DeliverQueued(h, message, vk, static_cast<LPARAM>(lParam), qtDefault);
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
bool AskHitAndCursor(WindowHandle* h, UINT message, const QPoint& screen, bool* gone) {
    const LRESULT hit = Send(h, WM_NCHITTEST, 0, MAKELPARAM(screen.x(), screen.y()));
    if (!IsLive(h)) return *gone = true;
    if (hit == HTTRANSPARENT) return false;
    SetCursorTarget(h);
    Send(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(static_cast<WORD>(hit), message));
    SetCursorTarget(nullptr);
    if (!IsLive(h)) *gone = true;
    return true;
}

bool RouteMouse(WindowHandle* h, QWidget* widget, QMouseEvent* m,
                const std::function<bool()>& qtDefault, bool* result) {
    const UINT message = MouseMessage(m);
    if (message == 0) return false;
    NoteModifiers(m->modifiers());
    QPoint client = m->position().toPoint();
    if (widget != h->widget && h->widget) client = widget->mapTo(h->widget, client);
    const int border = BorderOf(h);
    client -= QPoint(border, border);
    if (QWidget::mouseGrabber() == nullptr) {
        bool gone = false;
        if (!AskHitAndCursor(h, message, m->globalPosition().toPoint(), &gone)) return false;
        if (gone) return *result = true;
    }
    *result =
        DeliverQueued(h, message, MouseKeyFlags(m), MAKELPARAM(client.x(), client.y()), qtDefault);
    if (*result) m->accept();
    return true;
}

bool RoutePaint(WindowHandle* h, const std::function<bool()>& qtDefault, bool* result) {
    // Qt is inside its drawing of the whole window here, pre-translation
    // included: see backend::IsPainting.
    ++g_paintDepth;
    *result = DeliverQueued(h, WM_PAINT, 0, 0, qtDefault);
    --g_paintDepth;
    return true;
}

// Focus changes are sent, not queued: straight to the map, with the window
// on the other side of the change (the one that lost the focus last, or the
// one that has it now).
bool RouteFocus(WindowHandle* h, QWidget* widget, bool in, const std::function<bool()>& qtDefault,
                bool* result) {
    static QPointer<QWidget> lostFocus;
    WindowHandle* other = in ? HandleOf(lostFocus) : HandleOf(QApplication::focusWidget());
    if (!in) lostFocus = widget;
    if (other == h) other = nullptr;
    PendingDefault pending{in ? static_cast<UINT>(WM_SETFOCUS) : static_cast<UINT>(WM_KILLFOCUS),
                           qtDefault};
    PendingDefault* outer = h->pending;
    h->pending = &pending;
    h->wnd->WindowProc(pending.message, reinterpret_cast<WPARAM>(other), 0);
    if (IsLive(h)) h->pending = outer;
    *result = pending.ran ? pending.result : true;
    return true;
}

// The window-manager side of a dialog: its close box and its context menu
// (the system menu's stand-in).
bool RouteFrameEvent(WindowHandle* h, QEvent* event, bool* result) {
    if (h->kind != WindowKind::Dialog) return false;
    if (event->type() == QEvent::Close) {
        event->ignore();
        Send(h, WM_SYSCOMMAND, SC_CLOSE, 0);
        return *result = true;
    }
    if (!(h->style & WS_SYSMENU)) return false;
    ShowSystemMenu(h, static_cast<QContextMenuEvent*>(event)->globalPos());
    return *result = true;
}

}  // namespace

LRESULT Send(WindowHandle* h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsLive(h) || h->wnd == nullptr) return 0;
    return h->wnd->WindowProc(message, wParam, lParam);
}

bool DeliverQueued(WindowHandle* h, UINT message, WPARAM wParam, LPARAM lParam,
                   const std::function<bool()>& qtDefault) {
    MSG msg = MakeMsg(h, message, wParam, lParam);
    for (WindowHandle* x = h; x != nullptr;
         x = (x->kind == WindowKind::Dialog ? nullptr : x->parent)) {
        if (!IsLive(x)) return true;
        if (x->wnd != nullptr && x->wnd->PreTranslateMessage(&msg)) return true;
        if (!IsLive(h)) return true;
    }
    PendingDefault pending{message, qtDefault};
    PendingDefault* outer = h->pending;
    h->pending = qtDefault ? &pending : nullptr;
    if (h->wnd != nullptr) h->wnd->WindowProc(message, wParam, lParam);
    if (IsLive(h)) h->pending = outer;
    if (!qtDefault) return true;
    return pending.ran ? pending.result : true;
}

bool RouteEvent(WindowHandle* h, QWidget* widget, QEvent* event,
                const std::function<bool()>& qtDefault, bool* result) {
    if (!IsLive(h) || h->wnd == nullptr) return false;
    if (event->type() == PostedMessageType()) {
        auto* posted = static_cast<PostedMessageEvent*>(event);
        *result = DeliverQueued(h, posted->message, posted->wParam, posted->lParam, {});
        return true;
    }
    if (IsInput(event->type())) {
        WindowHandle* top = TopLevelOf(h);
        if (top != nullptr && top->topDisabled) {
            event->accept();
            return *result = true;  // a disabled window takes no input
        }
    }
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return RouteKey(h, static_cast<QKeyEvent*>(event), qtDefault, result);
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return RouteMouse(h, widget, static_cast<QMouseEvent*>(event), qtDefault, result);
        case QEvent::Paint:
            return RoutePaint(h, qtDefault, result);
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            return RouteFocus(h, widget, event->type() == QEvent::FocusIn, qtDefault, result);
        case QEvent::Close:
        case QEvent::ContextMenu:
            return RouteFrameEvent(h, event, result);
        case QEvent::ToolTip:
            return *result = true;  // tips come from CToolTipCtrl only
        default:
            return false;
    }
}

QEvent::Type PostedMessageType() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void NoteModifiers(Qt::KeyboardModifiers modifiers) {
    g_modifiers = modifiers;
}

}  // namespace qtb

using namespace qtb;

namespace backend {

bool IsPainting() {
    return g_paintDepth > 0;
}

void PostTask(std::function<void()> task) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        task();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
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
    return (g_modifiers & modifier) ? static_cast<SHORT>(-32768) : 0;
}
