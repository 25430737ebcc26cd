// For gui tests that look at the Qt side of a window: the widget behind it.
#pragma once

class QWidget;
class CWnd;

// The widget of a window; null when it has none (no window, a tooltip).
QWidget* QtWidgetOf(const CWnd* wnd);
