// The stand-in for the program Windows opens addresses and pages with, registered by the gui
// tests (opener_stand_in_win32.cpp): "vantrel_opener_stand_in LOG TARGET" appends TARGET and a
// line break to LOG, in one write, so that openings running side by side keep whole lines.
// A windows program, so that starting it opens no console.
#include <windows.h>

#include <string>

#include "wide_text.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (args == nullptr || count != 3) return 2;
    const std::string line = Utf8Text(args[2]) + "\n";
    const HANDLE log = CreateFileW(args[1], FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    LocalFree(args);
    if (log == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    const BOOL ok = WriteFile(log, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(log);
    return ok && written == line.size() ? 0 : 1;
}
