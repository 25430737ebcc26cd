// The Qt half of the test seams: timers, the event loop, input delivered as
// real Qt events, and what windows show. Timers and the widgets behind windows
// are the backend's own; everything else goes through Qt's public means.
#include <QAbstractScrollArea>
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QToolTip>
#include <algorithm>
#include <map>

#include "dialog.h"
#include "qt/testing_access_qt.h"
#include "seam_state.h"
#include "testing_internal.h"
#include "timers.h"
#include "test_seams.h"

using qt_testing::BorderOf;
using qt_testing::WidgetOf;

namespace {

// The length goes along explicitly, so text holding zero bytes arrives whole instead of ending at
// the first one.
QString ToQt(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}
std::string FromQt(const QString& text) {
    return text.toUtf8().toStdString();
}
// The alpha channel is dropped, since a COLORREF holds red, green and blue only.
COLORREF ToColorRef(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}

// Counts the paint events of our windows' own widgets (those the backend turns into
// WM_PAINT), by window.
class PaintCounter : public QObject {
public:
    // A window gets its entry at its first counted paint, so a missing key means zero paints.
    std::map<HWND, int> paints;

protected:
    // Installed on the application object, this sees events for objects of all kinds, hence the
    // widget check before the cast. Returning false lets the paint go on to its widget; true would
    // swallow it and leave the window undrawn.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && object->isWidgetType()) {
            if (HWND hwnd = qt_testing::OwnWindowOf(static_cast<QWidget*>(object))) ++paints[hwnd];
        }
        return false;
    }
};

// This half's own state, in one object.
struct QtSeamState {
    // Kept between calls because a Qt mouse event carries the full set of pressed buttons: a move
    // sent between a press and its release must still report the button, or it would not look like
    // a drag.
    Qt::MouseButtons held;  // pressed through Mouse and not released yet
    // Owned by the application object as its child, so this pointer must be cleared whenever that
    // application ends.
    PaintCounter* painter = nullptr;
};

QtSeamState& QtSeams() {
    static QtSeamState state;
    return state;
}

// Creates the counter on first use, which needs a living application. Paints that happened before
// that first call are not counted.
PaintCounter& Paints() {
    QtSeamState& s = QtSeams();
    if (s.painter == nullptr) {
        s.painter = new PaintCounter;
        s.painter->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(s.painter);
    }
    return *s.painter;
}

// The text a key event carries beside its key code, which is what text fields insert. With Control
// or Alt there is none, so shortcuts type nothing. Letters follow Shift: 'C' is 67, and without
// Shift 67 - 65 + 97 = 99 gives 'c'. Digits ignore Shift, and keys not listed here yield an empty
// text.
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
    // Unlike the application's focus widget, a window's own focus child is remembered while the
    // window is inactive. The window itself takes the key when no child has had the focus.
    return window->focusWidget() ? window->focusWidget() : window;
}

// Delivery is synchronous: the target's handlers have run by the time this returns. With no target
// the key is silently dropped.
void SendKey(QEvent::Type type, UINT vk, unsigned modifiers, bool autoRepeat) {
    QWidget* target = KeyTarget();
    if (target == nullptr) return;
    int key = qt_testing::QtKeyOf(vk);
    // Qt names Shift+Tab as a key of its own, and backward focus movement listens for that one.
    if (key == Qt::Key_Tab && (modifiers & FrameworkTest::ModShift)) key = Qt::Key_Backtab;
    QKeyEvent event(type, key, QtModifiers(modifiers), KeyText(vk, modifiers), autoRepeat);
    QApplication::sendEvent(target, &event);
}

}  // namespace

namespace testing_internal {
// Wraps an action so that it first pumps events until the dialog's window is active, for up to two
// seconds. The window may be destroyed during that pumping; the guarded pointer then turns null
// and the action is skipped. After a plain time-out the action still runs.
std::function<void(CDialog&)> WhenShown(std::function<void(CDialog&)> action) {
    return [action = std::move(action)](CDialog& dialog) {
        QPointer<QWidget> window = WidgetOf(&dialog);
        FrameworkTest::PumpUntil([window] { return !window || window->isActiveWindow(); }, 2000);
        if (window) action(dialog);
    };
}
}  // namespace testing_internal

