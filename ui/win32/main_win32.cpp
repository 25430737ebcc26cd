// Vantrel's entry point on Windows, the twin of main.cpp: the command line
// (as UTF-8) is read first; --help, --version and mistakes are answered in a
// box, since a Windows program has no terminal to write to.
#include <windows.h>
// After <windows.h>:
#include <shellapi.h>

#include <string>
#include <vector>

#include "command_line.h"
#include "main_app.h"
#include "wide_text.h"

namespace {

std::vector<std::string> Arguments() {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; wide != nullptr && i < count; ++i) args.push_back(Utf8Text(wide[i]));
    if (wide != nullptr) LocalFree(wide);
    return args;
}

bool Answer(StartNotice kind, const std::string& text) {
    const UINT icon = kind == StartNotice::Info ? MB_ICONINFORMATION : MB_ICONERROR;
    return MessageBoxW(nullptr, WideText(text).c_str(), L"vantrel", MB_OK | icon) != 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char program[] = "vantrel";
    char* argv[] = {program, nullptr};
    return RunProgram(ParseCommandLine(Arguments()), argv, &Answer);
}
