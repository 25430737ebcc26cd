// The window handles on Qt: the registry of live windows, the widgets they
// stand for, destruction, and the CWnd members that find windows.
//
// A handle is the window's serial number, counted up and never reused while
// the program runs. A deferred report (a posted task, a timer, a menu
// command) that kept the handle of a window that has ended finds no window,
// even where a new window took the old one's memory.
#include <QWidget>
#include <algorithm>

#include "qt_internal.h"
#include "timers.h"

namespace qtb {
namespace {

// Owned windows and controls go before their owner.
void DestroyDependents(QtWindow* w) {
    std::vector<HWND> dependents;
    for (QtWindow* other : Backend().order) {
        if (other->parent == w) dependents.push_back(other->hwnd);
    }
    for (HWND d : dependents) DestroyWindowOf(d);
}

void ReleaseWidget(QtWindow* w) {
    if (w->openMenu) w->openMenu->deleteLater();
    if (!w->widget) return;
    Backend().widgetHandles.erase(w->widget.data());
    // A control goes with its dialog's widget; a top-level or lone control goes now.
    const bool parentGoing = w->parent != nullptr && w->kind != WindowKind::Dialog &&
                             w->kind != WindowKind::ToolTip && w->parent->dying;
    if (!parentGoing) {
        w->widget->hide();
        w->widget->deleteLater();
    }
}

// Out of its parent's children and the registry; the data goes, the
// framework's own object with it.
void Unlink(QtWindow* w) {
    BackendState& b = Backend();
    if (w->parent != nullptr) {
        auto& siblings = w->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
    }
    b.order.erase(std::remove(b.order.begin(), b.order.end(), w), b.order.end());
    const auto it = b.windows.find(w->hwnd);
    if (it != b.windows.end()) {
        std::unique_ptr<QtWindow> dying = std::move(it->second);
        b.windows.erase(it);
        dying.reset();
    }
}

// Every Qt event of every widget asks this: a hash lookup, not a property by name.
QtWindow* TaggedWindow(const QWidget* widget) {
    const auto& handles = Backend().widgetHandles;
    const auto it = handles.find(widget);
    return it != handles.end() ? Live(it->second) : nullptr;
}

}  // namespace

QtWindow* NewWindow(WindowKind kind) {
    BackendState& b = Backend();
    auto window = std::make_unique<QtWindow>();
    window->hwnd = reinterpret_cast<HWND>(++b.lastSerial);
    window->kind = kind;
    QtWindow* w = window.get();
    b.windows.emplace(w->hwnd, std::move(window));
    b.order.push_back(w);
    return w;
}

QtWindow* Live(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    const auto& windows = Backend().windows;
    const auto it = windows.find(hwnd);
    return (it != windows.end() && !it->second->dying) ? it->second.get() : nullptr;
}

bool IsLive(HWND hwnd) {
    return Live(hwnd) != nullptr;
}

const std::vector<QtWindow*>& AllWindows() {
    return Backend().order;
}

QtWindow* OwnWindow(const QWidget* widget) {
    return widget != nullptr ? TaggedWindow(widget) : nullptr;
}

QtWindow* WindowOfWidget(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (Backend().widgetHandles.count(w) != 0) return TaggedWindow(w);
        if (w->isWindow()) break;
    }
    return nullptr;
}

void TagWidget(QWidget* widget, HWND hwnd) {
    Backend().widgetHandles[widget] = hwnd;
    // However the widget goes, a later widget at its address is not taken for it.
    QObject::connect(widget, &QObject::destroyed, [widget] { Backend().widgetHandles.erase(widget); });
}

int BorderOf(const QtWindow* w) {
    if (!(w->style & WS_BORDER) || w->kind == WindowKind::Dialog) return 0;
    return (w->kind == WindowKind::Edit || w->kind == WindowKind::ListBox) ? 2 : 1;
}

