// The Xlib headers, for this backend's own files. Xlib defines macros such as None, Bool,
// Status and CursorShape that clash with names in Qt and in our own headers, so include this
// last, after every other header of the file.
#pragma once

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XInput2.h>
