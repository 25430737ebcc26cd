// CWnd on Qt: the handle registry, the routing of Qt events into messages
// (pre-translation first for queued ones), default handling, and the window
// operations.
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "backend.h"
#include "qt_internal.h"

namespace qtb {
namespace {

// Keeps the registry of window handles and carries Qt events into CWnd message procedures.
// RouteEvent turns an event into a message, DeliverQueued offers it to PreTranslateMessage from
// the target up to its dialog and then calls WindowProc, and DefWindowProc runs Qt's own handling
// through the handle's pending entry if the message gets that far. Handlers may destroy windows,
// so IsLive is asked again after calls into them. The three registry containers describe one set
// of handles, and NewHandle and DestroyHandle must change them together.
struct Registry {
    std::vector<std::unique_ptr<WindowHandle>> owned;
    std::vector<WindowHandle*> order;
    std::unordered_set<const WindowHandle*> live;
};

Registry& Handles() {
    static Registry registry;
    return registry;
}

// Modifier state from the latest routed key or mouse event. GetKeyState answers from this and not
// from the keyboard, so it matches the message being handled.
Qt::KeyboardModifiers g_modifiers;
int g_paintDepth = 0;  // paint events being routed, nested ones included

// Dynamic property that leads from a widget back to its handle. TagWidget writes it and
// DestroyHandle clears it.
constexpr char kHandleProperty[] = "vantrel_handle";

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

// Climbs through the parents and stops at the first dialog, so an owned dialog is its own top
// level. The result is null when no dialog is found.
WindowHandle* TopLevelOf(WindowHandle* h) {
    while (h != nullptr && h->kind != WindowKind::Dialog) h = h->parent;
    return h;
}

DWORD MouseKeyFlags(const QMouseEvent* m) {
    DWORD flags = 0;
    // buttons() is the state after the event: a press includes the button that went down, and a
    // release no longer includes the one that came up.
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

// Turns a key event into a key message. It returns false, with the event untouched, for keys that
// have no virtual key code, and Qt then handles them alone.
bool RouteKey(WindowHandle* h, QKeyEvent* k, const std::function<bool()>& qtDefault, bool* result) {
    const UINT vk = VirtualKeyFromQt(k->key());
    if (vk == 0) return false;
    // Noted before delivery, so that a handler asking GetKeyState sees the modifiers of this very
    // key.
    NoteModifiers(k->modifiers());
    const bool press = k->type() == QEvent::KeyPress;
    // Alt itself counts as a system key even when the modifiers do not show it, as may happen
    // while it is being pressed or released.
    const bool alt = (k->modifiers() & Qt::AltModifier) || vk == VK_MENU;
    UINT message = press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    // The low word is a repeat count of 1. Bit 29 means Alt is held, bit 30 that the key was
    // already down and bit 31 that it is coming up. Alt+A pressed gives 0x20000001, a repeated A
    // gives 0x40000001 and a released A gives 0xC0000001.
    DWORD lParam = 1;
    if (alt && vk != VK_MENU) lParam |= 1u << 29;
    if (!press || k->isAutoRepeat()) lParam |= 1u << 30;
    if (!press) lParam |= 1u << 31;
    *result = DeliverQueued(h, message, vk, static_cast<LPARAM>(lParam), qtDefault);
    if (*result) k->accept();
    return true;
}

// Turns a mouse event into a message in client coordinates, after asking the window for its hit
// test and cursor. When it returns false, Qt carries on with the event.
bool RouteMouse(WindowHandle* h, QWidget* widget, QMouseEvent* m,
                const std::function<bool()>& qtDefault, bool* result) {
    UINT message = 0;
    const bool left = m->button() == Qt::LeftButton;
    const bool right = m->button() == Qt::RightButton;
    switch (m->type()) {
        case QEvent::MouseMove:
            message = WM_MOUSEMOVE;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // A double click arrives as another button-down message. Buttons other than left and
            // right give 0 and are left to Qt.
            message = left ? WM_LBUTTONDOWN : (right ? WM_RBUTTONDOWN : 0);
            break;
        case QEvent::MouseButtonRelease:
            message = left ? WM_LBUTTONUP : (right ? WM_RBUTTONUP : 0);
            break;
        default:
            break;
    }
    if (message == 0) return false;
    NoteModifiers(m->modifiers());
    QPoint client = m->position().toPoint();
    // The event may come from an inner widget of the control, such as a viewport, so the point is
    // first moved to the control's own widget.
    if (widget != h->widget && h->widget) client = widget->mapTo(h->widget, client);
    const int border = BorderOf(h);
    // Client coordinates start inside the border. In an edit box with WS_BORDER, widget point (10,
    // 8) becomes (8, 6).
    client -= QPoint(border, border);
    const QPoint screen = m->globalPosition().toPoint();
    // While a widget has grabbed the mouse, both the hit test and the cursor message are skipped
    // and the event goes straight to delivery.
    if (QWidget::mouseGrabber() == nullptr) {
        const LRESULT hit = Send(h, WM_NCHITTEST, 0, MAKELPARAM(screen.x(), screen.y()));
        // The handler destroyed the window, so the event is reported as handled and h must not be
        // read again.
        if (!IsLive(h)) return *result = true;
        if (hit == HTTRANSPARENT) return false;  // on to the window beneath
        // The target is set only for the duration of WM_SETCURSOR and is cleared before the
        // liveness test, so it is reset even when the handler destroyed the window.
        SetCursorTarget(h);
        Send(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h),
             MAKELPARAM(static_cast<WORD>(hit), message));
        SetCursorTarget(nullptr);
        if (!IsLive(h)) return *result = true;
    }
    *result =
        DeliverQueued(h, message, MouseKeyFlags(m), MAKELPARAM(client.x(), client.y()), qtDefault);
    if (*result) m->accept();
    return true;
}

}  // namespace

// Creates a handle and enters it in all three containers. The address returned stays the same when
// the vectors grow, because the vector holds a pointer to the handle and not the handle itself.
WindowHandle* NewHandle(WindowKind kind) {
    auto handle = std::make_unique<WindowHandle>();
    handle->kind = kind;
    WindowHandle* h = handle.get();
    Registry& r = Handles();
    r.owned.push_back(std::move(handle));
    r.order.push_back(h);
    r.live.insert(h);
    return h;
}

// Looks the address up without reading through it, so it may be asked about a handle that has
// already been deleted.
bool IsLive(const WindowHandle* h) {
    return h != nullptr && Handles().live.count(h) != 0;
}

// Handles in order of creation. This is the registry's own vector, so creating or destroying a
// handle during a loop over it breaks the iteration; DestroyHandle copies what it needs first.
const std::vector<WindowHandle*>& AllHandles() {
    return Handles().order;
}

// Looks at this one widget only, where HandleOf also accepts a tagged ancestor.
WindowHandle* OwnHandle(const QWidget* widget) {
    if (widget == nullptr) return nullptr;
    const QVariant v = widget->property(kHandleProperty);
    auto* h = v.isValid() ? static_cast<WindowHandle*>(v.value<void*>()) : nullptr;
    return IsLive(h) ? h : nullptr;
}

// Finds the handle a widget belongs to, so an untagged inner widget of a control leads to that
// control. The nearest tag decides: if its handle is dead the answer is null and the search goes
// no higher. It also ends at the first top-level widget, so an owned window does not fall through
// to its owner.
WindowHandle* HandleOf(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const QVariant v = w->property(kHandleProperty);
        if (v.isValid()) {
            auto* h = static_cast<WindowHandle*>(v.value<void*>());
            return IsLive(h) ? h : nullptr;
        }
        if (w->isWindow()) break;
    }
    return nullptr;
}

