// The pointer and the mouse buttons of the desktop: where the pointer is, moving it, and
// synthetic clicks that land in whatever window lies under it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "click_types.h"

class DesktopInput {
public:
    virtual ~DesktopInput() = default;

    // The pointer's position in screen pixels; nullopt when it cannot be read.
    virtual std::optional<ScreenPoint> GetCursorPos() = 0;
    // Puts the pointer on (x, y), or on the nearest point of the screen when (x, y) lies outside
    // it; done when the call returns.
    virtual void SetCursorPos(std::int32_t x, std::int32_t y) = 0;
    // Moves the pointer as SetCursorPos does and clicks `button` there. The move, the press and
    // the release reach the system as one piece, so no end of the program can fall between a
    // press and its release; sent when the call returns, and taken by the system in the order
    // sent, without waiting for it to be done.
    virtual void Click(std::int32_t x, std::int32_t y, MouseButton button) = 0;
    // Whether a click now would have to wait for the system: another program's grab holds
    // the pointer frozen, as a window manager busy with the last click does for a moment. The
    // caller may then leave the click for its next turn and serve its event loop meanwhile.
    virtual bool ClickWouldWait() { return false; }
};

// The desktop of the platform the program runs on. Null, with a text for the user in *error,
// when there is none to drive (no display, or the display cannot take synthetic input).
std::unique_ptr<DesktopInput> CreateDesktopInput(std::string* error);
