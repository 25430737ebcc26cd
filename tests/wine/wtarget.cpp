// vantrel_wtarget: a plain Win32 window that reports what it receives, for end-to-end tests
// under Wine that need "another program" on the screen (clicks made with SendInput, and keys
// withheld by a keyboard hook, reach Win32 windows only).
//
//   vantrel_wtarget.exe [--title TITLE] [--geometry WxH+X+Y] [--box TEXT]
//
// Shows one borderless window (default title "vantrel wtarget", geometry 200x150+0+0) whose
// client area covers exactly that screen rectangle, and writes to stdout, one line per event,
// flushed at once:
//
//   ready <hwnd> <left> <top> <right> <bottom>   once, when shown; the client area on the screen
//   press <button> <screen_x> <screen_y>         a mouse button went down (1 left, 2 middle,
//   release <button> <screen_x> <screen_y>       3 right, 8 and 9 the side buttons) / up
//   key <vk>                                     WM_KEYDOWN or WM_SYSKEYDOWN, virtual key decimal
//   keyup <vk>                                   WM_KEYUP or WM_SYSKEYUP
//   enter <screen_x> <screen_y>                  the pointer moved into the window
//   leave                                        it left
//   focus                                        the window got the keyboard focus
//   unfocus                                      it lost it
//   box <result>                                 the --box message box was closed (IDOK = 1)
//
// A click does not activate the window (WM_MOUSEACTIVATE answers MA_NOACTIVATE), so a message
// box of the program under test keeps the focus while clicks land here. The window takes the
// focus when the window manager offers it (xdotool windowactivate), and then gets the keys; the
// harness's openbox (openbox-rc.xml) offers it none when it appears. --box TEXT opens a message
// box (OK only, caption "vantrel wtarget box") once the window is shown, for tests of how boxes
// behave beside it. It runs until it is closed or killed.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "wide_text.h"

namespace {

struct Options {
    std::string title = "vantrel wtarget";
    int x = 0, y = 0, width = 200, height = 150;
    std::string box;
};

bool ParseGeometry(const char* text, Options& options) {
    int width = 0, height = 0, x = 0, y = 0;
    char sx = 0, sy = 0;
    // WxH+X+Y; X and Y may be negative (left of or above the primary screen).
    if (std::sscanf(text, "%dx%d%c%d%c%d", &width, &height, &sx, &x, &sy, &y) != 6) return false;
    if (width <= 0 || height <= 0 || (sx != '+' && sx != '-') || (sy != '+' && sy != '-')) {
        return false;
    }
    options.width = width;
    options.height = height;
    options.x = sx == '-' ? -x : x;
    options.y = sy == '-' ? -y : y;
    return true;
}

bool ParseArgs(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--title" && i + 1 < argc) {
            options.title = argv[++i];
        } else if (arg == "--geometry" && i + 1 < argc) {
            if (!ParseGeometry(argv[++i], options)) return false;
        } else if (arg == "--box" && i + 1 < argc) {
            options.box = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

void Report(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// "<what> <button> <x> <y>" at the screen point of a mouse message; no button when it is -1.
void ReportButton(const char* what, int button, LPARAM lParam, HWND window) {
    POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ClientToScreen(window, &p);
    if (button < 0) {
        Report("%s %ld %ld", what, p.x, p.y);
    } else {
        Report("%s %d %ld %ld", what, button, p.x, p.y);
    }
}

// Whether the pointer is in the window, as far as it has been told (TrackMouseEvent).
bool g_pointerInside = false;

// The messages of each button, and the number it reports.
struct ButtonMessages {
    UINT down, up;
    int button;
};
constexpr ButtonMessages kButtons[] = {
    {WM_LBUTTONDOWN, WM_LBUTTONUP, 1},  // left
    {WM_MBUTTONDOWN, WM_MBUTTONUP, 2},  // middle
    {WM_RBUTTONDOWN, WM_RBUTTONUP, 3},  // right
    {WM_XBUTTONDOWN, WM_XBUTTONUP, 0},  // a side button, which wParam names: 8 or 9
};

LRESULT CALLBACK TargetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    for (const ButtonMessages& b : kButtons) {
        if (message != b.down && message != b.up) continue;
        const char* what = message == b.down ? "press" : "release";
        if (b.button != 0) {
            ReportButton(what, b.button, lParam, window);
            return 0;
        }
        ReportButton(what, HIWORD(wParam) == XBUTTON1 ? 8 : 9, lParam, window);
        return TRUE;  // what a window that handles a side button answers
    }
    switch (message) {
        case WM_MOUSEACTIVATE:
            // Clicks in the window leave the activation where it is. Wine asks the same question,
            // with a click on the caption, when the window manager offers the focus: that one is
            // taken.
            if (LOWORD(lParam) == HTCLIENT) return MA_NOACTIVATE;
            return MA_ACTIVATE;
        case WM_MOUSEMOVE:
            if (!g_pointerInside) {
                g_pointerInside = true;
                TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window, 0};
                TrackMouseEvent(&track);
                ReportButton("enter", -1, lParam, window);
            }
            return 0;
        case WM_MOUSELEAVE:
            g_pointerInside = false;
            Report("leave");
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            Report("key %u", static_cast<unsigned>(wParam));
            return 0;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            Report("keyup %u", static_cast<unsigned>(wParam));
            return 0;
        case WM_SETFOCUS:
            Report("focus");
            return 0;
        case WM_KILLFOCUS:
            Report("unfocus");
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseArgs(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: vantrel_wtarget [--title TITLE] [--geometry WxH+X+Y] [--box TEXT]\n");
        return 2;
    }
    // Lines end in \n alone, not the C runtime's \r\n.
    _setmode(_fileno(stdout), _O_BINARY);
    // Screen coordinates in real pixels, as the program under test sees them.
    SetProcessDPIAware();

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = TargetProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = CreateSolidBrush(RGB(40, 110, 160));
    windowClass.lpszClassName = L"VantrelWTarget";
    if (!RegisterClassW(&windowClass)) return 1;

    // No frame, so the client area is the window; WS_EX_APPWINDOW makes it a window that the
    // window manager handles (Wine leaves plain pop-ups to itself), which it can activate.
    const HWND window = CreateWindowExW(
        WS_EX_APPWINDOW, windowClass.lpszClassName, WideText(options.title).c_str(), WS_POPUP,
        options.x, options.y, options.width, options.height, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) return 1;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);

    RECT client{};
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    Report("ready %llu %ld %ld %ld %ld",
           static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)), client.left,
           client.top, client.right, client.bottom);

    if (!options.box.empty()) {
        const int result =
            MessageBoxW(nullptr, WideText(options.box).c_str(), L"vantrel wtarget box", MB_OK);
        Report("box %d", result);
    }

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
