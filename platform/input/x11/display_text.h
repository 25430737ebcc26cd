// Texts for the user about the X display the program needs.
#pragma once

#include <string>

// "Cannot open display ":3"." and the like, for the display named by DISPLAY.
std::string CannotOpenDisplayText();
// The name of the display DISPLAY names, as Xlib reads it.
std::string DisplayNameText();
