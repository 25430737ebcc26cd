// Window timers on absolute deadlines. The system's SetTimer raises periods
// below 10 ms to 10 ms and rounds to its tick, so the deadlines are kept here
// and a waitable timer (high resolution where the system has one) wakes the
// framework's modal loop, which delivers WM_TIMER through pre-translation
// like a real timer message. Inside the system's own loops (message boxes,
// file dialogs, menus, moving a window) a system timer serves the deadlines.
#include <algorithm>
#include <chrono>

#include "framework_rules.h"
#include "win32_internal.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace w32 {
namespace {

constexpr std::int64_t kNanosPerMs = 1000000;

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void EnsureTimerEvent() {
    Backend& s = State();
    if (s.timerEventTried) return;
    s.timerEventTried = true;
    s.timerEvent = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                          TIMER_ALL_ACCESS);
    if (s.timerEvent != nullptr) return;
    s.timerEvent = CreateWaitableTimerW(nullptr, FALSE, nullptr);
    s.plainTimerEvent = s.timerEvent != nullptr;
}

// A plain waitable timer is as fine as the system's timer period.
void UpdateTimerPeriod() {
    Backend& s = State();
    const bool wanted = s.plainTimerEvent && !s.timers.empty();
    if (wanted == s.timerPeriodRaised) return;
    if (wanted) {
        timeBeginPeriod(1);
    } else {
        timeEndPeriod(1);
    }
    s.timerPeriodRaised = wanted;
}

void Arm() {
    Backend& s = State();
    if (s.timerEvent == nullptr) return;
    if (s.timers.empty()) {
        s.armedDeadline = kNoDeadline;
        CancelWaitableTimer(s.timerEvent);
        return;
    }
    std::int64_t earliest = s.timers.front().deadline;
    for (const Timer& t : s.timers) earliest = std::min(earliest, t.deadline);
    s.armedDeadline = earliest;
    // Relative, in 100 ns units, rounded up: never early.
    const std::int64_t wait = std::max<std::int64_t>(1, (earliest - Now() + 99) / 100);
    LARGE_INTEGER due;
    due.QuadPart = -wait;
    SetWaitableTimer(s.timerEvent, &due, 0, nullptr, nullptr, FALSE);
}

void CALLBACK PumpProcedure(HWND, UINT, UINT_PTR, DWORD) {
    ServeDueTimers();
}

// The system timer runs while ours cannot wake the framework's loop.
void UpdatePump() {
    Backend& s = State();
    const bool wanted = !s.timers.empty() && (s.systemLoopDepth > 0 || s.timerEvent == nullptr);
    if (wanted && s.pumpTimer == 0) {
        s.pumpTimer = ::SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &PumpProcedure);
    } else if (!wanted && s.pumpTimer != 0) {
        ::KillTimer(nullptr, s.pumpTimer);
        s.pumpTimer = 0;
    }
}

void TimersChanged() {
    Arm();
    UpdatePump();
    UpdateTimerPeriod();
}

std::vector<Timer>::iterator FindTimer(HWND hwnd, UINT_PTR id) {
    auto& timers = State().timers;
    return std::find_if(timers.begin(), timers.end(),
                        [hwnd, id](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
}

void DeliverTick(HWND hwnd, UINT_PTR id) {
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = WM_TIMER;
    msg.wParam = id;
    // The time and pointer position of the thread's last retrieved message,
    // which the thread keeps: asking the clock and the cursor afresh would
    // cost a trip to the system on every tick.
    msg.time = static_cast<DWORD>(GetMessageTime());
    const DWORD pos = GetMessagePos();
    msg.pt.x = static_cast<short>(LOWORD(pos));
    msg.pt.y = static_cast<short>(HIWORD(pos));
    if (!PreTranslate(msg)) DispatchMessageW(&msg);
}

}  // namespace

void ServeDueTimers() {
    Backend& s = State();
    // Each due timer ticks once per call, so the loop gets back to the queue
    // even when a handler takes longer than its period.
    std::vector<std::pair<HWND, UINT_PTR>> due;
    const std::int64_t now = Now();
    for (Timer& t : s.timers) {
        if (t.deadline > now) continue;
        t.deadline = NextTimerDeadline(t.deadline, t.periodMs * kNanosPerMs, now, kTimerCatchUpNs);
        due.emplace_back(t.hwnd, t.id);
    }
    Arm();  // before any tick: a handler may run a loop of its own
    for (const auto& [hwnd, id] : due) {
        if (FindTimer(hwnd, id) != s.timers.end()) DeliverTick(hwnd, id);
    }
}

void ServeTimersIfDue() {
    const Backend& s = State();
    if (s.timerEvent != nullptr && Now() >= s.armedDeadline) ServeDueTimers();
}

void KillTimersOf(HWND hwnd) {
    auto& timers = State().timers;
    const auto end = std::remove_if(timers.begin(), timers.end(),
                                    [hwnd](const Timer& t) { return t.hwnd == hwnd; });
    if (end == timers.end()) return;
    timers.erase(end, timers.end());
    TimersChanged();
}

void EnterSystemLoop() {
    ++State().systemLoopDepth;
    UpdatePump();
}

void LeaveSystemLoop() {
    Backend& s = State();
    if (s.systemLoopDepth > 0) --s.systemLoopDepth;
    UpdatePump();
}

}  // namespace w32

using namespace w32;

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC) {
    if (m_hWnd == nullptr || !::IsWindow(m_hWnd)) return 0;
    EnsureTimerEvent();
    const unsigned period = ClampTimerPeriod(nElapse);
    const std::int64_t deadline = Now() + period * kNanosPerMs;
    auto it = FindTimer(m_hWnd, nIDEvent);
    if (it == State().timers.end()) {
        State().timers.push_back(Timer{m_hWnd, nIDEvent, period, deadline});
    } else {
        it->periodMs = period;
        it->deadline = deadline;
    }
    TimersChanged();
    return nIDEvent;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
    auto it = FindTimer(m_hWnd, nIDEvent);
    if (it == State().timers.end()) return FALSE;
    State().timers.erase(it);
    TimersChanged();
    return TRUE;
}
