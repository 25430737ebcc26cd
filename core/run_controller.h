// Turns the point table into clicks: one at Start, one per timer period,
// cycling through the listed points in slot order until a stop, a limit or a
// pause.
#pragma once

#include <cstdint>
#include <string>

#include "click_host.h"
#include "point_table.h"

// "%H:%M:%S" of a span of seconds; whole days are not shown.
std::string FormatElapsed(std::int64_t seconds);

class RunController {
public:
    RunController(PointTable& table, ClickHost& host) : m_table(table), m_host(host) {}

    void Start();
    void Tick(unsigned id);
    void Stop();
    void Pause();

    bool IsRunning() const { return m_bRunning; }
    bool IsPaused() const { return m_bPaused; }

    // Settings, bound to the window's controls.
    std::uint32_t m_nInterval = 500;   // ms
    std::uint32_t m_nStopClicks = 0;   // 0: no click limit
    std::uint32_t m_nStopMinutes = 0;  // 0: no minute limit
    int m_nButton = 0;                 // 0 left, 1 right, anything else: no button

    // Counters shown read-only.
    std::uint32_t m_nClickCount = 0;
    std::string m_strElapsed;

    // Run state.
    bool m_bRunning = false;
    bool m_bPaused = false;
    // A run has been started since the window opened.
    bool m_bStarted = false;
    // The cycle's remaining counter r: the point clicked is the listed point count - r.
    std::int32_t m_nRemaining = 0;
    std::int64_t m_timeStart = 0;
    std::int64_t m_spanElapsed = 0;

private:
    // Brings r back into 1..count; out of range it restarts the cycle at slot 0.
    void KeepCycleInTable();
    void ClickCurrentSlot();
    bool ClickLimitReached() const;
    bool MinuteLimitReached() const;
    // Stops the timer and gives the run controls back.
    void EndRun();

    PointTable& m_table;
    ClickHost& m_host;
};
