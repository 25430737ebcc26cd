// Reads the state of the running program's windows for the end-to-end cases
// under Wine (wine_desktop.cpp), from another process, as a user's tools
// would: windows by title, controls by id, their text, check and enabled
// state, list lines and screen rectangles. Prints UTF-8, one answer per line;
// exit code 0 when the window (and control) exists, 1 when not, 2 for a wrong
// command line.
//
//   vantrel_e2e_probe wait TITLE SECONDS   the window is on screen within SECONDS
//   vantrel_e2e_probe gone TITLE SECONDS   no window of that title on screen within SECONDS
//   vantrel_e2e_probe menu SECONDS         a pop-up menu (the system menu, say) is on screen
//                                          within SECONDS
//   vantrel_e2e_probe rect TITLE ID        screen rectangle "left top right bottom"
//                                          (ID 0: the window's client area)
//   vantrel_e2e_probe text TITLE ID        the control's text
//   vantrel_e2e_probe settext TITLE ID TEXT  puts TEXT into the control, as typing would
//   vantrel_e2e_probe lines TITLE ID       a list box's lines, in list order
//   vantrel_e2e_probe check TITLE ID       0 or 1
//   vantrel_e2e_probe enabled TITLE ID     0 or 1 (ID 0: the window)
//   vantrel_e2e_probe topmost TITLE        0 or 1
//   vantrel_e2e_probe cursor               where Wine has the pointer: "x y"
//   vantrel_e2e_probe focused TITLE        id of the window's control that holds the
//                                          focus (or contains the window that does);
//                                          0 while the window itself holds it
#include <windows.h>
// After <windows.h>:
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "wide_text.h"

namespace {

constexpr UINT kReplyWait = 5000;  // ms for the program to answer a message

LRESULT Ask(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(hwnd, message, wParam, lParam, SMTO_ABORTIFHUNG, kReplyWait, &answer))
        return -1;
    return static_cast<LRESULT>(answer);
}

std::wstring TextOf(HWND hwnd) {
    const LRESULT length = Ask(hwnd, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0) return std::wstring();
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT got = Ask(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

// Polls `condition` until it holds (true) or `seconds` have passed (false).
template <typename Condition>
bool Within(double seconds, Condition condition) {
    const DWORD deadline = GetTickCount() + static_cast<DWORD>(seconds * 1000);
    for (;;) {
        if (condition()) return true;
        if (static_cast<LONG>(GetTickCount() - deadline) >= 0) return false;
        Sleep(50);
    }
}

bool Shown(const std::wstring& title) {
    const HWND window = FindWindowW(nullptr, title.c_str());
    return window != nullptr && IsWindowVisible(window);
}

// Pop-up menus are windows of the system's menu class.
bool MenuShown() {
    HWND menu = nullptr;
    while ((menu = FindWindowExW(nullptr, menu, L"#32768", nullptr)) != nullptr) {
        if (IsWindowVisible(menu)) return true;
    }
    return false;
}

int Control(const std::wstring& command, HWND window, int id, const wchar_t* argument) {
    HWND control = id == 0 ? window : GetDlgItem(window, id);
    if (control == nullptr) return 1;
    if (command == L"rect") {
        RECT r{};
        if (id == 0) {
            GetClientRect(window, &r);
            MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
        } else {
            GetWindowRect(control, &r);
        }
        std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
    } else if (command == L"text") {
        std::printf("%s\n", Utf8Text(TextOf(control)).c_str());
    } else if (command == L"settext" && argument != nullptr) {
        return Ask(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argument)) > 0 ? 0 : 1;
    } else if (command == L"lines") {
        const LRESULT count = Ask(control, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            const LRESULT length = Ask(control, LB_GETTEXTLEN, i, 0);
            if (length < 0) return 1;
            std::wstring line(static_cast<size_t>(length) + 1, L'\0');
            Ask(control, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&line[0]));
            line.resize(static_cast<size_t>(length));
            std::printf("%s\n", Utf8Text(line).c_str());
        }
    } else if (command == L"check") {
        std::printf("%d\n", Ask(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0);
    } else if (command == L"enabled") {
        std::printf("%d\n", IsWindowEnabled(control) ? 1 : 0);
    } else {
        return 2;
    }
    return 0;
}

}  // namespace

int main() {
    _setmode(_fileno(stdout), _O_BINARY);  // lines end in '\n' alone
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc < 2) return 2;
    const std::wstring command = argv[1];
    if (command == L"cursor") {
        POINT p{};
        if (!GetCursorPos(&p)) return 1;
        std::printf("%ld %ld\n", p.x, p.y);
        return 0;
    }
    if (argc < 3) return 2;
    if (command == L"menu") return Within(_wtof(argv[2]), MenuShown) ? 0 : 1;
    const std::wstring title = argv[2];
    if (command == L"wait" || command == L"gone") {
        const double seconds = argc > 3 ? _wtof(argv[3]) : 10.0;
        const bool wanted = command == L"wait";
        return Within(seconds, [&] { return Shown(title) == wanted; }) ? 0 : 1;
    }
    HWND window = FindWindowW(nullptr, title.c_str());
    if (window == nullptr) return 1;
    if (command == L"focused") {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ||
            info.hwndFocus == nullptr) {
            return 1;
        }
        // The dialog itself keeps the focus while the control that had it is disabled.
        if (info.hwndFocus == window) {
            std::printf("0\n");
            return 0;
        }
        if (!IsChild(window, info.hwndFocus)) return 1;
        HWND control = info.hwndFocus;
        while (GetParent(control) != window) control = GetParent(control);
        std::printf("%d\n", GetDlgCtrlID(control));
        return 0;
    }
    if (command == L"topmost") {
        std::printf("%d\n", (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) ? 1 : 0);
        return 0;
    }
    if (argc < 4) return 2;
    return Control(command, window, _wtoi(argv[3]), argc > 4 ? argv[4] : nullptr);
}
