// What the testing library (platform/testing/qt) may see of the Qt backend, and nothing more:
// the widgets behind windows, a control's border, a dialog's controls, the system menu as
// shown, and the key table. The shipped program calls none of it, so links none of it
// (testing_access_qt.cpp).
#pragma once

#include <vector>

#include "wintypes.h"

class CWnd;
class QMenu;
class QWidget;

namespace qt_testing {

// The widget of a window; null when it has none (no window, a tooltip).
QWidget* WidgetOf(const CWnd* wnd);
// The window whose own widget `widget` is (not a widget inside it); null when there is none.
HWND OwnWindowOf(const QWidget* widget);
// The border, in pixels, that the backend draws inside a control's window rectangle.
int BorderOf(const CWnd* wnd);
// The objects of a window's controls, in template order.
std::vector<CWnd*> ChildrenOf(const CWnd* wnd);
// The window's system menu from its showing until it is closed; null otherwise.
QMenu* OpenSystemMenu(const CWnd* wnd);
// Shows the window's system menu at its top left corner, as a user's click there would.
void ShowSystemMenu(CWnd* wnd);
// The Qt key of a virtual key; 0 for a key the framework has no name for.
int QtKeyOf(UINT vk);

}  // namespace qt_testing
