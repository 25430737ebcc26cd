// Events of the framework's own X connection that the X11 layers below the windows take
// before any window sees them. (X11 backends only.)
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace framework {

// An interception in force; destroying it ends it.
class X11EventTap {
public:
    virtual ~X11EventTap() = default;
    X11EventTap() = default;
    X11EventTap(const X11EventTap&) = delete;
    X11EventTap& operator=(const X11EventTap&) = delete;
};

// Key presses and releases of `keycodes` that the server delivers to the framework's windows
// are dropped, until the tap is destroyed. Events that other clients send stay.
std::unique_ptr<X11EventTap> DropKeyEvents(std::vector<unsigned> keycodes);

// The five 32-bit data words of a client message.
using ClientMessageData = std::uint32_t[5];

// Client messages of format 32 and type `atom` that reach the framework's windows go to
// `onMessage` with the window's X id instead of the window, until the tap is destroyed.
std::unique_ptr<X11EventTap> TakeClientMessages(
    unsigned long atom,
    std::function<void(std::uintptr_t window, const ClientMessageData& data)> onMessage);

}  // namespace framework
