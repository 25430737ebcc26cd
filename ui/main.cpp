// Vantrel's entry point. The command line is read first, so --help, --version
// and mistakes are answered on the terminal without a display; without a
// display nothing can be shown, so that too is said there before the window
// framework starts.
#include <cstdio>

#include "command_line.h"
#include "main_app.h"

namespace {

void Print(StartNotice kind, const std::string& text) {
    std::fputs(text.c_str(), kind == StartNotice::Info ? stdout : stderr);
}

}  // namespace

int main(int argc, char** argv) {
    return RunProgram(ParseCommandLine({argv + 1, argv + argc}), argv, &Print);
}
