// e2e_startup_probe: start-up time and memory of a windowed program, the
// same way for every program measured.
//
//   e2e_startup_probe --name TITLE [--name TITLE2 ...] [--timeout-ms T] -- PROGRAM [ARGS...]
//
// Watches the root window (SubstructureNotifyMask) from before the fork, so
// no event is missed, then starts PROGRAM and waits for the MapNotify of a
// top-level window whose title (or, under a window manager, whose client
// window's title) is one of the TITLEs. Then it waits until the program's resident size
// has held still for half a second (the first paint is done), reads its peak
// resident size (VmHWM) and ends it with SIGTERM. Prints one line:
//
//   create_us=<first window created> map_us=<window mapped> hwm_kb=<peak RSS> rss_kb=<RSS>
//
// Times count from just before the fork, on CLOCK_MONOTONIC.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::int64_t NowUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// Windows may be gone by the time they are asked about.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

std::string WindowName(Display* d, Window w) {
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, AnyPropertyType, &type, &format, &items,
                           &after, &data) == Success &&
        data != nullptr) {
        name.assign(reinterpret_cast<char*>(data), items);
    }
    if (data != nullptr) XFree(data);
    if (name.empty()) {
        char* plain = nullptr;
        if (XFetchName(d, w, &plain) && plain != nullptr) {
            name = plain;
            XFree(plain);
        }
    }
    return name;
}

// The window or one of its children (a window manager's frame holds the
// client window) is named `title`.
bool Named(Display* d, Window w, const std::vector<std::string>& titles, int depth = 0) {
    const std::string name = WindowName(d, w);
    for (const std::string& title : titles) {
        if (name == title) return true;
    }
    if (depth >= 2) return false;
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    bool found = false;
    if (XQueryTree(d, w, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i)
            found = Named(d, children[i], titles, depth + 1);
        if (children != nullptr) XFree(children);
    }
    return found;
}

long StatusKb(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    const std::size_t n = std::strlen(field);
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') {
            return std::strtol(line.c_str() + n + 1, nullptr, 10);
        }
    }
    return -1;
}

void SleepMs(int ms) {
    timespec ts{0, ms * 1000000L};
    nanosleep(&ts, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> titles;
    int timeoutMs = 30000;
    int first = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            first = i + 1;
            break;
        }
        if (arg == "--name" && i + 1 < argc) {
            titles.push_back(argv[++i]);
        } else if (arg == "--timeout-ms" && i + 1 < argc) {
            timeoutMs = std::atoi(argv[++i]);
        }
    }
    if (titles.empty() || first < 0 || first >= argc) {
        std::fprintf(stderr,
                     "usage: e2e_startup_probe --name TITLE [--timeout-ms T] -- PROGRAM...\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) {
        std::fprintf(stderr, "e2e_startup_probe: cannot open display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);
    fcntl(ConnectionNumber(d), F_SETFD, FD_CLOEXEC);

    const std::int64_t t0 = NowUs();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[first], argv + first);
        std::perror(argv[first]);
        _exit(127);
    }
    std::int64_t createUs = -1, mapUs = -1;
    const std::int64_t deadline = t0 + static_cast<std::int64_t>(timeoutMs) * 1000;
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    while (mapUs < 0 && NowUs() < deadline) {
        if (XPending(d) == 0) {
            poll(&fd, 1, 50);
            continue;
        }
        XEvent e;
        XNextEvent(d, &e);
        const std::int64_t t = NowUs();
        if (e.type == CreateNotify && createUs < 0) createUs = t - t0;
        if (e.type == MapNotify && Named(d, e.xmap.window, titles)) mapUs = t - t0;
    }
    long hwm = -1, rss = -1;
    if (mapUs >= 0) {
        // Settled: the resident size unchanged over 50 polls 10 ms apart.
        long last = StatusKb(pid, "VmRSS");
        for (int still = 0, polls = 0; still < 50 && polls < 1000; ++polls) {
            SleepMs(10);
            const long now = StatusKb(pid, "VmRSS");
            still = now == last ? still + 1 : 0;
            last = now;
        }
        hwm = StatusKb(pid, "VmHWM");
        rss = last;
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    XCloseDisplay(d);
    if (mapUs < 0) {
        std::fprintf(stderr, "e2e_startup_probe: no window \"%s\" mapped in %d ms\n",
                     titles[0].c_str(), timeoutMs);
        return 1;
    }
    std::printf("create_us=%lld map_us=%lld hwm_kb=%ld rss_kb=%ld\n",
                static_cast<long long>(createUs), static_cast<long long>(mapUs), hwm, rss);
    return 0;
}
