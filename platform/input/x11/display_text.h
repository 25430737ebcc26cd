// Texts for the user about the X display the program needs.
#pragma once

#include <string>

// What the program runs on, for a user who has none of it (a Wayland session without XWayland).
constexpr char kNeedsX11Text[] = "Vantrel needs an X11 display (on Wayland, through XWayland).";
// "Cannot open display ":3"." and the like, for the display named by DISPLAY, with
// kNeedsX11Text after it.
std::string CannotOpenDisplayText();
// The name of the display DISPLAY names, as Xlib reads it.
std::string DisplayNameText();
