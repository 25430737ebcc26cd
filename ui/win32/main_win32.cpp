// Vantrel's entry point on Windows, the twin of main.cpp: the command line
// (as UTF-8) is read first; --help, --version and mistakes are answered in a
// box, since a Windows program has no terminal to write to.
#include <windows.h>
// After <windows.h>:
#include <shellapi.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "command_line.h"
#include "desktop_input.h"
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

int Answer(const std::string& message, UINT icon, int exitCode) {
    MessageBoxW(nullptr, WideText(message).c_str(), L"vantrel", MB_OK | icon);
    return exitCode;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const CommandLine commandLine = ParseCommandLine(Arguments());
    switch (commandLine.action) {
        case CommandLine::Action::Help:
        case CommandLine::Action::Version:
            return Answer(commandLine.message, MB_ICONINFORMATION, commandLine.exitCode);
        case CommandLine::Action::Error:
            return Answer(commandLine.message, MB_ICONERROR, commandLine.exitCode);
        case CommandLine::Action::Open:
            break;
    }
    std::string error;
    std::unique_ptr<DesktopInput> desktop = CreateDesktopInput(&error);
    if (!desktop) return Answer("vantrel: " + error, MB_ICONERROR, EXIT_FAILURE);
    theApp.SetDesktop(std::move(desktop));
    theApp.SetStartOptions(commandLine);
    char program[] = "vantrel";
    char* argv[] = {program, nullptr};
    return AfxWinMain(1, argv);
}
