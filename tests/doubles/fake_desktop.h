// A desktop that records what it was asked to do, for tests of the code that clicks.
// Its log reads like the actions: "move 300,40", "down left", "up left".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "click_types.h"
#include "desktop_input.h"

class FakeDesktop : public DesktopInput {
public:
    enum class Action { Move, Down, Up };
    struct Call {
        Action action;
        ScreenPoint point;   // Move: the target; Down/Up: where the pointer stood
        MouseButton button;  // Down/Up only
        friend bool operator==(const Call& a, const Call& b) {
            return a.action == b.action && a.point == b.point &&
                   (a.action == Action::Move || a.button == b.button);
        }
    };

    // The pointer, as the next GetCursorPos reads it (also where SetCursorPos puts it).
    void SetCursor(ScreenPoint point) { m_cursor = point; }
    ScreenPoint Cursor() const { return m_cursor; }
    // While set, GetCursorPos reports that the pointer cannot be read.
    void SetCursorReadFails(bool fails) { m_cursorReadFails = fails; }
    // While set, a click would wait for a frozen pointer (ClickWouldWait).
    void SetClickWouldWait(bool wait) { m_clickWouldWait = wait; }

    const std::vector<std::string>& Log() const { return m_log; }
    const std::vector<Call>& Calls() const { return m_calls; }
    void ClearLog() {
        m_log.clear();
        m_calls.clear();
    }

    std::optional<ScreenPoint> GetCursorPos() override {
        if (m_cursorReadFails) return std::nullopt;
        return m_cursor;
    }
    void SetCursorPos(std::int32_t x, std::int32_t y) override {
        m_cursor = ScreenPoint{x, y};
        m_calls.push_back({Action::Move, m_cursor, MouseButton::Left});
        m_log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    }
    // A click is logged as the move, press and release it is made of.
    void Click(std::int32_t x, std::int32_t y, MouseButton button) override {
        SetCursorPos(x, y);
        m_calls.push_back({Action::Down, m_cursor, button});
        m_log.push_back(std::string("down ") + Name(button));
        m_calls.push_back({Action::Up, m_cursor, button});
        m_log.push_back(std::string("up ") + Name(button));
    }

    bool ClickWouldWait() override { return m_clickWouldWait; }

private:
    static const char* Name(MouseButton button) {
        return button == MouseButton::Left ? "left" : "right";
    }

    ScreenPoint m_cursor;
    bool m_cursorReadFails = false;
    bool m_clickWouldWait = false;
    std::vector<std::string> m_log;
    std::vector<Call> m_calls;
};
