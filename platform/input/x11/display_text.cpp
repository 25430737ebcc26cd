/*
 * Builds the text for a failed display connection around the name Xlib resolves, with separate
 * wording when that name is empty.
 */
#include "display_text.h"

#include "xlib.h"

std::string DisplayNameText() {
    const char* name = XDisplayName(nullptr);
    return name != nullptr ? name : "";
}

std::string CannotOpenDisplayText() {
    const std::string name = DisplayNameText();
    if (name.empty()) return "Cannot open display: DISPLAY is not set.";
    return "Cannot open display \"" + name + "\".";
}