namespace FrameworkTest {

// The system draws the windows and shows its own dialogs: every seam can be answered.
bool Has(Capability) {
    return true;
}

int WithApplication(int argc, char** argv, const std::function<int()>& run) {
    QApplication application(argc, argv);
    const int answer = run();
    // Cleared while the application still exists; its destructor then deletes the counter. A later
    // application gets a new counter from Paints instead of a dangling pointer.
    QtSeams().painter = nullptr;  // goes with the application
    return answer;
}

void Reset() {
    testing_internal::ResetPortableSeams();
    framework::SetManualTimers(false);
    framework::SetTimerClock(std::nullopt);
    // Buttons one test left pressed must not show up in the mouse events of the next.
    QtSeams().held = {};
    if (QCoreApplication::instance() != nullptr) Paints().paints.clear();
}

// The condition comes before the clock, so one that already holds succeeds even with a timeout of
// 0, while a false one then fails without any event being processed. It is evaluated up to twice a
// round and should tolerate that. The limit is checked only between rounds, so a slow event
// handler can overrun it.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() >= timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Gives up the processor briefly so that waiting does not spin at full load.
        if (!condition()) QThread::msleep(1);
    }
    return true;
}

void PumpPending() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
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
    const int border = BorderOf(pWnd);
    // Client coordinates start inside the border, widget coordinates at its outer edge: with a
    // border of 2, client point (10, 5) is widget point (12, 7).
    const QPoint global =
        widget->mapToGlobal(QPoint(clientPoint.x + border, clientPoint.y + border));
    // The backend hands it on to the window holding the capture, if any.
    QWidget* target = widget;
    // A scroll area takes its mouse input on the viewport, whose origin may differ from the
    // area's; going through global coordinates accounts for that.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(target)) target = area->viewport();
    const QPointF local = target->mapFromGlobal(global);
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons& held = QtSeams().held;
    switch (message) {
        case WM_LBUTTONDOWN:
            type = QEvent::MouseButtonPress;
            button = Qt::LeftButton;
            // Updated before the event is built, because Qt's button state includes the button on
            // its press and no longer includes it on its release.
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
        // Any other message is sent as a move, which names no button of its own but still carries
        // those held.
        default:
            break;
    }
    // A sent event does not move the pointer, so it is placed first for handlers that ask where
    // the cursor is.
    QCursor::setPos(global);
    QMouseEvent event(type, local, QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void CloseBox(CWnd* pWnd) {
    if (QWidget* widget = WidgetOf(pWnd)) widget->close();
}

bool PickSystemMenuItem(CWnd* pWnd, UINT id) {
    QWidget* widget = WidgetOf(pWnd);
    if (widget == nullptr) return false;
    qt_testing::ShowSystemMenu(pWnd);
    QPointer<QMenu> menu = qt_testing::OpenSystemMenu(pWnd);
    if (!menu) return false;
    QAction* chosen = nullptr;
    const auto& items = pWnd->GetSystemMenu(FALSE)->Items();
    const auto actions = menu->actions();
    // Menu entries and Qt actions are matched by position, so both lists must have the same order.
    // Separators are passed over even if their id equals the wanted one.
    for (int i = 0; i < actions.size() && i < static_cast<int>(items.size()); ++i) {
        if (!(items[static_cast<size_t>(i)].flags & MF_SEPARATOR) &&
            items[static_cast<size_t>(i)].id == id) {
            chosen = actions[i];
        }
    }
    if (chosen == nullptr || !chosen->isEnabled()) return false;
    // The triggered command may destroy the window or the menu, so both are held by guarded
    // pointers and tested again before use.
    QPointer<QWidget> window = widget;
    chosen->trigger();
    if (menu) menu->close();
    // The command is posted: the events posted meanwhile deliver it.
    QCoreApplication::sendPostedEvents();
    // The window gets the activation back from the menu, as after a real pick.
    if (window && window->isVisible()) window->activateWindow();
    PumpPending();
    return true;
}

bool IsSystemMenuOpen(CWnd* pWnd) {
    const QMenu* menu = qt_testing::OpenSystemMenu(pWnd);
    return menu != nullptr && menu->isVisible();
}

// The first call may be what installs the counter, so call Reset or this once before the paints to
// be measured.
int PaintCount(const CWnd* pWnd) {
    if (pWnd == nullptr || QCoreApplication::instance() == nullptr) return 0;
    const auto& paints = Paints().paints;
    const auto it = paints.find(pWnd->m_hWnd);
    return it != paints.end() ? it->second : 0;
}

std::vector<CWnd*> Children(const CWnd* pWnd) {
    return qt_testing::ChildrenOf(pWnd);
}

// Without a cursor of its own a widget reports its parent's, so the attribute is tested to tell
// the two apart.
bool ShowsHandCursor(const CWnd* pWnd) {
    QWidget* widget = WidgetOf(pWnd);
    return widget != nullptr && widget->testAttribute(Qt::WA_SetCursor) &&
           widget->cursor().shape() == Qt::PointingHandCursor;
}

std::string ShownToolTipText() {
    return QToolTip::isVisible() ? FromQt(QToolTip::text()) : std::string();
}

// Grabs from the top-level window, not the widget, so that overlapping siblings appear as they do
// on screen. Pixels are stored row by row: (x, y) is at y * width + x. The size is taken from the
// image because a scaled display yields more pixels than the client area has units: 100 by 50 at a
// ratio of 2 gives 200 by 100.
Picture Snapshot(CWnd* pWnd) {
    Picture picture;
    QWidget* widget = WidgetOf(pWnd);
    if (widget == nullptr) return picture;
    CRect client;
    pWnd->GetClientRect(&client);
    const int border = BorderOf(pWnd);
    QWidget* window = widget->window();
    const QPoint at = widget->mapTo(window, QPoint(border, border));
    const QImage image =
        window->grab(QRect(at, QSize(client.Width(), client.Height()))).toImage();
    picture.width = image.width();
    picture.height = image.height();
    picture.pixels.reserve(static_cast<size_t>(picture.width * picture.height));
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) picture.pixels.push_back(ToColorRef(image.pixelColor(x, y)));
    }
    return picture;
}

}  // namespace FrameworkTest

