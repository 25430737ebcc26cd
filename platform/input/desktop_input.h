// The pointer and the mouse buttons of the desktop: where the pointer is, moving it, and
// synthetic button presses and releases that land in whatever window lies under it.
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
    // Puts the pointer on (x, y); done when the call returns.
    virtual void SetCursorPos(std::int32_t x, std::int32_t y) = 0;
    // Press and release where the pointer stands. A backend releases, on its way out, any button
    // still held down, so no press is ever left without its release.
    virtual void PressButton(MouseButton button) = 0;
    virtual void ReleaseButton(MouseButton button) = 0;
};

// The desktop of the platform the program runs on. Null, with a text for the user in *error,
// when there is none to drive (no display, or the display cannot take synthetic input).
std::unique_ptr<DesktopInput> CreateDesktopInput(std::string* error);
