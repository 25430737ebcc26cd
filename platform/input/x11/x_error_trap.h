// Catches the X errors of one connection while it lives, so a refused request becomes a value
// instead of the default handler's exit. Xlib reports errors asynchronously; Sync() waits for
// the server's answer to everything sent so far. One thread only; traps may nest.
#pragma once

#include <vector>

#include "xlib.h"

class XErrorTrap {
public:
    explicit XErrorTrap(Display* display);
    ~XErrorTrap();  // syncs first, so no error of the trapped requests escapes afterwards
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // The errors seen since the trap was set or since the previous Sync, once the server has
    // answered every request sent so far.
    std::vector<XErrorEvent> Sync();

private:
    static int OnError(Display* display, XErrorEvent* error);

    Display* m_display;
    XErrorHandler m_previousHandler;
    XErrorTrap* m_outer;
    std::vector<XErrorEvent> m_errors;

    static XErrorTrap* s_innermost;
};
