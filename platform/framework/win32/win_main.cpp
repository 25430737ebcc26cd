// The program's entry on Windows: the command line as UTF-8, then the
// framework's entry function. Linked into the program itself, since the
// runtime looks for WinMain before any library is searched.
#include <string>
#include <vector>

#include "app.h"
#include "win32_internal.h"

// After <windows.h>:
#include <shellapi.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    int argc = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::string> args;
    for (int i = 0; wide != nullptr && i < argc; ++i) args.push_back(w32::Narrow(wide[i]));
    if (wide != nullptr) LocalFree(wide);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    return AfxWinMain(static_cast<int>(args.size()), argv.data());
}
