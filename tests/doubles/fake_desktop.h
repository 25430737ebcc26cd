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

    const std::vector<std::string>& Log() const { return m_log; }
    const std::vector<Call>& Calls() const { return m_calls; }
    void ClearLog() {
        m_log.clear();
        m_calls.clear();
    }
    // Whether a button is down now (pressed and not yet released).
    bool IsHeld(MouseButton button) const {
        return button == MouseButton::Left ? m_leftHeld : m_rightHeld;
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
    void PressButton(MouseButton button) override {
        Held(button) = true;
        m_calls.push_back({Action::Down, m_cursor, button});
        m_log.push_back(std::string("down ") + Name(button));
    }
    void ReleaseButton(MouseButton button) override {
        Held(button) = false;
        m_calls.push_back({Action::Up, m_cursor, button});
        m_log.push_back(std::string("up ") + Name(button));
    }

private:
    static const char* Name(MouseButton button) {
        return button == MouseButton::Left ? "left" : "right";
    }
    bool& Held(MouseButton button) {
        return button == MouseButton::Left ? m_leftHeld : m_rightHeld;
    }

    ScreenPoint m_cursor;
    bool m_cursorReadFails = false;
    bool m_leftHeld = false;
    bool m_rightHeld = false;
    std::vector<std::string> m_log;
    std::vector<Call> m_calls;
};
