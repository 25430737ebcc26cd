// What the toolkit's own X connection is told, trimmed to what the program uses.
#include <QGuiApplication>

#include "qt_internal.h"
// Xlib's macros (None, Cursor...) would clash with the toolkit's names: last.
#include <X11/XKBlib.h>

namespace qtb {

// The toolkit follows the keyboard's state (modifiers, layout group) through XKB state
// events, and asks for every part of that state, the pointer buttons too. Every click the
// program makes then comes back as state events of its own, each waking the toolkit's
// event reader and the event loop. The buttons' part is not needed: button state comes
// with the pointer events themselves.
void TrimX11KeyboardEvents() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr) return;
    XkbSelectEventDetails(display, XkbUseCoreKbd, XkbStateNotify, XkbAllStateComponentsMask,
                          XkbAllStateComponentsMask & ~XkbPointerButtonMask);
    XFlush(display);
}

}  // namespace qtb
