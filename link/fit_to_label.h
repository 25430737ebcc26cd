// Where the link control goes when it fits itself to its label.
#pragma once

struct LabelFitInput {
    // The control's window rectangle in its parent's client coordinates.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    // The label's extent in the control's own font.
    int textWidth = 0;
    int textHeight = 0;
    unsigned long style = 0;  // the control's window style (SS_ bits)
};

struct LabelFitPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Along a direction that is not centred the client area becomes the text
// extent; along a centred one the window rectangle shrinks or grows by half the
// difference on each side (halves truncated toward zero). The frame is kept.
LabelFitPlacement FitLabelPlacement(const LabelFitInput& in);
