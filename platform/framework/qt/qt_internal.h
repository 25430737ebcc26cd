// The Qt backend's own structures: the Qt half of a window (its widget and
// what Qt needs), what stands behind HFONT, HDC, HICON and HCURSOR, the
// backend's one state object, the widgets the templates make, and the
// routing of Qt events into window messages. Internal to the Qt backend.
#pragma once

#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QFont>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "dialog_template.h"
#include "framework.h"
#include "window_registry.h"

class QEventLoop;
class QTimer;
class QSocketNotifier;

using framework::WindowKind;

// The Qt event being turned into a message: Default() runs Qt's own handling.
struct PendingDefault {
    UINT message;
    std::function<bool()> run;
    bool ran = false;
    bool result = false;
};

struct FontHandle : std::enable_shared_from_this<FontHandle> {
    QFont font;
    LOGFONT logFont{};
    CFont wrapper;  // the framework's object for this handle (CWnd::GetFont, SelectObject)
};

struct IconHandle {
    QIcon icon;
};

struct CursorHandle {
    QCursor cursor;
};

struct BrushHandle {
    bool hollow = true;
};

// A window's Qt half: the registry (window_registry.h) holds what every
// backend shares, this adds the widget and what Qt needs. Looked up by handle
// (qtb::Live) wherever a window is reached; a QtWindow* is good only until a
// message handler runs.
struct QtWindow : framework::WindowEntry {
    QPointer<QWidget> widget;
    bool topDisabled = false;  // a top-level window's own disabled state
    std::shared_ptr<FontHandle> font;
    QPointer<QMenu> openMenu;
    PendingDefault* pending = nullptr;
    std::optional<QString> pendingText;  // an edit's new text, not yet laid out (ApplyPendingText)
    // The text last read, and its UTF-8: every message pulls the dialog's boxes, and a box's
    // text seldom changes between two pulls (a QString shares its data while unchanged).
    mutable QString readText;
    mutable std::string readUtf8;
    QElapsedTimer textShown;            // since a new text of the program's was last shown
    QPointer<QTimer> textRepaintTimer;  // shows a text that no later one came to show
    HICON iconBig = nullptr;            // a static's icon too
    HICON iconSmall = nullptr;
    QEventLoop* modalLoop = nullptr;
    int baseUnitsX = 0, baseUnitsY = 0;
};

// The Qt backend's own state, all of it in this one object (qtb::Backend()).
struct BackendState {
    bool applyingText = false;  // ApplyPendingText: the text already reads as it will
    std::unordered_map<const QWidget*, HWND> widgetHandles;  // TagWidget, until the window ends

    // Routing.
    Qt::KeyboardModifiers modifiers;                // of the input being handled (GetKeyState)
    QPoint lastPointer;                             // screen position of the last mouse event
    int paintDepth = 0;                             // paint events being routed, nested ones too
    int paintingNow = 0;                            // inside UpdateWindow
    QPointer<QWidget> lostFocus;                    // the widget that lost the focus last
    QEvent::Type postedMessageType = QEvent::None;  // registered on first use

    // The timers' wake-up (backend::WakeAt): a timerfd and its notifier, once needed.
    int wakeFd = -1;
    QSocketNotifier* wakeNotifier = nullptr;

    // Fonts, icons, cursors, brushes.
    std::map<UINT, std::unique_ptr<IconHandle>> icons;
    std::unique_ptr<CursorHandle> hand;
    std::shared_ptr<FontHandle> systemFont;
    QString sansSerifFamily;  // the face for Windows dialog faces, found on first use
    BrushHandle hollowBrush;
    HCURSOR cursor = nullptr;     // the last SetCursor
    HWND cursorTarget = nullptr;  // the window SetCursor applies to while WM_SETCURSOR is handled

    int argc = 0;  // the application's, which QApplication keeps a reference to
};

