// A recording stand-in for the window side of the click core: a desktop
// whose cursor the test sets, a clock set by hand, and controls that hold
// what the last push wrote, so a pull gives the fields back as a dialog's
// data exchange would.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "click_host.h"
#include "point_table.h"
#include "run_controller.h"

class RecordingHost : public ClickHost {
public:
    struct Box {
        std::string text;
        std::optional<std::string> caption;
        BoxIcon icon;
    };
    // What the controls show; the test edits it as a user would.
    struct Controls {
        std::uint32_t interval = 0, stopClicks = 0, stopMinutes = 0;
        int button = 0;
        std::uint32_t pointCount = 0, lastX = 0, lastY = 0, clickCount = 0;
        std::string elapsed;
    };

    void Bind(PointTable& table, RunController& run) {
        m_table = &table;
        m_run = &run;
    }

    std::optional<ScreenPoint> ReadCursor() override { return cursor; }
    void AddListLine(const std::string& line) override { list.push_back(line); }
    void RemoveAllLines() override { list.clear(); }
    void MoveCursor(std::int32_t x, std::int32_t y) override {
        log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    }
    // A click reads as what it is made of.
    void Click(std::int32_t x, std::int32_t y, MouseButton b) override {
        MoveCursor(x, y);
        log.push_back(std::string("down ") + Name(b));
        log.push_back(std::string("up ") + Name(b));
    }
    void StartTimer(unsigned id, std::uint32_t periodMs) override {
        timers[id] = periodMs;
        log.push_back("timer start " + std::to_string(periodMs));
    }
    void StopTimer(unsigned id) override {
        timers.erase(id);
        log.push_back("timer stop");
    }
    std::int64_t ReadClock() override { return clock; }
    void EnableRunControls(bool enable) override {
        runControlsEnabled = enable;
        enableCalls.push_back(enable);
    }
    void ShowMessageBox(const std::string& text, const std::optional<std::string>& caption,
                        BoxIcon icon) override {
        boxes.push_back({text, caption, icon});
        if (duringBox) duringBox();
    }
    void PullValues() override {
        ++pulls;
        if (!m_run) return;
        m_run->m_nInterval = controls.interval;
        m_run->m_nStopClicks = controls.stopClicks;
        m_run->m_nStopMinutes = controls.stopMinutes;
        m_run->m_nButton = controls.button;
        m_table->m_nPointCount = controls.pointCount;
        m_table->m_nLastX = controls.lastX;
        m_table->m_nLastY = controls.lastY;
        m_run->m_nClickCount = controls.clickCount;
        m_run->m_strElapsed = controls.elapsed;
    }
    void PushValues() override {
        if (!m_run) return;
        controls.interval = m_run->m_nInterval;
        controls.stopClicks = m_run->m_nStopClicks;
        controls.stopMinutes = m_run->m_nStopMinutes;
        controls.button = m_run->m_nButton;
        controls.pointCount = m_table->m_nPointCount;
        controls.lastX = m_table->m_nLastX;
        controls.lastY = m_table->m_nLastY;
        controls.clickCount = m_run->m_nClickCount;
        controls.elapsed = m_run->m_strElapsed;
    }

    // Only the pointer moves and button events, in order.
    std::vector<std::string> Clicks() const {
        std::vector<std::string> out;
        for (const auto& e : log) {
            if (e.rfind("timer", 0) != 0) out.push_back(e);
        }
        return out;
    }

    std::optional<ScreenPoint> cursor = ScreenPoint{};
    std::int64_t clock = 0;
    std::vector<std::string> list;
    std::vector<std::string> log;
    std::map<unsigned, std::uint32_t> timers;
    bool runControlsEnabled = true;  // as the dialog creates them
    std::vector<bool> enableCalls;
    std::vector<Box> boxes;
    std::function<void()> duringBox;
    Controls controls;
    int pulls = 0;

private:
    static const char* Name(MouseButton b) { return b == MouseButton::Left ? "left" : "right"; }
    PointTable* m_table = nullptr;
    RunController* m_run = nullptr;
};
