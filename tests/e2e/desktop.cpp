// The parts of a desktop that are the same on every X display: keys, moves and clicks through
// xdotool, windows found by their title, pixels read from the screen.
#include "desktop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "x11_fixture.h"

namespace e2e {

namespace {

// No result from RunCommand counts as failure, just like a nonzero exit status.
bool Ok(const std::vector<std::string>& argv) {
    const auto r = x11test::RunCommand(argv, milliseconds{20000});
    return r && r->status == 0;
}

// The first shown window whose whole title is `title`, or "".
std::string FindShown(const std::string& title) {
    // xdotool reads the name as a regular expression; without the anchors, "Open file" would also
    // match a longer title containing it.
    const auto r = x11test::RunCommand(
        {"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, milliseconds{20000});
    if (!r || r->status != 0) return "";
    std::istringstream ids(r->output);
    std::string id;
    // The search prints one id per line: this takes the first and leaves `id` empty if there is
    // none.
    ids >> id;
    return id;
}

}  // namespace

bool Desktop::Key(const std::string& keys) {
    return Ok({"xdotool", "key", keys});
}

bool Desktop::MoveTo(Point p) {
    return Ok(x11test::SyncMoveTo(p.x, p.y));
}

bool Desktop::ClickAt(Point p, int button) {
    // Move and click are chained in one xdotool process, so no second process has to start between
    // them.
    return Ok({"xdotool", "mousemove", std::to_string(p.x), std::to_string(p.y), "click",
               std::to_string(button)});
}

bool Desktop::ClickControl(int id, int button) {
    const std::optional<Rect> r = ControlRect(id);
    if (!r) return false;
    const Point c = r->Centre();
    return Ok(x11test::SyncMoveTo(c.x, c.y, {"click", std::to_string(button)}));
}

bool Desktop::TypeInto(int id, const std::string& text) {
    // The click brings the focus, ctrl+a selects the old text, and typing replaces it. A failed
    // step stops the rest.
    return ClickControl(id) && Key("ctrl+a") && Ok({"xdotool", "type", text});
}

bool Desktop::WindowShown(const std::string& title, milliseconds timeout) {
    return x11test::WaitUntil([&] { return !FindShown(title).empty(); }, timeout);
}

bool Desktop::WindowGone(const std::string& title, milliseconds timeout) {
    return x11test::WaitUntil([&] { return FindShown(title).empty(); }, timeout);
}

int Desktop::RedPixels(const Rect& r) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return -1;
    // -1 means the screen could not be read, so a caller waiting for 0 does not take a failure for
    // "no red".
    int red = -1;
    // Reading the root window gives what is on the screen, overlapping windows included. The
    // rectangle must lie within the screen, or X raises an error.
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), r.x, r.y, static_cast<unsigned>(r.width),
                  static_cast<unsigned>(r.height), AllPlanes, ZPixmap);
    if (image != nullptr) {
        red = 0;
        for (int y = 0; y < r.height; ++y) {
            for (int x = 0; x < r.width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                // Takes pixels as 0xRRGGBB: 0xff0000 gives 255, 0, 0 and is counted below.
                const unsigned long R = (pixel >> 16) & 0xff, G = (pixel >> 8) & 0xff,
                                    B = pixel & 0xff;
                if (R > 200 && G < 60 && B < 60) ++red;
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return red;
}

bool Desktop::SaveScreenshot(const std::string& stem) {
    const char* dir = std::getenv("VANTREL_SCREENSHOT_DIR");
    // Unset and empty both mean no picture is wanted, which is a success.
    if (dir == nullptr || *dir == '\0') return true;
    const std::string window = FindShown("Vantrel Ver 1.0");
    if (window.empty()) return false;
    // Written beside and renamed: desktops that run side by side write the same picture.
    const std::string path = std::string(dir) + "/" + stem + ScreenshotSuffix() + ".png";
    // The process id keeps parallel writers apart, and the final .png tells import the format, as
    // in main-window.png.4711.png.
    const std::string partial = path + "." + std::to_string(getpid()) + ".png";
    return Ok({"import", "-window", window, partial}) &&
           std::rename(partial.c_str(), path.c_str()) == 0;
}

}  // namespace e2e
