// The timer table. A period is counted from the previous deadline, not from
// when the tick was handled, so a run does not drift; a tick a little late
// catches up on the deadlines it missed, and one far behind skips them
// instead of bursting (NextTimerDeadline). The backend is woken for the
// earliest deadline only.
#include "timers.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "backend.h"
#include "framework_rules.h"
#include "wnd.h"

namespace {

constexpr std::int64_t kNsPerMs = 1000000;

struct Timer {
    HWND window;  // null for a poll
    UINT_PTR id;
    unsigned periodMs;
    std::int64_t deadline;  // of the next tick
    bool wakes;             // started on the real clock and not manual: the backend wakes for it
    std::function<bool()> poll;  // polls are on the real clock, whatever tests do with timers
};

struct Table {
    std::vector<Timer> timers;
    bool manual = false;
    std::optional<std::int64_t> clock;
    UINT_PTR lastPollId = 0;
    std::optional<std::int64_t> asked;  // the deadline the backend was last asked to wake at
};

Table& State() {
    static Table table;
    return table;
}

std::int64_t RealNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::vector<Timer>::iterator Find(HWND hwnd, UINT_PTR id) {
    auto& timers = State().timers;
    return std::find_if(timers.begin(), timers.end(),
                        [hwnd, id](const Timer& t) { return t.window == hwnd && t.id == id; });
}

std::optional<std::int64_t> EarliestWakingDeadline() {
    std::optional<std::int64_t> earliest;
    for (const Timer& t : State().timers) {
        if (t.wakes && (!earliest || t.deadline < *earliest)) earliest = t.deadline;
    }
    return earliest;
}

// Asks the backend for the next wake-up; false when it cannot wake us.
bool Rearm() {
    Table& s = State();
    const std::optional<std::int64_t> next = EarliestWakingDeadline();
    if (next == s.asked) return true;
    s.asked = next;
    if (backend::WakeAt(next)) return true;
    s.asked.reset();
    return false;
}

bool Start(HWND window, UINT_PTR id, unsigned periodMs, std::function<bool()> poll) {
    Table& s = State();
    const unsigned period = ClampTimerPeriod(periodMs);
    const bool isPoll = window == nullptr;
    Timer timer{
        window,
        id,
        period,
        (isPoll ? RealNow() : framework::TimerNow()) + static_cast<std::int64_t>(period) * kNsPerMs,
        isPoll || (!s.manual && !s.clock),
        std::move(poll)};
    auto it = Find(window, id);
    if (it == s.timers.end()) {
        s.timers.push_back(std::move(timer));
    } else {
        *it = std::move(timer);
    }
    if (Rearm()) return true;
    s.timers.erase(Find(window, id));  // no wake-up to be had: no timer, as SetTimer failing
    Rearm();
    return false;
}

// A poll runs out of the table, so that a poll that opens a modal loop is
// not called inside it; it goes back with a fresh period when it asks to.
void RunPoll(UINT_PTR id) {
    auto it = Find(nullptr, id);
    if (it == State().timers.end()) return;
    Timer timer = std::move(*it);
    State().timers.erase(it);
    Rearm();
    if (!timer.poll()) return;
    const unsigned period = timer.periodMs;
    Start(nullptr, id, period, std::move(timer.poll));
}

void Tick(HWND hwnd, UINT_PTR id) {
    if (hwnd == nullptr) {
        RunPoll(id);
    } else {
        backend::DeliverQueued(hwnd, WM_TIMER, id, 0);
    }
}

// Each timer in `due` ticks once; a tick's handler may kill or start timers,
// so each is looked up again.
void TickEach(const std::vector<std::pair<HWND, UINT_PTR>>& due) {
    for (const auto& [hwnd, id] : due) {
        if (Find(hwnd, id) != State().timers.end()) Tick(hwnd, id);
    }
}

}  // namespace

namespace framework {

std::int64_t TimerNow() {
    if (const auto& set = State().clock) return *set;
    return RealNow();
}

void ServeDueTimers() {
    // The backend may wake a little early, or for a deadline since moved.
    std::vector<std::pair<HWND, UINT_PTR>> due;
    const std::int64_t timerNow = TimerNow();
    const std::int64_t realNow = RealNow();
    for (Timer& t : State().timers) {
        const std::int64_t now = t.window == nullptr ? realNow : timerNow;
        if (!t.wakes || t.deadline > now) continue;
        t.deadline = NextTimerDeadline(t.deadline, static_cast<std::int64_t>(t.periodMs) * kNsPerMs,
                                       now, kTimerCatchUpNs);
        due.emplace_back(t.window, t.id);
    }
    State().asked.reset();  // the wake-up that called us is spent
    Rearm();                // before any tick: a handler may run a loop of its own
    TickEach(due);
}

void KillTimersOf(HWND hwnd) {
    auto& timers = State().timers;
    const auto end = std::remove_if(timers.begin(), timers.end(), [hwnd](const Timer& t) {
        return hwnd != nullptr && t.window == hwnd;
    });
    if (end == timers.end()) return;
    timers.erase(end, timers.end());
    Rearm();
}

void KillAllTimers() {
    State().timers.clear();
    Rearm();
}

void SetManualTimers(bool manual) {
    State().manual = manual;
}

bool FireTimer(HWND hwnd, UINT_PTR id) {
    if (hwnd == nullptr || Find(hwnd, id) == State().timers.end()) return false;
    Tick(hwnd, id);
    return true;
}

std::optional<unsigned> TimerPeriod(HWND hwnd, UINT_PTR id) {
    const auto it = Find(hwnd, id);
    if (hwnd == nullptr || it == State().timers.end()) return std::nullopt;
    return it->periodMs;
}

std::optional<std::int64_t> TimerDeadline(HWND hwnd, UINT_PTR id) {
    const auto it = Find(hwnd, id);
    if (hwnd == nullptr || it == State().timers.end()) return std::nullopt;
    return it->deadline;
}

void SetTimerClock(std::optional<std::int64_t> nowNs) {
    Table& s = State();
    s.clock = nowNs;
    if (!nowNs || s.manual) return;
    std::vector<std::pair<HWND, UINT_PTR>> due;
    for (Timer& t : s.timers) {
        if (t.wakes || t.deadline > *nowNs) continue;
        t.deadline = NextTimerDeadline(t.deadline, static_cast<std::int64_t>(t.periodMs) * kNsPerMs,
                                       *nowNs, kTimerCatchUpNs);
        due.emplace_back(t.window, t.id);
    }
    TickEach(due);
}

}  // namespace framework

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC) {
    if (m_hWnd == nullptr || !IsWindow(m_hWnd)) return 0;
    return Start(m_hWnd, nIDEvent, nElapse, {}) ? nIDEvent : 0;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
    auto it = Find(m_hWnd, nIDEvent);
    if (m_hWnd == nullptr || it == State().timers.end()) return FALSE;
    State().timers.erase(it);
    Rearm();
    return TRUE;
}

namespace backend {

void PollFromEventLoop(unsigned periodMs, std::function<bool()> poll) {
    Start(nullptr, ++State().lastPollId, periodMs, std::move(poll));
}

}  // namespace backend
