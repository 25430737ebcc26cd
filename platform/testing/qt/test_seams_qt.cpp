// The backend half of the test seams: timers, modal actions, the event loop,
// input delivered as real Qt events, and what windows show.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QToolTip>
#include <deque>

#include "dialog.h"
#include "qt_internal.h"
#include "seam_state.h"
#include "testing_internal.h"
#include "timers.h"
#include "test_seams.h"

using namespace qtb;

namespace {

// This half's own state, in one object.
struct QtSeamState {
    std::deque<std::function<void(CDialog&)>> modalActions;
    Qt::MouseButtons held;  // pressed through Mouse and not released yet
};

QtSeamState& QtSeams() {
    static QtSeamState state;
    return state;
}

std::deque<std::function<void(CDialog&)>>& ModalActions() {
    return QtSeams().modalActions;
}

QString KeyText(UINT vk, unsigned modifiers) {
    if (modifiers & (FrameworkTest::ModControl | FrameworkTest::ModAlt)) return QString();
    if (vk >= 'A' && vk <= 'Z') {
        const char c =
            static_cast<char>((modifiers & FrameworkTest::ModShift) ? vk : vk - 'A' + 'a');
        return QString(QLatin1Char(c));
    }
    if (vk >= '0' && vk <= '9') return QString(QLatin1Char(static_cast<char>(vk)));
    if (vk == VK_SPACE) return QStringLiteral(" ");
    if (vk == VK_RETURN) return QStringLiteral("\r");
    if (vk == VK_TAB) return QStringLiteral("\t");
    return QString();
}

Qt::KeyboardModifiers QtModifiers(unsigned modifiers) {
    Qt::KeyboardModifiers m;
    if (modifiers & FrameworkTest::ModShift) m |= Qt::ShiftModifier;
    if (modifiers & FrameworkTest::ModControl) m |= Qt::ControlModifier;
    if (modifiers & FrameworkTest::ModAlt) m |= Qt::AltModifier;
    return m;
}

// The focused widget; while no window is active (a popup just closed), the
// focus child of the dialog in front.
QWidget* KeyTarget() {
    if (QWidget* focus = QApplication::focusWidget()) return focus;
    if (QWidget* active = QApplication::activeWindow()) return active;
    CDialog* front = ActiveModalDialog();
    QWidget* window = WidgetOf(front);
    if (window == nullptr) return nullptr;
    return window->focusWidget() ? window->focusWidget() : window;
}

void SendKey(QEvent::Type type, UINT vk, unsigned modifiers, bool autoRepeat) {
    QWidget* target = KeyTarget();
    if (target == nullptr) return;
    int key = QtKeyFromVirtualKey(vk);
    if (key == Qt::Key_Tab && (modifiers & FrameworkTest::ModShift)) key = Qt::Key_Backtab;
    QKeyEvent event(type, key, QtModifiers(modifiers), KeyText(vk, modifiers), autoRepeat);
    QApplication::sendEvent(target, &event);
}

}  // namespace

namespace testing_internal {
std::function<void(CDialog&)> TakeModalAction() {
    auto& actions = ModalActions();
    if (actions.empty()) return {};
    auto action = std::move(actions.front());
    actions.pop_front();
    return action;
}
}  // namespace testing_internal

namespace FrameworkTest {

void Reset() {
    testing_internal::ResetPortableSeams();
    ModalActions().clear();
    framework::SetManualTimers(false);
    framework::SetTimerClock(std::nullopt);
}

void UseManualTimers(bool manual) {
    framework::SetManualTimers(manual);
}

bool FireTimer(CWnd* pWnd, UINT_PTR nIDEvent) {
    return pWnd != nullptr && framework::FireTimer(pWnd->m_hWnd, nIDEvent);
}

bool IsTimerSet(const CWnd* pWnd, UINT_PTR nIDEvent) {
    return TimerPeriod(pWnd, nIDEvent).has_value();
}

std::optional<unsigned> TimerPeriod(const CWnd* pWnd, UINT_PTR nIDEvent) {
    if (WindowOf(pWnd) == nullptr) return std::nullopt;
    return framework::TimerPeriod(pWnd->m_hWnd, nIDEvent);
}

std::optional<std::int64_t> TimerDeadline(const CWnd* pWnd, UINT_PTR nIDEvent) {
    if (WindowOf(pWnd) == nullptr) return std::nullopt;
    return framework::TimerDeadline(pWnd->m_hWnd, nIDEvent);
}

void SetTimerClock(std::int64_t nowNs) {
    framework::SetTimerClock(nowNs);
}

void UseRealTimerClock() {
    framework::SetTimerClock(std::nullopt);
}

void QueueModalAction(std::function<void(CDialog&)> action) {
    testing_internal::InstallHooks();
    // The action runs once the window is up and active, as a user would meet it.
    ModalActions().push_back([action = std::move(action)](CDialog& dialog) {
        QPointer<QWidget> window = WidgetOf(&dialog);
        PumpUntil([window] { return !window || window->isActiveWindow(); }, 2000);
        if (window) action(dialog);
    });
}

bool PumpUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() >= timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!condition()) QThread::msleep(1);
    }
    return true;
}

void PumpPending() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void PressKey(UINT vk, unsigned modifiers) {
    KeyDown(vk, modifiers);
    KeyUp(vk, modifiers);
}

void KeyDown(UINT vk, unsigned modifiers, bool autoRepeat) {
    SendKey(QEvent::KeyPress, vk, modifiers, autoRepeat);
}

