// The timers' wake-up on Win32. The system's SetTimer raises periods below
// 10 ms to 10 ms and rounds to its tick, so the table keeps the deadlines
// and a waitable timer (high resolution where the system has one) wakes the
// framework's modal loop at the earliest. Inside the system's own loops
// (message boxes, file dialogs, menus, moving a window) a system timer
// serves the deadlines.
#include <algorithm>
#include <chrono>
#include <limits>

#include "backend.h"
#include "timers.h"
#include "win32_internal.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace w32 {
namespace {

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

bool Waiting() {
    return State().armedDeadline != kNoDeadline;
}

// A plain waitable timer is as fine as the system's timer period.
void UpdateTimerPeriod() {
    Backend& s = State();
    const bool wanted = s.plainTimerEvent && Waiting();
    if (wanted == s.timerPeriodRaised) return;
    if (wanted) {
        timeBeginPeriod(1);
    } else {
        timeEndPeriod(1);
    }
    s.timerPeriodRaised = wanted;
}

constexpr std::int64_t kNsPerMs = 1000000;

// A deadline a whole number of milliseconds after the one armed before it (the next tick of
// a run) is armed as a repeating timer with that period: the system sets each expiry one
// period after the one before, not after the wake-up, so the deadlines that follow are
// already armed and cost no call. Any other deadline, or one already due, replaces it.
void Arm(std::int64_t previous) {
    Backend& s = State();
    if (s.timerEvent == nullptr) return;
    if (!Waiting()) {
        CancelWaitableTimer(s.timerEvent);
        s.repeatNs = 0;
        return;
    }
    const std::int64_t deadline = s.armedDeadline;
    const std::int64_t now = Now();
    if (s.repeatNs > 0 && deadline > now &&
        (deadline == s.repeatDeadline || deadline == s.repeatDeadline + s.repeatNs)) {
        s.repeatDeadline = deadline;  // the repeating timer expires there (or just after)
        return;
    }
    const std::int64_t step = previous != kNoDeadline ? deadline - previous : 0;
    const bool repeat = deadline > now && step > 0 && step % kNsPerMs == 0 &&
                        step / kNsPerMs <= std::numeric_limits<LONG>::max();
    // Relative, in 100 ns units, rounded up: never early.
    const std::int64_t wait = std::max<std::int64_t>(1, (deadline - now + 99) / 100);
    LARGE_INTEGER due;
    due.QuadPart = -wait;
    const LONG periodMs = repeat ? static_cast<LONG>(step / kNsPerMs) : 0;
    if (SetWaitableTimer(s.timerEvent, &due, periodMs, nullptr, nullptr, FALSE)) {
        s.repeatNs = repeat ? step : 0;
        s.repeatDeadline = deadline;
    } else {
        s.repeatNs = 0;
    }
}

void CALLBACK PumpProcedure(HWND, UINT, UINT_PTR, DWORD) {
    ServeTimersIfDue();
}

// The system timer runs while ours cannot wake the framework's loop.
void UpdatePump() {
    Backend& s = State();
    const bool wanted = Waiting() && (s.systemLoopDepth > 0 || s.timerEvent == nullptr);
    if (wanted && s.pumpTimer == 0) {
        s.pumpTimer = ::SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &PumpProcedure);
    } else if (!wanted && s.pumpTimer != 0) {
        ::KillTimer(nullptr, s.pumpTimer);
        s.pumpTimer = 0;
    }
}

}  // namespace

bool TimerDueWithin(std::int64_t ns) {
    const Backend& s = State();
    return s.timerEvent != nullptr && Waiting() && s.armedDeadline - Now() <= ns;
}

void ServeTimersIfDue() {
    if (Waiting() && Now() >= State().armedDeadline) framework::ServeDueTimers();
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

namespace backend {

bool WakeAt(std::optional<std::int64_t> deadlineNs) {
    w32::Backend& s = w32::State();
    if (deadlineNs) w32::EnsureTimerEvent();
    const std::int64_t previous = s.armedDeadline;
    s.armedDeadline = deadlineNs ? *deadlineNs : w32::kNoDeadline;
    w32::Arm(previous);
    w32::UpdatePump();
    w32::UpdateTimerPeriod();
    return true;
}

}  // namespace backend