void TagWidget(QWidget* widget, WindowHandle* h) {
    widget->setProperty(kHandleProperty, QVariant::fromValue(static_cast<void*>(h)));
}

// Width of the border in pixels, which the coordinate conversions here add or subtract. The handle
// must not be null.
int BorderOf(const WindowHandle* h) {
    if (!(h->style & WS_BORDER) || h->kind == WindowKind::Dialog) return 0;
    return (h->kind == WindowKind::Edit || h->kind == WindowKind::ListBox) ? 2 : 1;
}

// Destroys a window together with everything that has it as parent, dependents first. A stale or
// null handle is ignored, so a dependent that went in the meantime does no harm.
void DestroyHandle(WindowHandle* h) {
    if (!IsLive(h)) return;
    Registry& r = Handles();
    // Owned windows and controls go first.
    h->dying = true;
    // Collected before anything is destroyed, because each nested call removes entries from
    // r.order.
    std::vector<WindowHandle*> dependents;
    for (WindowHandle* other : r.order) {
        if (other->parent == h) dependents.push_back(other);
    }
    for (WindowHandle* d : dependents) DestroyHandle(d);

    KillTimersOf(h);
    if (h->widget && QWidget::mouseGrabber() == h->widget) h->widget->releaseMouse();
    // From here on IsLive(h) is false, so anything called during the rest of the teardown treats
    // the window as gone.
    r.live.erase(h);
    // The attached object and the framework's own object can be two different ones after
    // SubclassWindow, so both are detached.
    if (h->wnd != nullptr) h->wnd->m_hWnd = nullptr;
    if (h->own) h->own->m_hWnd = nullptr;
    if (h->openMenu) h->openMenu->deleteLater();
    if (h->widget) {
        // Setting an invalid QVariant removes the property. The widget can outlive the handle
        // until deleteLater() takes effect and must not lead back to it.
        h->widget->setProperty(kHandleProperty, QVariant());
        // A control goes with its dialog's widget; a top-level or lone control goes now.
        const bool parentGoing = h->parent != nullptr && h->kind != WindowKind::Dialog &&
                                 h->kind != WindowKind::ToolTip && h->parent->dying;
        if (!parentGoing) {
            // Hidden at once because the deletion waits for the event loop. Deferring it also lets
            // a handler destroy the window whose event is still being processed.
            h->widget->hide();
            h->widget->deleteLater();
        }
    }
    if (h->parent != nullptr && IsLive(h->parent)) {
        auto& siblings = h->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), h), siblings.end());
    }
    r.order.erase(std::remove(r.order.begin(), r.order.end(), h), r.order.end());
    auto it = std::find_if(r.owned.begin(), r.owned.end(),
                           [h](const std::unique_ptr<WindowHandle>& p) { return p.get() == h; });
    if (it != r.owned.end()) {
        // The handle is moved out and its slot erased before it is deleted, so destructors that
        // run now find the registry in a consistent state.
        std::unique_ptr<WindowHandle> dying = std::move(*it);
        r.owned.erase(it);
        dying.reset();  // deletes the framework's own object too
    }
}

