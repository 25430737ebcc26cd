// The link's pointing hand on Windows: the Help program's hand (its cursor 106), which the
// older systems have, else the system's own hand.
#include "hand_cursor.h"

#include <windows.h>

#include <string>

#include "module_cursor.h"

namespace {
constexpr WORD kHelpHandCursor = 106;
}

HCURSOR LoadLinkHandCursor() {
    wchar_t folder[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        const std::wstring helpProgram = std::wstring(folder, length) + L"\\winhlp32.exe";
        if (HCURSOR hand = CopyModuleCursor(helpProgram.c_str(), kHelpHandCursor)) return hand;
    }
    return LoadStandardHandCursor();
}
