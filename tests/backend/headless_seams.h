// What only the headless backend can be asked: what a window's paint drew, as its display
// context recorded it. For the cases that stand in there for the ones that look at pixels.
#pragma once

#include <string>
#include <vector>

#include "wintypes.h"

class CWnd;

namespace HeadlessTest {

struct DrawnText {
    std::string text;
    COLORREF colour;
    bool transparent;       // drawn with TRANSPARENT background mode
    bool hollowBackground;  // the colour request was answered with a hollow brush
    LOGFONT font;
    bool enabled;
};

// The texts the window's last paint drew, in order; empty before its first paint.
std::vector<DrawnText> LastPaint(const CWnd* wnd);

}  // namespace HeadlessTest