// Calls the window procedure directly, with no pre-translation. A dead handle or one without an
// object gives 0, which callers cannot tell from a real result of 0.
LRESULT Send(WindowHandle* h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsLive(h) || h->wnd == nullptr) return 0;
    return h->wnd->WindowProc(message, wParam, lParam);
}

// Delivers a message the way a message loop would: pre-translation first, then the window
// procedure. The result is what the Qt event handler should return, with true meaning the event is
// used up.
bool DeliverQueued(WindowHandle* h, UINT message, WPARAM wParam, LPARAM lParam,
                   const std::function<bool()>& qtDefault) {
    MSG msg = MakeMsg(h, message, wParam, lParam);
    // The offer starts at the target and goes up through the parents to the dialog, which is the
    // last one asked. The first to return nonzero ends the delivery.
    for (WindowHandle* x = h; x != nullptr;
         x = (x->kind == WindowKind::Dialog ? nullptr : x->parent)) {
        if (!IsLive(x)) return true;
        if (x->wnd != nullptr && x->wnd->PreTranslateMessage(&msg)) return true;
        // Asking about h is enough to go on to x->parent, because destroying a parent takes its
        // dependents along: if h is live, so is x.
        if (!IsLive(h)) return true;
    }
    // Lives on this stack frame and is reachable through h only during the call. DefWindowProc
    // runs it if the handler passes the message on.
    PendingDefault pending{message, qtDefault};
    // Deliveries can nest, for instance when a handler triggers a repaint of the same window, so
    // the outer entry is put back afterwards.
    PendingDefault* outer = h->pending;
    h->pending = qtDefault ? &pending : nullptr;
    if (h->wnd != nullptr) h->wnd->WindowProc(message, wParam, lParam);
    if (IsLive(h)) h->pending = outer;
    if (!qtDefault) return true;
    // A handler that never reached DefWindowProc has dealt with the message itself, so Qt's
    // handling is skipped and the event counts as consumed.
    return pending.ran ? pending.result : true;
}

