// The program's own window messages.
#pragma once

#include "wintypes.h"

// Sent by the global keys to the main window: ESC stops, Pause pauses a run.
#define UM_STOP (WM_USER + 1)
#define UM_PAUSE (WM_USER + 2)
