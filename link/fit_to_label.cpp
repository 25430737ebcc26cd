/*
 * Works out the link control's new window rectangle from its label's extent, one direction at a
 * time, and adds the frame's size last.
 */
#include "fit_to_label.h"

#include "styles.h"

LabelFitPlacement FitLabelPlacement(const LabelFitInput& in) {
    int left = in.left;
    int top = in.top;
    int right = in.right;
    int bottom = in.bottom;
    const int borderX = (right - left) - in.clientWidth;
    const int borderY = (bottom - top) - in.clientHeight;

    if ((in.style & SS_CENTERIMAGE) != 0) {
        // Height 31 with text 16 gives dy 7 and leaves 17; text taller than the window makes dy
        // negative, which grows the rectangle.
        const int dy = ((bottom - top) - in.textHeight) / 2;
        top += dy;
        bottom -= dy;
    } else {
        bottom = top + in.textHeight;
    }

    // Single bits, in this order: SS_CENTER, then SS_RIGHT.
    if ((in.style & SS_CENTER) != 0) {
        const int dx = ((right - left) - in.textWidth) / 2;
        left += dx;
        right -= dx;
    } else if ((in.style & SS_RIGHT) != 0) {
        left = right - in.textWidth;
    } else {
        right = left + in.textWidth;
    }

    return {left, top, (right - left) + borderX, (bottom - top) + borderY};
}
