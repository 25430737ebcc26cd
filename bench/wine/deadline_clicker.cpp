// wine_deadline_clicker: the Win32 reference clicker. A high-resolution waitable timer to
// absolute deadlines, and per deadline one SendInput of press and release, nothing else: what
// a click at a steady period costs at the least on this system.
//
//   wine_deadline_clicker.exe --period-us P --count N --points "x,y x,y ..." [--move]
//
// Without --move the pointer is put on the first point once, before the first click, and the
// clicks carry no position. With --move each click first puts the pointer on its point
// (SetCursorPos) and its press and release carry that point as absolute moves, as the
// program's clicks do; the points are clicked in turn. The first click is at once, click k at
// start + k * P.
//
// It prints "ready" once set up and waits for a line on stdin before the first click; it prints "finished" after the last click and waits for another
// line (or the end of stdin) before it exits. So its CPU time is read from outside, over the
// clicks alone, while it runs.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../e2e/points.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

using e2e::ParsePoints;
using e2e::Point;

// A pixel in the 0..65535 units of an absolute move over the whole desktop; the system maps
// units back by truncating, so the unit just above the pixel's start.
LONG Normalised(LONG pixel, int origin, int extent) {
    if (extent <= 0) return 0;
    const long long units = 65536LL * (pixel - origin) / extent + 1;
    return static_cast<LONG>(std::clamp<long long>(units, 0, 65535));
}

INPUT Button(DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    return input;
}

}  // namespace

int main(int argc, char** argv) {
    long long periodUs = 0;
    long count = 0;
    bool move = false;
    std::vector<Point> points;
    for (int i = 1; i < argc; ++i) {
        const std::string key = argv[i];
        if (key == "--move") {
            move = true;
        } else if (i + 1 < argc && key == "--period-us") {
            periodUs = std::atoll(argv[++i]);
        } else if (i + 1 < argc && key == "--count") {
            count = std::atol(argv[++i]);
        } else if (i + 1 < argc && key == "--points") {
            points = ParsePoints(argv[++i]);
        } else {
            count = 0;
            break;
        }
    }
    if (periodUs <= 0 || count <= 0 || points.empty()) {
        std::fprintf(stderr,
                     "usage: wine_deadline_clicker --period-us P --count N --points \"x,y ...\" "
                     "[--move]\n");
        return 2;
    }
    _setmode(_fileno(stdout), _O_BINARY);
    SetProcessDPIAware();
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                          TIMER_ALL_ACCESS);
    if (timer == nullptr) {
        std::fprintf(stderr, "wine_deadline_clicker: no high-resolution timer (error %lu)\n",
                     GetLastError());
        return 1;
    }
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (!move) SetCursorPos(points[0].x, points[0].y);
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    char line[64];
    DWORD n = 0;
    std::printf("ready\n");
    std::fflush(stdout);
    if (!ReadFile(in, line, sizeof line, &n, nullptr) || n == 0) return 1;

    // Absolute due times are system times in 100 ns units.
    FILETIME startTime;
    GetSystemTimePreciseAsFileTime(&startTime);
    const long long start =
        static_cast<long long>((static_cast<ULONGLONG>(startTime.dwHighDateTime) << 32) |
                               startTime.dwLowDateTime);
    const DWORD down = MOUSEEVENTF_LEFTDOWN, up = MOUSEEVENTF_LEFTUP;
    const DWORD placed = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    for (long k = 0; k < count; ++k) {
        if (k > 0) {
            LARGE_INTEGER due;
            due.QuadPart = start + k * periodUs * 10;
            if (!SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) return 1;
            WaitForSingleObject(timer, INFINITE);
        }
        INPUT events[2] = {Button(down), Button(up)};
        if (move) {
            const Point& p = points[static_cast<std::size_t>(k) % points.size()];
            SetCursorPos(p.x, p.y);
            for (INPUT& e : events) {
                e.mi.dx = Normalised(p.x, left, width);
                e.mi.dy = Normalised(p.y, top, height);
                e.mi.dwFlags |= placed;
            }
        }
        SendInput(2, events, sizeof(INPUT));
    }
    CloseHandle(timer);
    std::printf("finished\n");
    std::fflush(stdout);
    ReadFile(in, line, sizeof line, &n, nullptr);
    return 0;
}