void KeyUp(UINT vk, unsigned modifiers) {
    SendKey(QEvent::KeyRelease, vk, modifiers, false);
}

void Mouse(CWnd* pWnd, UINT message, CPoint clientPoint) {
    QWidget* widget = WidgetOf(pWnd);
    if (widget == nullptr) return;
    const int border = BorderOf(WindowOf(pWnd));
    const QPoint global =
        widget->mapToGlobal(QPoint(clientPoint.x + border, clientPoint.y + border));
    // The backend hands it on to the window holding the capture, if any.
    QWidget* target = widget;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(target)) target = area->viewport();
    const QPointF local = target->mapFromGlobal(global);
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons& held = QtSeams().held;
    switch (message) {
        case WM_LBUTTONDOWN:
            type = QEvent::MouseButtonPress;
            button = Qt::LeftButton;
            held |= button;
            break;
        case WM_LBUTTONUP:
            type = QEvent::MouseButtonRelease;
            button = Qt::LeftButton;
            held &= ~Qt::LeftButton;
            break;
        case WM_RBUTTONDOWN:
            type = QEvent::MouseButtonPress;
            button = Qt::RightButton;
            held |= button;
            break;
        case WM_RBUTTONUP:
            type = QEvent::MouseButtonRelease;
            button = Qt::RightButton;
            held &= ~Qt::RightButton;
            break;
        default:
            break;
    }
    QCursor::setPos(global);
    QMouseEvent event(type, local, QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void Click(CWnd* pWnd) {
    QWidget* widget = WidgetOf(pWnd);
    if (widget == nullptr) return;
    CRect client;
    pWnd->GetClientRect(&client);
    const CPoint middle(client.Width() / 2, client.Height() / 2);
    Mouse(pWnd, WM_MOUSEMOVE, middle);
    Mouse(pWnd, WM_LBUTTONDOWN, middle);
    Mouse(pWnd, WM_LBUTTONUP, middle);
}

void CloseBox(CWnd* pWnd) {
    if (QWidget* widget = WidgetOf(pWnd)) widget->close();
}

bool PickSystemMenuItem(CWnd* pWnd, UINT id) {
    QtWindow* h = WindowOf(pWnd);
    if (h == nullptr || !h->widget) return false;
    const HWND hwnd = h->hwnd;
    if (!h->openMenu) ShowSystemMenu(h, h->widget->mapToGlobal(QPoint(0, 0)));
    if (!h->openMenu) return false;
    QAction* chosen = nullptr;
    const auto& items = EnsureSystemMenu(h)->Items();
    const auto actions = h->openMenu->actions();
    for (int i = 0; i < actions.size() && i < static_cast<int>(items.size()); ++i) {
        if (!(items[static_cast<size_t>(i)].flags & MF_SEPARATOR) &&
            items[static_cast<size_t>(i)].id == id) {
            chosen = actions[i];
        }
    }
    if (chosen == nullptr || !chosen->isEnabled()) return false;
    const int sent = h->menuCommandsSent;
    QPointer<QMenu> menu = h->openMenu;
    QPointer<QWidget> window = h->widget;
    chosen->trigger();
    if (menu) menu->close();
    const bool delivered = PumpUntil([hwnd, sent] {
        const QtWindow* now = Live(hwnd);
        return now == nullptr || now->menuCommandsSent > sent;
    });
    // The window gets the activation back from the menu, as after a real pick.
    if (window && window->isVisible()) window->activateWindow();
    PumpPending();
    return delivered;
}

bool IsSystemMenuOpen(CWnd* pWnd) {
    const QtWindow* h = WindowOf(pWnd);
    return h != nullptr && h->openMenu && h->openMenu->isVisible();
}

int InvalidationCount(const CWnd* pWnd) {
    const QtWindow* h = WindowOf(pWnd);
    return h != nullptr ? h->invalidations : 0;
}

int PaintCount(const CWnd* pWnd) {
    const QtWindow* h = WindowOf(pWnd);
    return h != nullptr ? h->paints : 0;
}

std::vector<CWnd*> Children(const CWnd* pWnd) {
    std::vector<CWnd*> children;
    if (const QtWindow* h = WindowOf(pWnd)) {
        for (const QtWindow* child : h->children) children.push_back(child->wnd);
    }
    return children;
}

bool LastInvalidationErased(const CWnd* pWnd) {
    const QtWindow* h = WindowOf(pWnd);
    return h != nullptr && h->lastErase;
}

bool ShowsHandCursor(const CWnd* pWnd) {
    QWidget* widget = WidgetOf(pWnd);
    return widget != nullptr && widget->testAttribute(Qt::WA_SetCursor) &&
           widget->cursor().shape() == Qt::PointingHandCursor;
}

std::string ShownToolTipText() {
    return QToolTip::isVisible() ? FromQt(QToolTip::text()) : std::string();
}

COLORREF PixelAt(CWnd* pWnd, CPoint clientPoint) {
    QWidget* widget = WidgetOf(pWnd);
    if (widget == nullptr) return 0;
    const int border = BorderOf(WindowOf(pWnd));
    QWidget* window = widget->window();
    const QPoint at = widget->mapTo(window, QPoint(clientPoint.x + border, clientPoint.y + border));
    const QImage image = window->grab(QRect(at, QSize(1, 1))).toImage();
    return ToColorRef(image.pixelColor(0, 0));
}

}  // namespace FrameworkTest

#include "qt_access.h"

QWidget* QtWidgetOf(const CWnd* wnd) {
    return WidgetOf(wnd);
}
