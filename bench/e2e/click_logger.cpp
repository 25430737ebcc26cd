// e2e_click_logger: the window the benchmark's clicks land in. A plain Xlib
// client, so what it sees is what any other program on the desktop would see.
//
//   e2e_click_logger --geometry WxH+X+Y --log FILE [--expect N] [--title T]
//
// FILE gets one line per button event in the window, written when the event
// is read from the connection:
//
//   press|release <button> <root_x> <root_y> <monotonic_us> <server_ms>
//
// stdout gets status lines, flushed at once:
//
//   ready <window id>     the window is mapped and the server has seen it
//   done <presses>        N presses and N releases have arrived (--expect N)
//   bye <presses> <releases>
//
// The logger ends when stdin reaches end-of-file or reads a line "quit".
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::int64_t NowUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

struct Options {
    std::string title = "vantrel bench logger";
    std::string log;
    long expect = 0;
    int x = 0, y = 0;
    unsigned width = 400, height = 1000;
};

bool Parse(int argc, char** argv, Options* o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const char* value = argv[i + 1];
        if (key == "--geometry") {
            const int mask = XParseGeometry(value, &o->x, &o->y, &o->width, &o->height);
            if (!(mask & WidthValue) || !(mask & HeightValue)) return false;
        } else if (key == "--log") {
            o->log = value;
        } else if (key == "--expect") {
            o->expect = std::strtol(value, nullptr, 10);
        } else if (key == "--title") {
            o->title = value;
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && !o->log.empty();
}

// Waits for the window's own MapNotify, so "ready" means it can be clicked.
void MapAndWait(Display* d, Window w) {
    XMapRaised(d, w);
    XEvent e;
    do {
        XWindowEvent(d, w, StructureNotifyMask, &e);
    } while (e.type != MapNotify);
    XSync(d, False);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, &o)) {
        std::fprintf(stderr,
                     "usage: e2e_click_logger --geometry WxH+X+Y --log FILE [--expect N] "
                     "[--title T]\n");
        return 2;
    }
    FILE* log = std::fopen(o.log.c_str(), "w");
    if (log == nullptr) {
        std::perror(o.log.c_str());
        return 1;
    }
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) {
        std::fprintf(stderr, "e2e_click_logger: cannot open display\n");
        return 1;
    }
    const int screen = DefaultScreen(d);
    XSetWindowAttributes attrs{};
    attrs.background_pixel = WhitePixel(d, screen);
    attrs.event_mask = ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
    const Window w =
        XCreateWindow(d, RootWindow(d, screen), o.x, o.y, o.width, o.height, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attrs);
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = o.x;
    hints.y = o.y;
    hints.width = static_cast<int>(o.width);
    hints.height = static_cast<int>(o.height);
    XSetWMNormalHints(d, w, &hints);
    // Never take the keyboard focus from the program under test.
    XWMHints wmHints{};
    wmHints.flags = InputHint;
    wmHints.input = False;
    XSetWMHints(d, w, &wmHints);
    XStoreName(d, w, o.title.c_str());
    MapAndWait(d, w);
    std::printf("ready %lu\n", static_cast<unsigned long>(w));
    std::fflush(stdout);

    long presses = 0, releases = 0;
    bool doneSent = false;
    pollfd fds[2] = {{ConnectionNumber(d), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    std::string input;
    for (bool quit = false; !quit;) {
        // Xlib may already hold events read with an earlier reply.
        if (XPending(d) == 0 && poll(fds, 2, -1) < 0) continue;
        while (XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
            const std::int64_t t = NowUs();
            if (e.type != ButtonPress && e.type != ButtonRelease) continue;
            const XButtonEvent& b = e.xbutton;
            (e.type == ButtonPress ? presses : releases)++;
            std::fprintf(log, "%s %u %d %d %lld %lu\n", e.type == ButtonPress ? "press" : "release",
                         b.button, b.x_root, b.y_root, static_cast<long long>(t),
                         static_cast<unsigned long>(b.time));
        }
        if (o.expect > 0 && !doneSent && presses >= o.expect && releases >= o.expect) {
            std::fflush(log);
            std::printf("done %ld\n", presses);
            std::fflush(stdout);
            doneSent = true;
        }
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char buf[256];
            const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
            if (n <= 0) {
                quit = true;
            } else {
                input.append(buf, static_cast<std::size_t>(n));
                if (input.find("quit") != std::string::npos) quit = true;
            }
        }
        fds[1].revents = 0;
    }
    std::fclose(log);
    std::printf("bye %ld %ld\n", presses, releases);
    std::fflush(stdout);
    XCloseDisplay(d);
    return 0;
}
