// What stands behind an HDC off Windows: the state a display context keeps for the framework
// (the selected font, the text colour, the background mode). A backend draws with it; it
// adds nothing of its own. Internal to the framework and its backends.
#pragma once

#include <memory>

#include "wintypes.h"

class CDC;
class CFont;

struct DcHandle {
    CDC* owner = nullptr;
    CFont* selected = nullptr;
    std::shared_ptr<FontHandle> font;  // the selected font's handle, kept alive while selected
    COLORREF textColor = RGB(0, 0, 0);
    int bkMode = OPAQUE;
};
