// The Qt backend's answers to the testing library (testing_access_qt.h).
#include "testing_access_qt.h"

#include <QMenu>
#include <QWidget>

#include "qt_internal.h"

namespace qt_testing {

QWidget* WidgetOf(const CWnd* wnd) {
    return qtb::WidgetOf(wnd);
}

HWND OwnWindowOf(const QWidget* widget) {
    const QtWindow* w = qtb::OwnWindow(widget);
    return w != nullptr ? w->hwnd : nullptr;
}

int BorderOf(const CWnd* wnd) {
    const QtWindow* w = qtb::WindowOf(wnd);
    return w != nullptr ? qtb::BorderOf(w) : 0;
}

// The vector is a copy taken at the call: later changes to the window's children don't show in it,
// and it keeps none of the objects alive. Without a window it is empty.
std::vector<CWnd*> ChildrenOf(const CWnd* wnd) {
    std::vector<CWnd*> children;
    if (const QtWindow* w = qtb::WindowOf(wnd)) {
        for (const framework::WindowEntry* child : w->children) children.push_back(child->wnd);
    }
    return children;
}

QMenu* OpenSystemMenu(const CWnd* wnd) {
    const QtWindow* w = qtb::WindowOf(wnd);
    return w != nullptr ? w->openMenu.data() : nullptr;
}

void ShowSystemMenu(CWnd* wnd) {
    QtWindow* w = qtb::WindowOf(wnd);
    // A menu already open stays as it is; qtb::ShowSystemMenu would close it and build another.
    if (w == nullptr || !w->widget || w->openMenu) return;
    // Called directly, so RouteFrameEvent's tests for a dialog and WS_SYSMENU don't apply here.
    qtb::ShowSystemMenu(w, w->widget->mapToGlobal(QPoint(0, 0)));
}

int QtKeyOf(UINT vk) {
    return qtb::QtKeyFromVirtualKey(vk);
}

}  // namespace qt_testing