namespace qtb {

BackendState& Backend();

// Windows.
// The Qt half of a registry entry.
inline QtWindow* AsQt(framework::WindowEntry* w) {
    return static_cast<QtWindow*>(w);
}
inline const QtWindow* AsQt(const framework::WindowEntry* w) {
    return static_cast<const QtWindow*>(w);
}
// The live window of a handle; null for a null or destroyed one.
inline QtWindow* Live(HWND hwnd) {
    return AsQt(framework::LiveWindow(hwnd));
}
inline bool IsLive(HWND hwnd) {
    return framework::LiveWindow(hwnd) != nullptr;
}
QtWindow* WindowOfWidget(const QWidget* widget);  // also for a widget inside a control
QtWindow* OwnWindow(const QWidget* widget);       // the widget's own window only
void TagWidget(QWidget* widget, HWND hwnd);
// The dialog a window is in: itself, a control's dialog, a tooltip's owner;
// null when there is none.
const QtWindow* TopLevelOf(const QtWindow* w);
// The live window holding the mouse capture; null when none does. No pointer
// grab stands behind it (that would take the pointer from every other
// program); it learns that the pointer left from leave events.
inline QtWindow* CaptureHolder() {
    return AsQt(framework::CaptureHolder());
}
// The border the backend draws inside a control's window rectangle.
int BorderOf(const QtWindow* w);
// The window behind an object, its widget, and a window's object; null when
// there is none.
inline QtWindow* WindowOf(const CWnd* wnd) {
    return AsQt(framework::WindowOf(wnd));
}
QWidget* WidgetOf(const CWnd* wnd);

// Messages.
LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// A queued message: pre-translation, then dispatch. `qtDefault` (may be
// empty) is Qt's own handling of the event behind it. Returns whether the
// event counts as handled.
bool DeliverQueued(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                   const std::function<bool()>& qtDefault);
// Routes a Qt event of one of our widgets; false when it is none of ours to
// route (the caller then runs Qt's handling).
bool RouteEvent(HWND hwnd, QWidget* widget, QEvent* event, const std::function<bool()>& qtDefault,
                bool* result);
void NoteModifiers(Qt::KeyboardModifiers modifiers);
QEvent::Type PostedMessageType();
struct PostedMessageEvent : QEvent {
    PostedMessageEvent(UINT m, WPARAM w, LPARAM l)
        : QEvent(PostedMessageType()), message(m), wParam(w), lParam(l) {}
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Text, colours and keys.
QString ToQt(const char* text);
QString ToQt(const std::string& text);
std::string FromQt(const QString& text);
COLORREF ToColorRef(const QColor& colour);
QColor ToQColor(COLORREF colour);
// The key table, both ways; 0 for a key the framework has no name for.
UINT VirtualKeyFromQt(int qtKey);
int QtKeyFromVirtualKey(UINT vk);

// Fonts.
QFont FontFromLogFont(const LOGFONT& lf);
std::shared_ptr<FontHandle> MakeFont(const LOGFONT& lf);
std::shared_ptr<FontHandle> SystemFont();

// Display contexts: attach a painter or a widget to a CDC.
QFont CurrentFont(const CDC& dc);

// Closes the timers' wake-up (the program's end).
void CloseTimerWake();

// The system menu.
void ShowSystemMenu(QtWindow* w, const QPoint& globalPos);

// Widgets.
QWidget* CreateControlWidget(QtWindow* w, const ControlTemplate& c, QWidget* parent);
QWidget* CreateDialogWidget(QtWindow* w);
// Once a dialog's controls stand in place: how each of them paints.
void PlaceControlsDone(QtWindow* dialog);
void SetControlText(QtWindow* w, const QString& text);
// A window's text (a dialog's title): WM_SETTEXT's default handling.
void SetWindowTextOf(QtWindow* w, const char* text);
// An edit's text set while it waited to be shown or used: into the edit now.
void ApplyPendingText(QtWindow* w);
QString ControlText(const QtWindow* w);

// On X11: no XKB state events for pointer buttons on the toolkit's connection.
void TrimX11KeyboardEvents();

void RegisterCleanup();
void ClearGdi();

}  // namespace qtb