// Entry point for Qt events. True means the event was routed and *result holds the value to
// return; false means Qt should handle it as usual.
bool RouteEvent(WindowHandle* h, QWidget* widget, QEvent* event,
                const std::function<bool()>& qtDefault, bool* result) {
    if (!IsLive(h) || h->wnd == nullptr) return false;
    // Posted messages are taken before the test for a disabled window, so they still reach one.
    // They have no Qt default to run.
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
        case QEvent::Paint: {
            // Qt is inside its drawing of the whole window here, pre-translation
            // included: see backend::IsPainting.
            ++g_paintDepth;
            *result = DeliverQueued(h, WM_PAINT, 0, 0, qtDefault);
            --g_paintDepth;
            return true;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            // The window on the other side of the change: the one that lost the
            // focus last, or the one that has it now.
            static QPointer<QWidget> lostFocus;
            const bool in = event->type() == QEvent::FocusIn;
            WindowHandle* other = in ? HandleOf(lostFocus) : HandleOf(QApplication::focusWidget());
            if (!in) lostFocus = widget;
            // The focus moved between inner widgets of one control, so there is no other window to
            // name.
            if (other == h) other = nullptr;
            PendingDefault pending{
                in ? static_cast<UINT>(WM_SETFOCUS) : static_cast<UINT>(WM_KILLFOCUS), qtDefault};
            PendingDefault* outer = h->pending;
            h->pending = &pending;
            // Focus messages go straight to the window procedure without pre-translation. Qt's own
            // focus handling still runs only if the handler passes the message on.
            h->wnd->WindowProc(pending.message, reinterpret_cast<WPARAM>(other), 0);
            if (IsLive(h)) h->pending = outer;
            *result = pending.ran ? pending.result : true;
            return true;
        }
        case QEvent::Close:
            if (h->kind != WindowKind::Dialog) return false;
            // Qt must not close the window by itself. The request becomes SC_CLOSE, which
            // DefWindowProc turns into WM_CLOSE, and the window's handlers decide what follows.
            event->ignore();
            Send(h, WM_SYSCOMMAND, SC_CLOSE, 0);
            *result = true;
            return true;
        case QEvent::ContextMenu:
            if (h->kind != WindowKind::Dialog || !(h->style & WS_SYSMENU)) return false;
            ShowSystemMenu(h, static_cast<QContextMenuEvent*>(event)->globalPos());
            *result = true;
            return true;
        case QEvent::ToolTip:
            *result = true;  // tips come from CToolTipCtrl only
            return true;
        default:
            return false;
    }
}

QEvent::Type PostedMessageType() {
    // Registered once on first use, so the number is the same for the whole run and does not clash
    // with other registered event types.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void NoteModifiers(Qt::KeyboardModifiers modifiers) {
    g_modifiers = modifiers;
}

// Maps a Qt key to a virtual key code, or to 0 if there is none. Letters, digits and function keys
// are contiguous on both sides, so an offset is enough: Key_C is two past Key_A and gives 'A' + 2,
// which is 'C'.
UINT VirtualKeyFromQt(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<UINT>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<UINT>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return static_cast<UINT>(VK_F1 + (key - Qt::Key_F1));
    switch (key) {
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as a key of its own. Here it is plain Tab, and the Shift shows in
        // the modifiers.
        case Qt::Key_Backtab:
            return VK_TAB;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Shift:
            return VK_SHIFT;
        case Qt::Key_Control:
            return VK_CONTROL;
        case Qt::Key_Alt:
            return VK_MENU;
        case Qt::Key_Pause:
            return VK_PAUSE;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_Insert:
            return VK_INSERT;
        case Qt::Key_Delete:
            return VK_DELETE;
        default:
            return 0;
    }
}

QString ToQt(const char* text) {
    return QString::fromUtf8(text ? text : "");
}
QString ToQt(const std::string& text) {
    // The length is passed along, so text with a zero character inside is not cut off there.
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}
std::string FromQt(const QString& text) {
    return text.toUtf8().toStdString();
}
COLORREF ToColorRef(const QColor& c) {
    // COLORREF has no place for alpha, so a translucent color comes back opaque from ToQColor.
    return RGB(c.red(), c.green(), c.blue());
}
QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

}  // namespace qtb

using namespace qtb;

namespace backend {

bool IsPainting() {
    return g_paintDepth > 0;
}

// Runs the task later from the application's event loop. Without an application object there is no
// loop to wait for and the task runs before the call returns, so callers must cope with both.
void PostTask(std::function<void()> task) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        task();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
}

}  // namespace backend

