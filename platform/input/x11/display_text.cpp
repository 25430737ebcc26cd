/*
 * Words a failed display connection for the user, choosing the sentence by whether Xlib reports a
 * display name.
 */
#include "display_text.h"

#include "xlib.h"

std::string DisplayNameText() {
    const char* name = XDisplayName(nullptr);
    // Building a std::string from null is undefined, so null becomes empty.
    return name != nullptr ? name : "";
}

std::string CannotOpenDisplayText() {
    const std::string name = DisplayNameText();
    const std::string cannot = name.empty() ? "Cannot open display: DISPLAY is not set."
                                            : "Cannot open display \"" + name + "\".";
    return cannot + " " + kNeedsX11Text;
}
