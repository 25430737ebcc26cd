#include "x_error_trap.h"

XErrorTrap* XErrorTrap::s_innermost = nullptr;

XErrorTrap::XErrorTrap(Display* display)
    : m_display(display), m_previousHandler(nullptr), m_outer(s_innermost) {
    // Errors of requests made before the trap belong to whoever made them.
    XSync(m_display, False);
    m_previousHandler = XSetErrorHandler(&XErrorTrap::OnError);
    s_innermost = this;
}

XErrorTrap::~XErrorTrap() {
    XSync(m_display, False);
    s_innermost = m_outer;
    XSetErrorHandler(m_previousHandler);
}

std::vector<XErrorEvent> XErrorTrap::Sync() {
    XSync(m_display, False);
    std::vector<XErrorEvent> errors;
    errors.swap(m_errors);
    return errors;
}

int XErrorTrap::OnError(Display* display, XErrorEvent* error) {
    XErrorTrap* outermost = nullptr;
    for (XErrorTrap* trap = s_innermost; trap != nullptr; trap = trap->m_outer) {
        if (trap->m_display == display) {
            trap->m_errors.push_back(*error);
            return 0;
        }
        outermost = trap;
    }
    // Another connection's error: what would have happened without any trap.
    if (outermost != nullptr && outermost->m_previousHandler != nullptr) {
        return outermost->m_previousHandler(display, error);
    }
    return 0;
}