namespace {

// Widget of a window, or null. A live handle can also have no widget, so callers test the result
// and not just the handle.
QWidget* WidgetOf(const CWnd* wnd) {
    return (wnd != nullptr && IsLive(wnd->m_hWnd)) ? wnd->m_hWnd->widget.data() : nullptr;
}

CWnd* WndOf(WindowHandle* h) {
    return IsLive(h) ? h->wnd : nullptr;
}

bool TitleEquals(const QString& a, const char* b) {
    return a.compare(ToQt(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Markers for SetWindowPos, which compares their addresses. They never stand for a real window.
const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

CWnd::CWnd() = default;

CWnd::~CWnd() {
    // An object attached through SubclassWindow takes its window along when it dies. The
    // framework's own object only lets go, and an object that has since been replaced leaves the
    // handle alone.
    if (IsLive(m_hWnd) && m_hWnd->wnd == this && m_hWnd->permanent) {
        DestroyWindow();
    } else if (IsLive(m_hWnd) && m_hWnd->wnd == this) {
        m_hWnd->wnd = nullptr;
    }
    m_hWnd = nullptr;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    return WndOf(hWnd);
}

// Attaches this object to an existing window in place of the framework's own. It fails if this
// object already has a window, or if the target is dead or already taken by another object.
BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (m_hWnd != nullptr || !IsLive(hWnd) || hWnd->permanent) return FALSE;
    m_hWnd = hWnd;
    hWnd->permanent = true;
    // m_hWnd is set by now, so an override can work with the window. Messages sent meanwhile still
    // reach the previous object, since wnd changes only afterwards.
    PreSubclassWindow();
    if (IsLive(hWnd)) hWnd->wnd = this;
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    HWND h = m_hWnd;
    if (!IsLive(h)) {
        m_hWnd = nullptr;
        return FALSE;
    }
    DestroyHandle(h);
    m_hWnd = nullptr;
    return TRUE;
}

BOOL IsWindow(HWND hWnd) {
    return IsLive(hWnd) ? TRUE : FALSE;
}

// Searches direct children only. If several share an ID, the first in the list is returned.
CWnd* CWnd::GetDlgItem(int nID) const {
    if (!IsLive(m_hWnd)) return nullptr;
    for (WindowHandle* c : m_hWnd->children) {
        if (c->id == nID) return WndOf(c);
    }
    return nullptr;
}

int CWnd::GetDlgCtrlID() const {
    return IsLive(m_hWnd) ? m_hWnd->id : 0;
}

CWnd* CWnd::GetParent() const {
    return IsLive(m_hWnd) ? WndOf(m_hWnd->parent) : nullptr;
}

CWnd* CWnd::GetTopLevelParent() const {
    if (!IsLive(m_hWnd)) return nullptr;
    WindowHandle* h = m_hWnd;
    while (h->kind != WindowKind::Dialog && IsLive(h->parent)) h = h->parent;
    return WndOf(h);
}

DWORD CWnd::GetStyle() const {
    if (!IsLive(m_hWnd)) return 0;
    DWORD style = m_hWnd->style & ~(WS_VISIBLE | WS_DISABLED);
    QWidget* w = m_hWnd->widget;
    if (w != nullptr && !w->isHidden()) style |= WS_VISIBLE;
    // Both bits were masked out of the stored style above and are worked out from the current
    // state, so the stored copy never has to follow them.
    if (!IsWindowEnabled()) style |= WS_DISABLED;
    return style;
}

DWORD CWnd::GetExStyle() const {
    return IsLive(m_hWnd) ? m_hWnd->exStyle : 0;
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
    if (!IsLive(m_hWnd)) return FALSE;
    const BOOL wasDisabled = !IsWindowEnabled();
    if (m_hWnd->kind == WindowKind::Dialog) {
        // The flag is enough to block a dialog, because RouteEvent drops input for every control
        // whose top level has it set.
        m_hWnd->topDisabled = !bEnable;
    } else if (QWidget* w = m_hWnd->widget) {
        // A disabled control cannot keep the focus; it stays with the dialog
        // itself rather than moving on to the next control.
        QWidget* focus = w->window()->focusWidget();
        if (!bEnable && focus != nullptr && (focus == w || w->isAncestorOf(focus))) {
            w->window()->setFocus(Qt::OtherFocusReason);
        }
        w->setEnabled(bEnable != FALSE);
    }
    // Tells whether the window was disabled before the call, not whether the call succeeded.
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    if (!IsLive(m_hWnd)) return FALSE;
    if (m_hWnd->kind == WindowKind::Dialog) return !m_hWnd->topDisabled;
    QWidget* w = m_hWnd->widget;
    return w != nullptr && !w->testAttribute(Qt::WA_ForceDisabled);
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return FALSE;
    const BOOL wasVisible = !w->isHidden();
    switch (nCmdShow) {
        case SW_HIDE:
            w->hide();
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
            // A control has no minimized state of its own and is simply shown.
            w->isWindow() ? w->showMinimized() : w->show();
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
            w->isWindow() ? w->showNormal() : w->show();
            break;
        default:
            w->show();
            break;
    }
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
    QWidget* w = WidgetOf(this);
    return w != nullptr && w->isVisible();
}

void CWnd::SetWindowText(LPCTSTR lpszString) {
    if (!IsLive(m_hWnd)) return;
    if (m_hWnd->kind == WindowKind::Dialog) {
        if (QWidget* w = m_hWnd->widget) w->setWindowTitle(ToQt(lpszString));
    } else {
        SetControlText(m_hWnd, ToQt(lpszString));
    }
}

void CWnd::GetWindowText(CString& rString) const {
    if (!IsLive(m_hWnd)) {
        rString.Empty();
        return;
    }
    if (m_hWnd->kind == WindowKind::Dialog) {
        QWidget* w = m_hWnd->widget;
        rString = w ? FromQt(w->windowTitle()).c_str() : "";
    } else {
        rString = FromQt(ControlText(m_hWnd)).c_str();
    }
}

CWnd* CWnd::SetFocus() {
    CWnd* previous = GetFocus();
    if (QWidget* w = WidgetOf(this)) w->setFocus(Qt::OtherFocusReason);
    return previous;
}

CWnd* CWnd::GetFocus() {
    // HandleOf climbs from the focused widget, so focus inside a composite control is reported as
    // the control.
    return WndOf(HandleOf(QApplication::focusWidget()));
}

CWnd* CWnd::SetCapture() {
    CWnd* previous = GetCapture();
    if (QWidget* w = WidgetOf(this)) w->grabMouse();
    return previous;
}

CWnd* CWnd::GetCapture() {
    return WndOf(HandleOf(QWidget::mouseGrabber()));
}

BOOL ReleaseCapture() {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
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
    // -32768 sets only the top bit of the SHORT, which makes the value negative while the key is
    // down. The low toggle bit is never set.
    return (g_modifiers & modifier) ? static_cast<SHORT>(-32768) : 0;
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return;
    if (w->isWindow()) {
        w->move(x, y);
        w->resize(nWidth, nHeight);
    } else {
        w->setGeometry(x, y, nWidth, nHeight);
    }
    if (bRepaint) w->update();
}

void CWnd::GetWindowRect(LPRECT lpRect) const {
    QWidget* w = WidgetOf(this);
    if (lpRect == nullptr) return;
    if (w == nullptr) {
        *lpRect = RECT{0, 0, 0, 0};
        return;
    }
    const QRect r =
        w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    *lpRect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void CWnd::GetClientRect(LPRECT lpRect) const {
    QWidget* w = WidgetOf(this);
    if (lpRect == nullptr) return;
    if (w == nullptr) {
        *lpRect = RECT{0, 0, 0, 0};
        return;
    }
    const int border = BorderOf(m_hWnd);
    *lpRect =
        RECT{0, 0, std::max(0, w->width() - 2 * border), std::max(0, w->height() - 2 * border)};
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
    QWidget* w = WidgetOf(this);
    if (w == nullptr || lpRect == nullptr) return;
    const QPoint border(BorderOf(m_hWnd), BorderOf(m_hWnd));
    // Both corners are converted separately and then shifted by the border, so the client origin
    // lies just inside it. With a border of 1, a corner at the widget's own origin becomes (-1,
    // -1).
    const QPoint topLeft = w->mapFromGlobal(QPoint(lpRect->left, lpRect->top)) - border;
    const QPoint bottomRight = w->mapFromGlobal(QPoint(lpRect->right, lpRect->bottom)) - border;
    *lpRect = RECT{topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()};
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return FALSE;
    if (!(nFlags & SWP_NOZORDER) && w->isWindow() &&
        (pWndInsertAfter == &wndTopMost || pWndInsertAfter == &wndNoTopMost)) {
        const bool top = pWndInsertAfter == &wndTopMost;
        Qt::WindowFlags flags = w->windowFlags();
        flags.setFlag(Qt::WindowStaysOnTopHint, top);
        // Tell the window system without re-creating (and so re-placing) the window.
        w->overrideWindowFlags(flags);
        if (QWindow* native = w->windowHandle()) native->setFlags(flags);
        if (top) {
            m_hWnd->exStyle |= WS_EX_TOPMOST;
        } else {
            m_hWnd->exStyle &= ~WS_EX_TOPMOST;
        }
    }
    if (!(nFlags & SWP_NOMOVE)) w->move(x, y);
    if (!(nFlags & SWP_NOSIZE)) w->resize(cx, cy);
    return TRUE;
}

CFont* CWnd::GetFont() const {
    if (!IsLive(m_hWnd) || !m_hWnd->font) return nullptr;
    return &m_hWnd->font->wrapper;
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    // Sent as a message so that the window procedure sees the change. The default handling of
    // WM_SETFONT stores the font and applies it to the widget.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? static_cast<HFONT>(*pFont) : nullptr),
                bRedraw);
}

void CWnd::Invalidate(BOOL bErase) {
    InvalidateRect(nullptr, bErase);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return;
    ++m_hWnd->invalidations;
    m_hWnd->lastErase = bErase != FALSE;
    const int border = BorderOf(m_hWnd);
    if (lpRect == nullptr) {
        w->update();
    } else {
        // The rectangle is in client coordinates and moves by the border into widget coordinates.
        // With a border of 1, (0, 0, 10, 10) becomes a 10 by 10 area at (1, 1).
        w->update(QRect(lpRect->left + border, lpRect->top + border, lpRect->right - lpRect->left,
                        lpRect->bottom - lpRect->top));
    }
}

void CWnd::UpdateWindow() {
    // repaint() paints before it returns, so WM_PAINT handlers run inside this call, while
    // update() would wait for the event loop.
    if (QWidget* w = WidgetOf(this)) w->repaint();
}

namespace {
std::vector<std::unique_ptr<CDC>>& WindowDcs() {
    static std::vector<std::unique_ptr<CDC>> dcs;
    return dcs;
}
}  // namespace

CDC* CWnd::GetDC() {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return nullptr;
    auto dc = std::make_unique<CDC>();
    BindDc(*dc, w, nullptr);
    WindowDcs().push_back(std::move(dc));
    return WindowDcs().back().get();
}

int CWnd::ReleaseDC(CDC* pDC) {
    auto& dcs = WindowDcs();
    auto it = std::find_if(dcs.begin(), dcs.end(),
                           [pDC](const std::unique_ptr<CDC>& d) { return d.get() == pDC; });
    // Contexts are matched by address. One that is not in the list, such as one already released,
    // gives 0 and changes nothing.
    if (it == dcs.end()) return 0;
    dcs.erase(it);
    return 1;
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) {
    if (!IsLive(m_hWnd) || m_hWnd->kind != WindowKind::Dialog || !(m_hWnd->style & WS_SYSMENU)) {
        return nullptr;
    }
    if (bRevert) {
        m_hWnd->systemMenu.reset();
        EnsureSystemMenu(m_hWnd);
        return nullptr;
    }
    return EnsureSystemMenu(m_hWnd);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return Send(m_hWnd, message, wParam, lParam);
}

// Queues the message on the widget and returns at once. It comes back through RouteEvent with
// pre-translation. Pointers in the parameters must stay valid until then, and the message is lost
// if the widget is deleted first.
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return FALSE;
    QCoreApplication::postEvent(w, new PostedMessageEvent(message, wParam, lParam));
    return TRUE;
}

// Finds a dialog by its whole title, ignoring case. The class name is not used, and of several
// matches the one created first is returned.
CWnd* CWnd::FindWindow(LPCTSTR, LPCTSTR lpszWindowName) {
    if (lpszWindowName == nullptr) return nullptr;
    for (WindowHandle* h : AllHandles()) {
        if (h->kind == WindowKind::Dialog && h->widget &&
            TitleEquals(h->widget->windowTitle(), lpszWindowName)) {
            return h->wnd;
        }
    }
    return nullptr;
}

std::uintptr_t CWnd::GetNativeWindowId() const {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return 0;
    // winId() creates the native window if there is none yet. For a control, effectiveWinId()
    // gives the ID of the nearest native ancestor, which several controls can share.
    return static_cast<std::uintptr_t>(w->isWindow() ? w->winId() : w->effectiveWinId());
}

CWnd* CWnd::FromNativeWindowId(std::uintptr_t nativeId) {
    if (nativeId == 0) return nullptr;
    for (WindowHandle* h : AllHandles()) {
        if (h->kind == WindowKind::Dialog && h->widget &&
            static_cast<std::uintptr_t>(h->widget->internalWinId()) == nativeId) {
            return h->wnd;
        }
    }
    return nullptr;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    WindowHandle* h = m_hWnd;
    if (!IsLive(h)) return 0;
    // Alt+Space and Alt+F4 belong to the window's system menu: the control
    // with the focus never sees them (a push button would take the Space).
    const bool systemKey = message == WM_SYSKEYDOWN && (wParam == VK_SPACE || wParam == VK_F4);
    // Qt's handling runs only for the message being delivered and only once. Another message sent
    // from inside the handler does not match, and a second call for the same one finds ran already
    // set.
    if (!systemKey && h->pending != nullptr && h->pending->message == message && !h->pending->ran) {
        // The entry is on the caller's stack and stays valid even if run() destroys the window, so
        // the result is stored through this copy and not through h.
        PendingDefault* pending = h->pending;
        pending->ran = true;
        pending->result = pending->run ? pending->run() : false;
        if (!IsLive(h)) return 0;
    }
    switch (message) {
        case WM_SYSCOMMAND:
            // The low four bits of a system command are for the system's own use. A caption drag
            // sent as 0xF012 becomes 0xF010, which is SC_MOVE.
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    Send(h, WM_CLOSE, 0, 0);
                    return 0;
                case SC_KEYMENU:
                    if (h->kind == WindowKind::Dialog && h->widget) {
                        ShowSystemMenu(h, h->widget->mapToGlobal(QPoint(0, 0)));
                    }
                    return 0;
                case SC_MOVE:
                    if (h->widget && h->widget->windowHandle())
                        h->widget->windowHandle()->startSystemMove();
                    return 0;
                default:
                    return 0;
            }
        case WM_SYSKEYDOWN: {
            CWnd* top = GetTopLevelParent();
            if (top == nullptr) return 0;
            // Closing may destroy the window behind top. The next test cannot be true for the same
            // key, so top is not used again.
            if (wParam == VK_F4) top->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
            if (wParam == VK_SPACE) top->SendMessage(WM_SYSCOMMAND, SC_KEYMENU, VK_SPACE);
            return 0;
        }
        case WM_NCHITTEST:
            // Labels without SS_NOTIFY and group boxes let the mouse through. RouteMouse then
            // returns false and the event goes on to the window beneath.
            if ((h->kind == WindowKind::Static && !(h->style & SS_NOTIFY)) ||
                h->kind == WindowKind::GroupBox) {
                return HTTRANSPARENT;
            }
            return HTCLIENT;
        case WM_SETCURSOR:
            if (h->kind != WindowKind::Dialog && IsLive(h->parent))
                return Send(h->parent, message, wParam, lParam);
            return FALSE;
        case WM_SETFONT: {
            auto* font = reinterpret_cast<FontHandle*>(wParam);
            // The window shares ownership of the font, which therefore outlives the caller's CFont
            // if needed. A null font clears the entry and the widget returns to the application
            // font.
            h->font = font ? font->shared_from_this() : nullptr;
            if (QWidget* w = h->widget) {
                w->setFont(font ? font->font : QApplication::font());
                if (lParam) w->update();
            }
            return 0;
        }
        case WM_SETICON: {
            HICON icon = reinterpret_cast<HICON>(lParam);
            // A reference, so the assignment below changes the handle's own field, and the old
            // icon has to be read first in order to return it.
            HICON& slot = wParam == ICON_BIG ? h->iconBig : h->iconSmall;
            HICON previous = slot;
            slot = icon;
            if (QWidget* w = h->widget; w && w->isWindow()) {
                QIcon combined;
                // Both slots are merged into one QIcon, from which Qt picks the size it needs.
                // Setting one icon therefore keeps the other.
                for (HICON i : {h->iconSmall, h->iconBig}) {
                    if (i == nullptr) continue;
                    for (const QSize& size : i->icon.availableSizes())
                        combined.addPixmap(i->icon.pixmap(size));
                }
                w->setWindowIcon(combined);
            }
            return reinterpret_cast<LRESULT>(previous);
        }
        default: {
            bool handled = false;
            const LRESULT r = ControlDefault(h, message, wParam, lParam, &handled);
            // A message that nothing claims gives 0.
            return handled ? r : 0;
        }
    }
}
