#include "run_controller.h"

#include <charconv>

std::string FormatElapsed(std::int64_t s) {
    const auto hours = static_cast<int>(s / 3600 - (s / 86400) * 24);
    const auto minutes = static_cast<int>(s / 60 - (s / 3600) * 60);
    const auto seconds = static_cast<int>(s - (s / 60) * 60);
    // "%02d:%02d:%02d", without printf: it is written every period of a run.
    std::string text;
    for (const int part : {hours, minutes, seconds}) {
        if (!text.empty()) text += ':';
        if (part >= 0 && part < 10) text += '0';
        char digits[12];
        const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, part);
        text.append(digits, end.ptr);
    }
    return text;
}

void RunController::KeepCycleInTable() {
    const auto count = static_cast<std::int32_t>(m_table.Count());
    if (m_nRemaining < 1 || m_nRemaining > count) m_nRemaining = count;
}

void RunController::ClickCurrentSlot() {
    const auto index = m_table.Count() - static_cast<std::size_t>(m_nRemaining);
    const ScreenPoint& point = m_table.ListedPoint(index);
    if (m_nButton == 0 || m_nButton == 1) {
        m_host.Click(point.x, point.y, m_nButton == 0 ? MouseButton::Left : MouseButton::Right);
    } else {
        m_host.MoveCursor(point.x, point.y);
    }
}

bool RunController::ClickLimitReached() const {
    return m_nStopClicks != 0 && m_nClickCount >= m_nStopClicks;
}

bool RunController::MinuteLimitReached() const {
    return m_nStopMinutes != 0 && m_spanElapsed / 60 >= static_cast<std::int64_t>(m_nStopMinutes);
}

void RunController::EndRun() {
    m_bRunning = false;
    m_host.StopTimer(IDT_RUN);
    m_host.EnableRunControls(true);
}

void RunController::Start() {
    if (m_bRunning) return;
    if (m_table.Count() == 0) {
        m_host.ShowMessageBox("No Point.", std::string("Check List"), BoxIcon::Error);
        return;
    }
    m_host.PullValues();
    m_bRunning = true;
    m_bStarted = true;
    if (m_bPaused) {
        m_bPaused = false;
    } else {
        m_nClickCount = 0;
        m_timeStart = m_host.ReadClock();
        m_nRemaining = static_cast<std::int32_t>(m_table.Count());
    }
    KeepCycleInTable();
    ClickCurrentSlot();
    ++m_nClickCount;
    // A limit of one click (or a resume at the limit) is reached by this
    // click: the run ends with it, and no timer starts.
    if (ClickLimitReached()) {
        m_bRunning = false;
        m_host.PushValues();
        return;
    }
    m_host.StartTimer(IDT_RUN, m_nInterval);
    m_host.PushValues();
    m_host.EnableRunControls(false);
}

void RunController::Tick(unsigned id) {
    if (id != IDT_RUN) return;
    m_spanElapsed = m_host.ReadClock() - m_timeStart;
    m_host.PullValues();
    // The minutes are counted at the ticks, so the tick that finds them passed
    // ends the run without a click; so do an emptied table and a click limit
    // met already (lowered under the run).
    if (m_table.Count() == 0 || MinuteLimitReached() || ClickLimitReached()) {
        Stop();
        m_host.PushValues();
        return;
    }
    --m_nRemaining;
    KeepCycleInTable();
    ClickCurrentSlot();
    ++m_nClickCount;
    m_strElapsed = FormatElapsed(m_spanElapsed);
    // The click that reaches the limit ends the run at once, not a period later.
    if (ClickLimitReached()) EndRun();
    m_host.PushValues();
}

void RunController::Stop() {
    m_host.PullValues();
    if (m_bRunning) EndRun();
}

void RunController::Pause() {
    m_host.PullValues();
    if (m_bRunning) {
        m_bRunning = false;
        m_host.StopTimer(IDT_RUN);
        m_host.ShowMessageBox("Program has been paused. Click [Start] to restart", std::nullopt,
                              BoxIcon::None);
        m_host.EnableRunControls(true);
    }
    // With no run begun there is nothing to resume: the next Start is a fresh one.
    if (m_bStarted) m_bPaused = true;
}
