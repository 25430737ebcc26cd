// The framework's one timer table: window timers (CWnd::SetTimer) and the
// event loop's polls, on absolute deadlines of the monotonic clock in
// nanoseconds, served over the backend's one wake-up (backend::WakeAt).
// Internal to the framework; the testing library reaches the hand-fired
// timers and the hand-set clock through it.
#pragma once

#include <cstdint>
#include <optional>

#include "wintypes.h"

namespace framework {

// The timers' clock: the monotonic clock (ns), or the one set by hand.
std::int64_t TimerNow();

// Ticks every timer that is due, once each, and wakes the backend again for
// the next deadline; the backend calls it when its wake-up comes.
void ServeDueTimers();
// Stops every timer of a window (it is being destroyed).
void KillTimersOf(HWND hwnd);
// Stops every timer and poll (the program's end).
void KillAllTimers();

// For tests. Timers started while manual, or while the clock is set by hand,
// wake nothing: FireTimer ticks them, SetTimerClock ticks those it makes due.
void SetManualTimers(bool manual);
// Delivers the timer's tick now, as a due one would; false when it is not set.
bool FireTimer(HWND hwnd, UINT_PTR id);
std::optional<unsigned> TimerPeriod(HWND hwnd, UINT_PTR id);
// The deadline of the timer's next tick (ns, TimerNow's clock).
std::optional<std::int64_t> TimerDeadline(HWND hwnd, UINT_PTR id);
// Sets the clock by hand (nullopt: the monotonic clock again). Unless the
// timers are manual, each timer started under the hand-set clock that is now
// due ticks once, as after a late wake-up.
void SetTimerClock(std::optional<std::int64_t> nowNs);

}  // namespace framework
