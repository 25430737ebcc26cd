// What the click core needs from the window side: the only way the point
// table and the run controller reach the screen, the timer and the dialog.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "click_types.h"

class ClickHost {
public:
    virtual ~ClickHost() = default;

    // Point table.
    // The pointer's screen position; nullopt when it cannot be read.
    virtual std::optional<ScreenPoint> ReadCursor() = 0;
    virtual void AddListLine(const std::string& line) = 0;
    virtual void RemoveAllLines() = 0;

    // Run controller.
    virtual void MoveCursor(std::int32_t x, std::int32_t y) = 0;
    // Moves the pointer to (x, y) and presses and releases the button there, as one piece.
    virtual void Click(std::int32_t x, std::int32_t y, MouseButton button) = 0;
    virtual void StartTimer(unsigned id, std::uint32_t periodMs) = 0;
    virtual void StopTimer(unsigned id) = 0;
    // Wall-clock time in whole seconds.
    virtual std::int64_t ReadClock() = 0;
    // The run controls (Start and the three setting boxes), all at once.
    virtual void EnableRunControls(bool enable) = 0;
    // Modal; returns when the user has closed it. No caption means the
    // application's name.
    virtual void ShowMessageBox(const std::string& text, const std::optional<std::string>& caption,
                                BoxIcon icon) = 0;
    virtual void PullValues() = 0;
    virtual void PushValues() = 0;
};
