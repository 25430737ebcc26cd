// wine_click_logger: the Win32 window the Windows benchmark's clicks land in, a program of its
// own, so what it sees is what any other program on the desktop would see. Clicks made with
// SendInput reach Win32 windows only, so under Wine the logger is one too.
//
//   wine_click_logger.exe --geometry WxH+X+Y --log FILE [--expect N] [--title T]
//
// FILE gets one line per button message of the window, stamped when the message loop reads
// it, in the format of the Linux half's logger (so the same stats tool reads both):
//
//   press|release <button> <screen_x> <screen_y> <monotonic_us> <message_ms>
//
// monotonic_us is QueryPerformanceCounter in microseconds and message_ms the message's own
// time (GetMessageTime): under Wine both come from the host's monotonic clock, so their
// difference is how late the logger read the message after the input was injected.
//
// stdout gets status lines, flushed at once:
//
//   ready <hwnd>          the window is shown
//   done <presses>        N presses and N releases have arrived (--expect N)
//   bye <presses> <releases>
//
// It ends when stdin reaches end-of-file or reads a line "quit" (or when it is closed).
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr UINT kQuit = WM_APP + 1;  // from the stdin thread

struct Options {
    std::string title = "vantrel bench logger";
    std::string log;
    long expect = 0;
    int x = 0, y = 0, width = 400, height = 1000;
};

bool ParseGeometry(const char* text, Options* o) {
    char sx = 0, sy = 0;
    if (std::sscanf(text, "%dx%d%c%d%c%d", &o->width, &o->height, &sx, &o->x, &sy, &o->y) != 6) {
        return false;
    }
    if (sx == '-') o->x = -o->x;
    if (sy == '-') o->y = -o->y;
    return o->width > 0 && o->height > 0 && (sx == '+' || sx == '-') && (sy == '+' || sy == '-');
}

bool Parse(int argc, char** argv, Options* o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const char* value = argv[i + 1];
        if (key == "--geometry") {
            if (!ParseGeometry(value, o)) return false;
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

LARGE_INTEGER g_frequency;

std::int64_t NowUs() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<std::int64_t>(now.QuadPart / g_frequency.QuadPart * 1000000 +
                                     now.QuadPart % g_frequency.QuadPart * 1000000 /
                                         g_frequency.QuadPart);
}

void Status(const char* format, long a, long b = -1) {
    if (b < 0) {
        std::printf(format, a);
    } else {
        std::printf(format, a, b);
    }
    std::fflush(stdout);
}

// Reads stdin until "quit" or its end, then asks the window's thread to stop.
DWORD WINAPI WatchStdin(void* thread) {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    std::string input;
    char buf[256];
    DWORD n = 0;
    while (ReadFile(in, buf, sizeof buf, &n, nullptr) && n > 0) {
        input.append(buf, n);
        if (input.find("quit") != std::string::npos) break;
    }
    PostThreadMessageW(static_cast<DWORD>(reinterpret_cast<UINT_PTR>(thread)), kQuit, 0, 0);
    return 0;
}

LRESULT CALLBACK LoggerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_MOUSEACTIVATE:
            // A click leaves the activation with the program under test (as the tests' target
            // window does); a caption click from the window manager is taken.
            return LOWORD(lParam) == HTCLIENT ? MA_NOACTIVATE : MA_ACTIVATE;
        // The logger should keep up with a thousand moving clicks a second: what the system
        // would do for the pointer over the window at each mouse message (ask where it is,
        // set the cursor, each a request of the Wine server) is left out.
        case WM_NCHITTEST:
            return HTCLIENT;
        case WM_SETCURSOR:
            return TRUE;
        case WM_MOUSEMOVE:
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

// The button of a button message (1 left, 2 middle, 3 right, 8 and 9 the side buttons) and
// whether it is a press; 0 for other messages.
int ButtonOf(const MSG& m, bool* press) {
    switch (m.message) {
        case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: *press = true; return 1;
        case WM_LBUTTONUP: *press = false; return 1;
        case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: *press = true; return 2;
        case WM_MBUTTONUP: *press = false; return 2;
        case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: *press = true; return 3;
        case WM_RBUTTONUP: *press = false; return 3;
        case WM_XBUTTONDOWN: case WM_XBUTTONDBLCLK:
            *press = true;
            return HIWORD(m.wParam) == XBUTTON1 ? 8 : 9;
        case WM_XBUTTONUP: *press = false; return HIWORD(m.wParam) == XBUTTON1 ? 8 : 9;
        default: return 0;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, &o)) {
        std::fprintf(stderr,
                     "usage: wine_click_logger --geometry WxH+X+Y --log FILE [--expect N] "
                     "[--title T]\n");
        return 2;
    }
    _setmode(_fileno(stdout), _O_BINARY);  // "\n", not "\r\n", down the pipe
    SetProcessDPIAware();                    // real pixels, as the clickers see them
    QueryPerformanceFrequency(&g_frequency);
    FILE* log = std::fopen(o.log.c_str(), "wb");
    if (log == nullptr) {
        std::perror(o.log.c_str());
        return 1;
    }
    static char logBuffer[1 << 20];  // written out when the run is complete, not per click
    std::setvbuf(log, logBuffer, _IOFBF, sizeof logBuffer);

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = LoggerProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = L"VantrelBenchLogger";
    if (!RegisterClassW(&windowClass)) return 1;
    const int titleLength = MultiByteToWideChar(CP_UTF8, 0, o.title.c_str(), -1, nullptr, 0);
    std::wstring title(static_cast<std::size_t>(titleLength), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, o.title.c_str(), -1, title.data(), titleLength);
    // No frame: the client area is the given rectangle. WS_EX_APPWINDOW makes it a window the
    // window manager handles (its rules keep it from taking the focus when it appears).
    const HWND window =
        CreateWindowExW(WS_EX_APPWINDOW, windowClass.lpszClassName, title.c_str(), WS_POPUP, o.x,
                        o.y, o.width, o.height, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) return 1;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    const HANDLE watcher = CreateThread(
        nullptr, 0, WatchStdin, reinterpret_cast<void*>(static_cast<UINT_PTR>(GetCurrentThreadId())),
        0, nullptr);
    if (watcher != nullptr) CloseHandle(watcher);
    Status("ready %lu\n", static_cast<long>(reinterpret_cast<UINT_PTR>(window)));

    long presses = 0, releases = 0;
    bool doneSent = false;
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        const std::int64_t t = NowUs();
        if (m.hwnd == nullptr && m.message == kQuit) break;
        bool press = false;
        const int button = m.hwnd == window ? ButtonOf(m, &press) : 0;
        if (button != 0) {
            (press ? presses : releases)++;
            POINT p{static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam))};
            ClientToScreen(window, &p);
            std::fprintf(log, "%s %d %ld %ld %lld %lu\n", press ? "press" : "release", button,
                         p.x, p.y, static_cast<long long>(t), static_cast<unsigned long>(m.time));
            if (o.expect > 0 && !doneSent && presses >= o.expect && releases >= o.expect) {
                std::fflush(log);
                Status("done %ld\n", presses);
                doneSent = true;
            }
        }
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    std::fclose(log);
    Status("bye %ld %ld\n", presses, releases);
    return 0;
}
