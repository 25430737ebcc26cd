// Everything the program's windows need from the dialog framework.
#pragma once

#include "platform/app.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/gdi.h"
#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/msgmap.h"
#include "platform/text.h"
#include "platform/wintypes.h"
#include "platform/wnd.h"
#include "res/resource.h"
#include "res/styles.h"