namespace FrameworkTest {

// The flag belongs to the top-level window, so a child answers for the window that contains it.
bool InTopBand(CWnd* pWnd) {
    QWidget* widget = WidgetOf(pWnd);
    return widget != nullptr && widget->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

CRect PrimaryWorkArea() {
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // CRect's right and bottom lie one past the last pixel, whereas QRect::right() is the last
    // pixel itself: for left 0 and width 1920 that would be 1919 instead of 1920.
    return CRect(work.left(), work.top(), work.left() + work.width(), work.top() + work.height());
}

bool InsidePaint() {
    const QWidgetList widgets = QApplication::allWidgets();
    return std::any_of(widgets.begin(), widgets.end(),
                       [](QWidget* w) { return w->testAttribute(Qt::WA_WState_InPaintEvent); });
}

// Runs the step first after one full period, then repeatedly until it returns false. The timer is
// a child of the application and ends with it at the latest.
void Every(int periodMs, std::function<bool()> step) {
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step = std::move(step)] {
        if (!timer->isActive()) return;
        if (!step()) {
            timer->stop();
            // Deletion is deferred because this code runs inside the timer's own signal, and the
            // step lives in that connection.
            timer->deleteLater();
        }
    });
    timer->start(periodMs);
}

std::optional<ShownBox> ShownMessageBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return std::nullopt;
    return ShownBox{FromQt(box->text()), box->windowFlags().testFlag(Qt::WindowStaysOnTopHint)};
}

bool AnswerShownMessageBox(int answer) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return false;
    QMessageBox::StandardButton which = QMessageBox::NoButton;
    switch (answer) {
        case IDOK: which = QMessageBox::Ok; break;
        case IDCANCEL: which = QMessageBox::Cancel; break;
        case IDYES: which = QMessageBox::Yes; break;
        case IDNO: which = QMessageBox::No; break;
        default: break;
    }
    // An answer not listed above, or one the box does not offer, finds no button and yields false
    // with the box left open.
    QAbstractButton* button = box->button(which);
    if (button == nullptr) return false;
    button->click();
    return true;
}

std::optional<ShownFiles> ShownFileDialog() {
    auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (files == nullptr) return std::nullopt;
    ShownFiles shown{FromQt(files->windowTitle()), {}};
    for (const QString& filter : files->nameFilters()) shown.filters.push_back(FromQt(filter));
    return shown;
}

bool AcceptShownFileDialog(const std::string& path) {
    auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (files == nullptr) return false;
    files->selectFile(ToQt(path));
    // Queued, so accepting happens from the event loop after this returns; any prompt the dialog
    // raises then does not block the caller. Calling by name also reaches a slot that QFileDialog
    // keeps protected. True therefore means the acceptance was requested, not that it has taken
    // place.
    QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
    return true;
}

void SetClipboardText(const std::string& text) {
    QGuiApplication::clipboard()->setText(ToQt(text));
}

}  // namespace FrameworkTest

#include "qt_access.h"

QWidget* QtWidgetOf(const CWnd* wnd) {
    return WidgetOf(wnd);
}
