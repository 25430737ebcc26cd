// Everything the program's windows need from the dialog framework.
#pragma once

#include "app.h"
#include "clock.h"
#include "controls.h"
#include "dialog.h"
#include "filedialog.h"
#include "gdi.h"
#include "geometry.h"
#include "messages.h"
#include "msgmap.h"
#include "text.h"
#include "wintypes.h"
#include "wnd.h"
#include "styles.h"
