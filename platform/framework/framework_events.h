// What the portable framework decides on the backends' behalf: the events a
// backend translates from its system and hands over here. Internal to the
// framework.
#pragma once

#include "geometry.h"
#include "wintypes.h"

class CWnd;

namespace framework {

// The pointer left window `hwnd` (a leave event on Qt, WM_MOUSELEAVE on
// Win32); it stands at `screenPoint` now, with the MK_ button flags
// `keyFlags`. A window holding the capture must hear of it with a movement,
// which neither system sends when the pointer leaves our windows in one jump.
void PointerLeft(HWND hwnd, CPoint screenPoint, UINT keyFlags);

// Whether the window's dialog is in the always-on-top band. The boxes, file
// dialogs and dialogs it owns open in that band too, or another program's
// window there would hide them.
bool InTopmostBand(const CWnd* wnd);

// Runs the oldest posted task (backend::PostTask); one call for each
// backend::WakeForTask that answered true.
void RunPostedTask();

// The timers (timers.h): ServeDueTimers when backend::WakeAt's deadline has
// come. A window's end (window_registry.h) kills its timers itself.

}  // namespace framework
