// The Windows input backend in a program of its own, for the tests under Wine: a window titled
// like Vantrel's main window, the program's keyboard hook, and the pointer and buttons driven
// by commands on standard input. It reports on standard output, one line each:
//   ready <window>                      set up; the window handle in hex
//   failure <vk> <reason>               a key the hook could not take
//   hook <vk> down|up result=<r> us=<t> a key event went through the hook chain, which
//                                       returned r after t microseconds (seen by a probe hook
//                                       installed after the program's, so called before it)
//   message stop|pause wparam=<w> lparam=<l> box=open|closed
//   box open / box closed               the modal box the first pause message opens
//   pos <x> <y> / pos none              the answer to "pos"
//   done <command>                      a command has been carried out
// Commands: "move X Y" (SetCursorPos), "click X Y left|right", "pos" (GetCursorPos).
//
// Options: --window-title TEXT (default "Vantrel Ver 1.0"), --hook-title TEXT (default the
// window's title).
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "desktop_input.h"
#include "keyboard_hook.h"
#include "wide_text.h"

namespace {

constexpr UINT kStopMessage = WM_USER + 1;
constexpr UINT kPauseMessage = WM_USER + 2;
constexpr UINT kCommandMessage = WM_APP + 7;  // lParam: a std::string* the window deletes

HHOOK g_probe = nullptr;
bool g_boxOpen = false;
bool g_boxShown = false;
std::unique_ptr<DesktopInput> g_desktop;

void Report(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

LONGLONG Microseconds() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart * 1000000 / frequency.QuadPart;
}

LRESULT CALLBACK ProbeProc(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode != HC_ACTION) return CallNextHookEx(g_probe, nCode, wParam, lParam);
    const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    const DWORD vk = event->vkCode;
    const bool up = (event->flags & LLKHF_UP) != 0;
    const LONGLONG start = Microseconds();
    const LRESULT result = CallNextHookEx(g_probe, nCode, wParam, lParam);
    const LONGLONG took = Microseconds() - start;
    Report("hook " + std::to_string(vk) + (up ? " up" : " down") + " result=" +
           std::to_string(static_cast<long long>(result)) + " us=" + std::to_string(took));
    return result;
}

bool ParseButton(const std::string& name, MouseButton* button) {
    if (name == "left")
        *button = MouseButton::Left;
    else if (name == "right")
        *button = MouseButton::Right;
    else
        return false;
    return true;
}

void RunCommand(const std::string& line) {
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    MouseButton button = MouseButton::Left;
    std::string name;
    if (verb == "move") {
        int x = 0;
        int y = 0;
        if (!(words >> x >> y)) return Report("bad " + line);
        g_desktop->SetCursorPos(x, y);
    } else if (verb == "click") {
        int x = 0;
        int y = 0;
        if (!(words >> x >> y >> name) || !ParseButton(name, &button)) return Report("bad " + line);
        g_desktop->Click(x, y, button);
    } else if (verb == "pos") {
        const std::optional<ScreenPoint> point = g_desktop->GetCursorPos();
        Report(point ? "pos " + std::to_string(point->x) + " " + std::to_string(point->y)
                     : std::string("pos none"));
    } else {
        return Report("bad " + line);
    }
    Report("done " + line);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kStopMessage:
        case kPauseMessage: {
            const bool pause = message == kPauseMessage;
            Report(std::string("message ") + (pause ? "pause" : "stop") +
                   " wparam=" + std::to_string(wParam) + " lparam=" + std::to_string(lParam) +
                   (g_boxOpen ? " box=open" : " box=closed"));
            // The run's pause box: a modal loop inside the handler, as the program has one.
            if (pause && !g_boxShown) {
                g_boxShown = true;
                g_boxOpen = true;
                Report("box open");
                MessageBoxW(window, L"The run is paused.", L"Input host", MB_OK);
                g_boxOpen = false;
                Report("box closed");
            }
            return 1;
        }
        case kCommandMessage: {
            std::unique_ptr<std::string> line(reinterpret_cast<std::string*>(lParam));
            RunCommand(*line);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

struct ReaderArgs {
    HWND window;
};

// Standard input is read on a thread of its own; the commands run on the window's thread.
DWORD WINAPI ReadCommands(void* parameter) {
    const HWND window = static_cast<ReaderArgs*>(parameter)->window;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, stdin) != nullptr) {
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line.empty()) continue;
        PostMessageW(window, kCommandMessage, 0, reinterpret_cast<LPARAM>(new std::string(line)));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string windowTitle = "Vantrel Ver 1.0";
    std::string hookTitle;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--window-title") == 0) windowTitle = argv[i + 1];
        if (std::strcmp(argv[i], "--hook-title") == 0) hookTitle = argv[i + 1];
    }
    if (hookTitle.empty()) hookTitle = windowTitle;

    // Lines end in \n alone.
    _setmode(_fileno(stdout), _O_BINARY);
    std::string error;
    g_desktop = CreateDesktopInput(&error);
    if (!g_desktop) {
        Report("failure desktop " + error);
        return 1;
    }

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"VantrelInputHost";
    RegisterClassExW(&windowClass);
    const HWND window =
        CreateWindowExW(0, L"VantrelInputHost", WideText(windowTitle).c_str(), WS_OVERLAPPEDWINDOW,
                        600, 400, 240, 120, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        Report("failure window " + std::to_string(GetLastError()));
        return 1;
    }
    ShowWindow(window, SW_SHOWNOACTIVATE);

    std::vector<HotkeyFailure> failures;
    KeyboardHook* hook = InstallKeyboardHook(hookTitle, &failures);
    for (const HotkeyFailure& failure : failures) {
        Report("failure " + std::to_string(failure.vk) + " " + failure.reason);
    }
    g_probe = SetWindowsHookExW(WH_KEYBOARD_LL, ProbeProc, instance, 0);

    ReaderArgs reader{window};
    CloseHandle(CreateThread(nullptr, 0, ReadCommands, &reader, 0, nullptr));
    char ready[64];
    std::snprintf(ready, sizeof ready, "ready %llx",
                  static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
    Report(ready);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (g_probe != nullptr) UnhookWindowsHookEx(g_probe);
    RemoveKeyboardHook(hook);
    return 0;
}
