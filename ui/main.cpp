// Vantrel's entry point. Without a display nothing can be shown, so that is
// said on the terminal before the window framework starts.
#include <cstdio>
#include <cstdlib>

#include "desktop_input.h"
#include "main_app.h"

int main(int argc, char** argv) {
    std::string error;
    std::unique_ptr<DesktopInput> desktop = CreateDesktopInput(&error);
    if (!desktop) {
        std::fprintf(stderr, "vantrel: %s\n", error.c_str());
        return EXIT_FAILURE;
    }
    theApp.SetDesktop(std::move(desktop));
    return AfxWinMain(argc, argv);
}
