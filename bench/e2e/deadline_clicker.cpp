// e2e_deadline_clicker: the reference clicker. Absolute deadlines on the
// monotonic clock, one XTest motion + press + release per deadline, flushed
// but not synced, so the period is the clock's and not the round trip's.
//
//   e2e_deadline_clicker --period-us P --count N --points "x,y x,y ..." [--button B]
//
// Clicks the points in turn, round and round, N clicks in all; the first
// click is at once, click k at start + k * P.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "points.h"

namespace {

using e2e::ParsePoints;
using e2e::Point;

void AddNs(timespec* t, long long ns) {
    const long long total = t->tv_nsec + ns;
    t->tv_sec += static_cast<time_t>(total / 1000000000);
    t->tv_nsec = static_cast<long>(total % 1000000000);
}

}  // namespace

int main(int argc, char** argv) {
    long long periodUs = 0;
    long count = 0;
    unsigned button = 1;
    std::vector<Point> points;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--period-us") {
            periodUs = std::atoll(argv[i + 1]);
        } else if (key == "--count") {
            count = std::atol(argv[i + 1]);
        } else if (key == "--points") {
            points = ParsePoints(argv[i + 1]);
        } else if (key == "--button") {
            button = static_cast<unsigned>(std::atoi(argv[i + 1]));
        }
    }
    if (periodUs <= 0 || count <= 0 || points.empty()) {
        std::fprintf(stderr,
                     "usage: e2e_deadline_clicker --period-us P --count N --points \"x,y ...\" "
                     "[--button B]\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    int ev = 0, err = 0, major = 0, minor = 0;
    if (d == nullptr || !XTestQueryExtension(d, &ev, &err, &major, &minor)) {
        std::fprintf(stderr, "e2e_deadline_clicker: no display or no XTEST\n");
        return 1;
    }
    const int screen = DefaultScreen(d);
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    for (long k = 0; k < count; ++k) {
        if (k > 0) {
            AddNs(&deadline, periodUs * 1000);
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) != 0) {
            }
        }
        const Point& p = points[static_cast<std::size_t>(k) % points.size()];
        XTestFakeMotionEvent(d, screen, p.x, p.y, CurrentTime);
        XTestFakeButtonEvent(d, button, True, CurrentTime);
        XTestFakeButtonEvent(d, button, False, CurrentTime);
        XFlush(d);
    }
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
}
