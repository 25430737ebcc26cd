// A stand-in for the programs that Vantrel starts on Windows: it writes how it was started
// into the file named by VANTREL_RECORD and ends with the number of its arguments as its
// exit status. The record is made beside the file and moved into place in one step.
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <string>

#include "wide_text.h"

namespace {

void AppendItem(const wchar_t* text, std::string* record) {
    const std::string utf8 = Utf8Text(text);
    *record += std::to_string(utf8.size()) + ":" + utf8 + "\n";
}

}  // namespace

// Record: the command line, "crt", the C runtime's arguments, "shell", CommandLineToArgvW's,
// each item as "<bytes>:<UTF-8 text>\n".
int wmain(int argc, wchar_t** argv) {
    std::string record;
    AppendItem(GetCommandLineW(), &record);
    AppendItem(L"crt", &record);
    for (int i = 0; i < argc; ++i) AppendItem(argv[i], &record);
    AppendItem(L"shell", &record);
    int count = 0;
    if (wchar_t** parsed = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) AppendItem(parsed[i], &record);
        LocalFree(parsed);
    }

    wchar_t path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"VANTREL_RECORD", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return 100;
    const std::wstring temporary = std::wstring(path) + L".part";
    const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 101;
    DWORD written = 0;
    const BOOL ok =
        WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
    CloseHandle(file);
    if (!ok || written != record.size()) return 102;
    if (!MoveFileExW(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING)) return 103;
    return argc - 1;
}
