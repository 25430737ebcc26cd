/*
 * Walks the window tree of each screen in turn, from the root's children down through a few levels
 * of frames, and returns the first window whose title matches. One error trap and one set of
 * interned atoms serve the whole walk. Every step asks the server afresh, so a window may
 * disappear between two requests; the failed request then counts as no title, no property or no
 * children, and the walk goes on.
 */
#include "window_lookup.h"

#include <optional>

#include "x_error_trap.h"
#include "xlib.h"

namespace {

// A window manager puts each client window inside a frame of its own; the client carries
// WM_STATE. Frames are rarely deeper than this.
constexpr int kMaxFrameDepth = 3;

// Folds ASCII letters only, whatever the locale: 'Q' is 16 past 'A' and becomes 'q', while bytes
// above 127 must match exactly.
char FoldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::optional<std::string> ReadTextProperty(Display* display, Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so at most 4096 bytes of a name are read and compared.
    const int status =
        XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type,
                           &format, &count, &remaining, &data);
    std::optional<std::string> text;
    if (status == Success && type != None && format == 8 && data != nullptr) {
        text.emplace(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr) XFree(data);
    return text;
}

// Asks for zero bytes: the server still reports the type of a property that exists, and None for
// one that doesn't.
bool HasProperty(Display* display, Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType,
                                          &type, &format, &count, &remaining, &data);
    if (data != nullptr) XFree(data);
    return status == Success && type != None;
}

struct Lookup {
    Display* display;
    const std::string& title;
    Atom wmName;
    Atom netWmName;
    Atom wmState;

    bool IsTitled(Window window) const {
        // A mismatch in the first property doesn't settle it; the second is still tried.
        for (Atom property : {netWmName, wmName}) {
            const std::optional<std::string> name = ReadTextProperty(display, window, property);
            if (name && TitlesMatch(*name, title)) return true;
        }
        return false;
    }

    // `window` itself when it is a client titled so, else the first such client framed in it.
    Window Search(Window window, int depth) const {
        if (IsTitled(window)) return window;
        // A client's inner windows are not searched. Top-level windows start at depth 1, so at
        // depth 3 a title is still compared but no children are listed.
        if (depth >= kMaxFrameDepth || HasProperty(display, window, wmState)) return None;
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count)) return None;
        Window found = None;
        // Children come bottom first; the topmost is the one to find.
        for (unsigned int i = count; i > 0 && found == None; --i) {
            found = Search(children[i - 1], depth + 1);
        }
        if (children != nullptr) XFree(children);
        return found;
    }
};

}  // namespace

bool TitlesMatch(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return true;
}

Window FindTopLevelWindowByTitle(Display* display, const std::string& title) {
    // Must outlive every request below, since Xlib's default handler would exit the program on a
    // vanished window.
    XErrorTrap trap(display);
    const Lookup lookup{display, title, XInternAtom(display, "WM_NAME", False),
                        XInternAtom(display, "_NET_WM_NAME", False),
                        XInternAtom(display, "WM_STATE", False)};
    for (int screen = 0; screen < ScreenCount(display); ++screen) {
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, RootWindow(display, screen), &root, &parent, &children, &count)) {
            continue;
        }
        Window found = None;
        // Counting down to 1 and indexing with i - 1 keeps the unsigned counter from wrapping,
        // also when there are no children.
        for (unsigned int i = count; i > 0 && found == None; --i) {
            found = lookup.Search(children[i - 1], 1);
        }
        if (children != nullptr) XFree(children);
        if (found != None) return found;
    }
    return None;
}
