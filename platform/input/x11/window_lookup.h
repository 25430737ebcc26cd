// Finding a top-level window of any program by its title, as the global keys need.
#pragma once

#include <string>

#include "xlib.h"

// Whole titles equal, letter case not regarded (the titles are single-byte text).
bool TitlesMatch(const std::string& a, const std::string& b);

// The first top-level client window, topmost first, on any screen, whose WM_NAME or
// _NET_WM_NAME matches `title`; None when there is none. Windows that vanish while they are
// looked at are passed over.
Window FindTopLevelWindowByTitle(Display* display, const std::string& title);