void DestroyWindowOf(HWND hwnd) {
    QtWindow* w = Live(hwnd);
    if (w == nullptr) return;
    w->dying = true;  // no longer live from here on; its data stays until Unlink
    DestroyDependents(w);
    framework::KillTimersOf(hwnd);
    if (Backend().capture == hwnd) Backend().capture = nullptr;
    if (w->wnd != nullptr) w->wnd->m_hWnd = nullptr;
    if (w->own) w->own->m_hWnd = nullptr;
    ReleaseWidget(w);
    Unlink(w);
}

QtWindow* WindowOf(const CWnd* wnd) {
    return wnd != nullptr ? Live(wnd->m_hWnd) : nullptr;
}

QWidget* WidgetOf(const CWnd* wnd) {
    QtWindow* w = WindowOf(wnd);
    return w != nullptr ? w->widget.data() : nullptr;
}

CWnd* WndOf(HWND hwnd) {
    QtWindow* w = Live(hwnd);
    return w != nullptr ? w->wnd : nullptr;
}

}  // namespace qtb

using namespace qtb;

namespace {

bool TitleEquals(const QString& a, const char* b) {
    return a.compare(ToQt(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

CWnd::CWnd() = default;

CWnd::~CWnd() {
    if (QtWindow* w = WindowOf(this); w != nullptr && w->wnd == this) {
        if (w->permanent) {
            DestroyWindow();
        } else {
            w->wnd = nullptr;
        }
    }
    m_hWnd = nullptr;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    return WndOf(hWnd);
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    QtWindow* w = Live(hWnd);
    if (m_hWnd != nullptr || w == nullptr || w->permanent) return FALSE;
    m_hWnd = hWnd;
    w->permanent = true;
    PreSubclassWindow();
    if (QtWindow* still = Live(hWnd)) still->wnd = this;
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    const HWND h = m_hWnd;
    m_hWnd = nullptr;
    if (!IsLive(h)) return FALSE;
    DestroyWindowOf(h);
    return TRUE;
}

BOOL IsWindow(HWND hWnd) {
    return IsLive(hWnd) ? TRUE : FALSE;
}

CWnd* CWnd::GetDlgItem(int nID) const {
    QtWindow* w = WindowOf(this);
    if (w == nullptr) return nullptr;
    for (QtWindow* c : w->children) {
        if (c->id == nID) return c->wnd;
    }
    return nullptr;
}

int CWnd::GetDlgCtrlID() const {
    QtWindow* w = WindowOf(this);
    return w != nullptr ? w->id : 0;
}

CWnd* CWnd::GetParent() const {
    QtWindow* w = WindowOf(this);
    return (w != nullptr && w->parent != nullptr) ? w->parent->wnd : nullptr;
}

CWnd* CWnd::GetTopLevelParent() const {
    QtWindow* w = WindowOf(this);
    if (w == nullptr) return nullptr;
    while (w->kind != WindowKind::Dialog && w->parent != nullptr) w = w->parent;
    return w->wnd;
}

CWnd* CWnd::FindWindow(LPCTSTR, LPCTSTR lpszWindowName) {
    if (lpszWindowName == nullptr) return nullptr;
    for (QtWindow* w : AllWindows()) {
        if (w->kind == WindowKind::Dialog && !w->dying && w->widget &&
            TitleEquals(w->widget->windowTitle(), lpszWindowName)) {
            return w->wnd;
        }
    }
    return nullptr;
}

std::uintptr_t CWnd::GetNativeWindowId() const {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return 0;
    return static_cast<std::uintptr_t>(w->isWindow() ? w->winId() : w->effectiveWinId());
}

CWnd* CWnd::FromNativeWindowId(std::uintptr_t nativeId) {
    if (nativeId == 0) return nullptr;
    for (QtWindow* w : AllWindows()) {
        if (w->kind == WindowKind::Dialog && !w->dying && w->widget &&
            static_cast<std::uintptr_t>(w->widget->internalWinId()) == nativeId) {
            return w->wnd;
        }
    }
    return nullptr;
}
