// Vantrel's entry point. The command line is read first, so --help, --version
// and mistakes are answered on the terminal without a display; without a
// display nothing can be shown, so that too is said there before the window
// framework starts.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "command_line.h"
#include "main_app.h"

namespace {

// An answer that cannot be written (a full disk, a closed pipe) is an error, said on stderr.
bool Print(StartNotice kind, const std::string& text) {
    std::FILE* out = kind == StartNotice::Info ? stdout : stderr;
    errno = 0;
    if (std::fputs(text.c_str(), out) >= 0 && std::fflush(out) == 0) return true;
    const int error = errno;
    if (out != stderr) {
        std::fprintf(stderr, "vantrel: write error: %s\n",
                     error != 0 ? std::strerror(error) : "the output cannot be written");
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    return RunProgram(ParseCommandLine({argv + 1, argv + argc}), argv, &Print);
}
