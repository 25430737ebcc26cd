// The widgets behind window handles on Qt: which window a widget stands
// for, the end of a window's widget, and the native window ids. The handles
// themselves and what they name are the framework's (window_registry.h).
#include <QWidget>

#include "backend.h"
#include "qt_internal.h"

namespace qtb {
namespace {

// Every Qt event of every widget asks this: a hash lookup, not a property by name.
QtWindow* TaggedWindow(const QWidget* widget) {
    const auto& handles = Backend().widgetHandles;
    const auto it = handles.find(widget);
    return it != handles.end() ? Live(it->second) : nullptr;
}

}  // namespace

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

QWidget* WidgetOf(const CWnd* wnd) {
    QtWindow* w = WindowOf(wnd);
    return w != nullptr ? w->widget.data() : nullptr;
}

}  // namespace qtb

using namespace qtb;

void backend::DestroyNativeWindow(framework::WindowEntry& entry) {
    QtWindow* w = AsQt(&entry);
    if (w->openMenu) w->openMenu->deleteLater();
    if (!w->widget) return;
    Backend().widgetHandles.erase(w->widget.data());
    // A control goes with its dialog's widget; a top-level or lone control goes now.
    const bool parentGoing = w->parent != nullptr && (w->style & WS_CHILD) != 0 && w->parent->dying;
    if (!parentGoing) {
        w->widget->hide();
        w->widget->deleteLater();
    }
}

std::uintptr_t CWnd::GetNativeWindowId() const {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return 0;
    return static_cast<std::uintptr_t>(w->isWindow() ? w->winId() : w->effectiveWinId());
}

CWnd* CWnd::FromNativeWindowId(std::uintptr_t nativeId) {
    if (nativeId == 0) return nullptr;
    for (const framework::WindowEntry* e : framework::AllWindows()) {
        const QtWindow* w = AsQt(e);
        if (w->kind == WindowKind::Dialog && !w->dying && w->widget &&
            static_cast<std::uintptr_t>(w->widget->internalWinId()) == nativeId) {
            return w->wnd;
        }
    }
    return nullptr;
}
