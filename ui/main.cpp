// Vantrel's entry point. The command line is read first, so --help, --version
// and mistakes are answered on the terminal without a display; without a
// display nothing can be shown, so that too is said there before the window
// framework starts.
#include <cstdio>
#include <cstdlib>

#include "command_line.h"
#include "desktop_input.h"
#include "main_app.h"

int main(int argc, char** argv) {
    const CommandLine commandLine = ParseCommandLine({argv + 1, argv + argc});
    switch (commandLine.action) {
        case CommandLine::Action::Help:
        case CommandLine::Action::Version:
            std::fputs(commandLine.message.c_str(), stdout);
            return commandLine.exitCode;
        case CommandLine::Action::Error:
            std::fputs(commandLine.message.c_str(), stderr);
            return commandLine.exitCode;
        case CommandLine::Action::Open:
            break;
    }
    std::string error;
    std::unique_ptr<DesktopInput> desktop = CreateDesktopInput(&error);
    if (!desktop) {
        std::fprintf(stderr, "vantrel: %s\n", error.c_str());
        return EXIT_FAILURE;
    }
    theApp.SetDesktop(std::move(desktop));
    theApp.SetStartOptions(commandLine);
    // The framework gets the program's name alone: file names are not the toolkit's options.
    return AfxWinMain(1, argv);
}
