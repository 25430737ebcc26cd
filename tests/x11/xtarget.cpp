// vantrel_xtarget: a plain Xlib window that reports what it receives, for tests that need
// "another program" on the display.
//
//   vantrel_xtarget [--title TITLE] [--geometry WxH+X+Y] [--hold KEYSYM [--replay]]
//
// Opens one top-level window (default title "vantrel xtarget", geometry 200x150+0+0), maps it
// and writes to stdout, one line per event, flushed at once. With --hold it first grabs that key
// without modifiers on the root window, as a desktop's own shortcut would, and reports the
// presses it takes with it as "key" lines too (exit status 3 when the key is held already);
// with --replay each such press is handed on to the window with the focus as well.
//
//   ready <window id>                         once, when the window is mapped (decimal id)
//   press <button> <root_x> <root_y>          a mouse button went down in the window
//   release <button> <root_x> <root_y>        a mouse button went up
//   key <keysym name>                         a key press while the window has the focus
//   keyup <keysym name>                       a key release
//   client <msg> <wparam> <lparam>            a _VANTREL_USER_MESSAGE client message
//
// Keysym names are those of XKeysymToString for the key's unshifted symbol ("a", "Escape",
// "Shift_L"); a key without one shows as "NoSymbol". Nothing else is written to stdout. The
// program runs until it is terminated or its display goes away.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "x11_user_message.h"

namespace {

struct Options {
    std::string title = "vantrel xtarget";
    unsigned int width = 200;
    unsigned int height = 150;
    int x = 0;
    int y = 0;
    std::string hold;  // keysym name, empty for none
    bool replay = false;
};

bool ParseGeometry(const char* text, Options* options) {
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    const int mask = XParseGeometry(text, &x, &y, &width, &height);
    if (!(mask & WidthValue) || !(mask & HeightValue) || width == 0 || height == 0) return false;
    options->width = width;
    options->height = height;
    if (mask & XValue) options->x = x;
    if (mask & YValue) options->y = y;
    return true;
}

bool ParseArgs(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--title" && i + 1 < argc) {
            options->title = argv[++i];
        } else if (arg == "--geometry" && i + 1 < argc) {
            if (!ParseGeometry(argv[++i], options)) return false;
        } else if (arg == "--hold" && i + 1 < argc) {
            options->hold = argv[++i];
        } else if (arg == "--replay") {
            options->replay = true;
        } else {
            return false;
        }
    }
    return !options->replay || !options->hold.empty();
}

int g_grabError = 0;

int NoteGrabError(Display*, XErrorEvent* error) {
    g_grabError = error->error_code;
    return 0;
}

bool Hold(Display* display, const Options& options) {
    const KeySym keysym = XStringToKeysym(options.hold.c_str());
    const KeyCode code = keysym != NoSymbol ? XKeysymToKeycode(display, keysym) : 0;
    if (code == 0) return false;
    XErrorHandler previous = XSetErrorHandler(NoteGrabError);
    XGrabKey(display, code, 0, DefaultRootWindow(display), False, GrabModeAsync,
             options.replay ? GrabModeSync : GrabModeAsync);
    XSync(display, False);
    XSetErrorHandler(previous);
    return g_grabError == 0;
}

const char* KeyName(XKeyEvent* event) {
    const KeySym keysym = XLookupKeysym(event, 0);
    const char* name = keysym != NoSymbol ? XKeysymToString(keysym) : nullptr;
    return name != nullptr ? name : "NoSymbol";
}

void SetTitle(Display* display, Window window, const std::string& title) {
    XStoreName(display, window, title.c_str());
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, window, netWmName, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseArgs(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: %s [--title TITLE] [--geometry WxH+X+Y] [--hold KEYSYM [--replay]]\n",
                     argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "%s: cannot open display \"%s\"\n", argv[0], XDisplayName(nullptr));
        return 1;
    }
    if (!options.hold.empty() && !Hold(display, options)) {
        std::fprintf(stderr, "%s: cannot hold %s\n", argv[0], options.hold.c_str());
        return 3;
    }
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(
        display, RootWindow(display, screen), options.x, options.y, options.width, options.height,
        0, BlackPixel(display, screen), WhitePixel(display, screen));
    SetTitle(display, window, options.title);

    XSizeHints* sizeHints = XAllocSizeHints();
    sizeHints->flags = USPosition | USSize;
    sizeHints->x = options.x;
    sizeHints->y = options.y;
    sizeHints->width = static_cast<int>(options.width);
    sizeHints->height = static_cast<int>(options.height);
    XSetWMNormalHints(display, window, sizeHints);
    XFree(sizeHints);
    XWMHints* wmHints = XAllocWMHints();
    wmHints->flags = InputHint;
    wmHints->input = True;
    XSetWMHints(display, window, wmHints);
    XFree(wmHints);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);

    XSelectInput(
        display, window,
        ButtonPressMask | ButtonReleaseMask | KeyPressMask | KeyReleaseMask | StructureNotifyMask);
    XMapWindow(display, window);

    const Atom userMessage = XInternAtom(display, kUserMessageAtomName, False);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
            case MapNotify:
                if (event.xmap.window == window) std::printf("ready %lu\n", window);
                break;
            case ButtonPress:
                std::printf("press %u %d %d\n", event.xbutton.button, event.xbutton.x_root,
                            event.xbutton.y_root);
                break;
            case ButtonRelease:
                std::printf("release %u %d %d\n", event.xbutton.button, event.xbutton.x_root,
                            event.xbutton.y_root);
                break;
            case KeyPress:
                std::printf("key %s\n", KeyName(&event.xkey));
                // The held key froze the keyboard for us: hand the press on.
                if (options.replay && event.xkey.window != window) {
                    XAllowEvents(display, ReplayKeyboard, event.xkey.time);
                    XFlush(display);
                }
                break;
            case KeyRelease:
                std::printf("keyup %s\n", KeyName(&event.xkey));
                break;
            case ClientMessage:
                if (event.xclient.message_type == userMessage && event.xclient.format == 32) {
                    std::printf("client %ld %ld %ld\n", event.xclient.data.l[0],
                                event.xclient.data.l[1], event.xclient.data.l[2]);
                } else if (static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) {
                    XCloseDisplay(display);
                    return 0;
                }
                break;
            default:
                break;
        }
        std::fflush(stdout);
    }
}
