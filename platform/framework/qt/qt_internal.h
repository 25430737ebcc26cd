// The Qt backend's own structures: what stands behind HWND, HFONT, HDC,
// HICON and HCURSOR, the widgets the templates make, and the routing of Qt
// events into window messages. Internal to the Qt backend.
#pragma once

#include <QCursor>
#include <QEvent>
#include <QFont>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework.h"
#include "dialog_template.h"

class QEventLoop;

enum class WindowKind {
    Dialog,
    PushButton,
    CheckBox,
    RadioButton,
    GroupBox,
    Edit,
    Static,
    ListBox,
    ToolTip
};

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

struct DcHandle {
    CDC* owner = nullptr;
    QPointer<QWidget> widget;
    QPainter* painter = nullptr;  // while painting
    CFont* selected = nullptr;
    std::shared_ptr<FontHandle> font;
    COLORREF textColor = RGB(0, 0, 0);
    int bkMode = OPAQUE;
};

struct WindowHandle {
    WindowKind kind = WindowKind::Static;
    QPointer<QWidget> widget;
    CWnd* wnd = nullptr;                  // receives the messages
    std::unique_ptr<CWnd> own;            // the framework's object, used while nobody subclassed
    bool permanent = false;               // `wnd` attached itself
    WindowHandle* parent = nullptr;       // a control's dialog; a dialog's or tooltip's owner
    std::vector<WindowHandle*> children;  // controls, template order
    int id = 0;
    int radioGroup = -1;  // radio buttons: index of the control starting the group
    DWORD style = 0;
    DWORD exStyle = 0;
    bool topDisabled = false;
    bool dying = false;  // a top-level window's own disabled state
    std::shared_ptr<FontHandle> font;
    std::unique_ptr<CMenu> systemMenu;
    QPointer<QMenu> openMenu;
    int menuCommandsSent = 0;
    PendingDefault* pending = nullptr;
    int invalidations = 0;
    bool lastErase = false;
    HICON iconBig = nullptr;  // a static's icon too
    HICON iconSmall = nullptr;
    QEventLoop* modalLoop = nullptr;
    int baseUnitsX = 0, baseUnitsY = 0;
};

namespace qtb {

// Handles.
WindowHandle* NewHandle(WindowKind kind);
bool IsLive(const WindowHandle* h);
WindowHandle* HandleOf(const QWidget* widget);   // also for a widget inside a control
WindowHandle* OwnHandle(const QWidget* widget);  // the widget's own handle only
void TagWidget(QWidget* widget, WindowHandle* h);
void DestroyHandle(WindowHandle* h);
const std::vector<WindowHandle*>& AllHandles();
// The border the backend draws inside a control's window rectangle.
int BorderOf(const WindowHandle* h);
// The widget of a live window's object, and the object of a live window; null otherwise.
QWidget* WidgetOf(const CWnd* wnd);
CWnd* WndOf(WindowHandle* h);

// Messages.
LRESULT Send(WindowHandle* h, UINT message, WPARAM wParam, LPARAM lParam);
// A queued message: pre-translation, then dispatch. `qtDefault` (may be
// empty) is Qt's own handling of the event behind it. Returns whether the
// event counts as handled.
bool DeliverQueued(WindowHandle* h, UINT message, WPARAM wParam, LPARAM lParam,
                   const std::function<bool()>& qtDefault);
// Routes a Qt event of one of our widgets; false when it is none of ours to
// route (the caller then runs Qt's handling).
bool RouteEvent(WindowHandle* h, QWidget* widget, QEvent* event,
                const std::function<bool()>& qtDefault, bool* result);
// The key table, both ways; 0 for a key the framework has no name for.
UINT VirtualKeyFromQt(int qtKey);
int QtKeyFromVirtualKey(UINT vk);
void NoteModifiers(Qt::KeyboardModifiers modifiers);
QEvent::Type PostedMessageType();
struct PostedMessageEvent : QEvent {
    PostedMessageEvent(UINT m, WPARAM w, LPARAM l)
        : QEvent(PostedMessageType()), message(m), wParam(w), lParam(l) {}
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Text and colours.
QString ToQt(const char* text);
QString ToQt(const std::string& text);
std::string FromQt(const QString& text);
COLORREF ToColorRef(const QColor& colour);
QColor ToQColor(COLORREF colour);

// Fonts.
QFont FontFromLogFont(const LOGFONT& lf);
std::shared_ptr<FontHandle> MakeFont(const LOGFONT& lf);
std::shared_ptr<FontHandle> SystemFont();

// Display contexts: attach a painter or a widget to a CDC.
void BindDc(CDC& dc, QWidget* widget, QPainter* painter);
QFont CurrentFont(const CDC& dc);

// Timers.
void KillTimersOf(WindowHandle* h);
void KillAllTimers();
void SetManualTimers(bool manual);
bool FireTimer(WindowHandle* h, UINT_PTR id);
std::optional<unsigned> TimerPeriod(const WindowHandle* h, UINT_PTR id);

// The system menu.
void ShowSystemMenu(WindowHandle* h, const QPoint& globalPos);
CMenu* EnsureSystemMenu(WindowHandle* h);

// Widgets.
QWidget* CreateControlWidget(WindowHandle* h, const ControlTemplate& c, QWidget* parent);
QWidget* CreateDialogWidget(WindowHandle* h);
void SetControlText(WindowHandle* h, const QString& text);
QString ControlText(const WindowHandle* h);

// Cursors: the window SetCursor applies to while WM_SETCURSOR is handled.
void SetCursorTarget(WindowHandle* h);
WindowHandle* CursorTarget();

void RegisterCleanup();
void ClearGdi();

}  // namespace qtb
