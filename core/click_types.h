// Small value types shared by the click core and the layers above it.
#pragma once

#include <cstdint>

struct ScreenPoint {
    std::int32_t x = 0;  // screen pixels; negative left of the primary screen
    std::int32_t y = 0;  // negative above the primary screen
    friend bool operator==(const ScreenPoint& a, const ScreenPoint& b) {
        return a.x == b.x && a.y == b.y;
    }
    friend bool operator!=(const ScreenPoint& a, const ScreenPoint& b) { return !(a == b); }
};

enum class MouseButton { Left, Right };

enum class BoxIcon { None, Error };

// The id of the main window's click timer.
constexpr unsigned IDT_RUN = 1;
