// wine_bench_probe: reads a dialog of another program from outside, for the benchmark's
// driver, which types into the program's boxes as a user would and needs to know where they
// are and whether a run goes.
//
//   wine_bench_probe.exe rect TITLE ID      "left top right bottom" of the control on the screen
//   wine_bench_probe.exe enabled TITLE ID   1 or 0
//   wine_bench_probe.exe text TITLE ID      the control's text
//   wine_bench_probe.exe focus TITLE        the id of its control with the keyboard focus, or 0;
//                                           exits 1 while the window is not the active one
//
// TITLE is the caption of a visible top-level window; exits 1 when there is none or it has no
// control ID.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Search {
    std::wstring title;
    HWND found = nullptr;
};

// FindWindow finds a dialog before it is shown: only a visible window counts.
BOOL CALLBACK Visit(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<Search*>(context);
    wchar_t text[256];
    if (IsWindowVisible(window) && GetWindowTextW(window, text, 256) > 0 &&
        search->title == text) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

std::wstring Wide(const char* text) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n - 1 : 0), L'\0');
    if (n > 1) MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), n);
    return wide;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && !(argc == 3 && std::strcmp(argv[1], "focus") == 0)) {
        std::fprintf(stderr, "usage: wine_bench_probe rect|enabled|text TITLE ID | focus TITLE\n");
        return 2;
    }
    _setmode(_fileno(stdout), _O_BINARY);
    SetProcessDPIAware();
    Search search{Wide(argv[2])};
    EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) return 1;
    if (argc == 3) {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (GetForegroundWindow() != search.found ||
            !GetGUIThreadInfo(GetWindowThreadProcessId(search.found, nullptr), &info)) {
            return 1;
        }
        std::printf("%d\n", info.hwndFocus != nullptr ? GetDlgCtrlID(info.hwndFocus) : 0);
        return 0;
    }
    const HWND control = GetDlgItem(search.found, std::atoi(argv[3]));
    if (control == nullptr) return 1;
    const std::string what = argv[1];
    if (what == "rect") {
        RECT r{};
        GetWindowRect(control, &r);
        std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
    } else if (what == "enabled") {
        std::printf("%d\n", IsWindowEnabled(control) ? 1 : 0);
    } else if (what == "text") {
        // GetWindowText of another program's control reads no text: ask the control.
        wchar_t text[512] = {};
        DWORD_PTR copied = 0;
        SendMessageTimeoutW(control, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text),
                            SMTO_ABORTIFHUNG, 5000, &copied);
        char utf8[1024];
        WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
        std::printf("%s\n", utf8);
    } else {
        return 2;
    }
    return 0;
}
