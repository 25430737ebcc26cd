// Window timers: absolute deadlines on CLOCK_MONOTONIC, one timerfd per timer
// armed with TFD_TIMER_ABSTIME and watched by the event loop (nested modal
// loops run the same loop, so they keep the timers served). A period is
// counted from the previous deadline, not from when the tick was handled, so
// a run does not drift; a tick a little late catches up on the deadlines it
// missed, and one far behind skips them instead of bursting.
#include <sys/timerfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>

#include "framework_rules.h"
#include "qt_internal.h"

using namespace qtb;

namespace {

constexpr std::int64_t kNsPerMs = 1000000;

std::vector<std::unique_ptr<TimerEntry>>& Timers() {
    return Backend().timers;
}

std::int64_t Now() {
    if (const auto& set = Backend().timerClock) return *set;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void Stop(TimerEntry& entry) {
    if (entry.notifier != nullptr) {
        entry.notifier->setEnabled(false);
        entry.notifier->deleteLater();  // may be the notifier whose tick is running now
        entry.notifier = nullptr;
    }
    if (entry.fd >= 0) {
        ::close(entry.fd);
        entry.fd = -1;
    }
}

TimerEntry* Find(HWND hwnd, UINT_PTR id) {
    for (auto& e : Timers()) {
        if (e->window == hwnd && e->id == id) return e.get();
    }
    return nullptr;
}

void Arm(const TimerEntry& entry) {
    if (entry.fd < 0) return;
    itimerspec when{};
    when.it_value.tv_sec = static_cast<time_t>(entry.deadline / 1000000000);
    when.it_value.tv_nsec = static_cast<long>(entry.deadline % 1000000000);
    timerfd_settime(entry.fd, TFD_TIMER_ABSTIME, &when, nullptr);
}

// The timer is due at `now` (or woke early, which only re-arms): the next
// deadline on its grid, then the tick.
void Expire(TimerEntry& entry, std::int64_t now) {
    if (now < entry.deadline) {
        Arm(entry);
        return;
    }
    entry.deadline = NextTimerDeadline(
        entry.deadline, static_cast<std::int64_t>(entry.periodMs) * kNsPerMs, now, kTimerCatchUpNs);
    Arm(entry);
    DeliverQueued(entry.window, WM_TIMER, entry.id, 0, {});
}

// The fd of `notifier` is readable. The timer is looked up by window and id
// and must still be the one that notifier serves: a stale activation finds
// nothing.
void OnReadable(HWND hwnd, UINT_PTR id, const QSocketNotifier* notifier) {
    TimerEntry* entry = Find(hwnd, id);
    if (entry == nullptr || entry->notifier != notifier) return;
    std::uint64_t expirations = 0;
    if (::read(entry->fd, &expirations, sizeof expirations) != sizeof expirations) return;
    Expire(*entry, Now());
}

bool StartFd(TimerEntry& entry) {
    entry.fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (entry.fd < 0) return false;
    entry.notifier = new QSocketNotifier(entry.fd, QSocketNotifier::Read);
    QObject::connect(entry.notifier, &QSocketNotifier::activated, entry.notifier,
                     [hwnd = entry.window, id = entry.id, notifier = entry.notifier] {
                         OnReadable(hwnd, id, notifier);
                     });
    Arm(entry);
    return true;
}

}  // namespace

namespace qtb {

void KillTimersOf(HWND hwnd) {
    auto& entries = Timers();
    for (auto& e : entries) {
        if (e->window == hwnd) Stop(*e);
    }
    entries.erase(
        std::remove_if(entries.begin(), entries.end(),
                       [hwnd](const std::unique_ptr<TimerEntry>& e) { return e->window == hwnd; }),
        entries.end());
}

void SetManualTimers(bool manual) {
    Backend().manualTimers = manual;
}

bool FireTimer(HWND hwnd, UINT_PTR id) {
    if (Find(hwnd, id) == nullptr) return false;
    DeliverQueued(hwnd, WM_TIMER, id, 0, {});
    return true;
}

std::optional<unsigned> TimerPeriod(HWND hwnd, UINT_PTR id) {
    const TimerEntry* entry = Find(hwnd, id);
    if (entry == nullptr) return std::nullopt;
    return entry->periodMs;
}

std::optional<std::int64_t> TimerDeadline(HWND hwnd, UINT_PTR id) {
    const TimerEntry* entry = Find(hwnd, id);
    if (entry == nullptr) return std::nullopt;
    return entry->deadline;
}

void SetTimerClock(std::optional<std::int64_t> nowNs) {
    BackendState& b = Backend();
    b.timerClock = nowNs;
    if (!nowNs || b.manualTimers) return;
    // Each due timer ticks once, as after a late wake-up; a tick's handler may
    // kill or start timers, so each is looked up again.
    std::vector<std::pair<HWND, UINT_PTR>> due;
    for (const auto& e : Timers()) {
        if (e->deadline <= *nowNs) due.emplace_back(e->window, e->id);
    }
    for (const auto& [hwnd, id] : due) {
        if (TimerEntry* entry = Find(hwnd, id)) {
            if (entry->fd < 0) Expire(*entry, Now());
        }
    }
}

void KillAllTimers() {
    for (auto& e : Timers()) Stop(*e);
    Timers().clear();
}

}  // namespace qtb

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC) {
    if (!IsLive(m_hWnd)) return 0;
    TimerEntry* entry = Find(m_hWnd, nIDEvent);
    if (entry == nullptr) {
        Timers().push_back(std::make_unique<TimerEntry>());
        entry = Timers().back().get();
        entry->window = m_hWnd;
        entry->id = nIDEvent;
    } else {
        Stop(*entry);
    }
    entry->periodMs = ClampTimerPeriod(nElapse);
    entry->deadline = Now() + static_cast<std::int64_t>(entry->periodMs) * kNsPerMs;
    const BackendState& b = Backend();
    if (!b.manualTimers && !b.timerClock && !StartFd(*entry)) {
        // Out of file descriptors: no timer at all, as SetTimer failing.
        KillTimer(nIDEvent);
        return 0;
    }
    return nIDEvent;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
    auto& entries = Timers();
    auto it = std::find_if(entries.begin(), entries.end(),
                           [this, nIDEvent](const std::unique_ptr<TimerEntry>& e) {
                               return e->window == m_hWnd && e->id == nIDEvent;
                           });
    if (it == entries.end()) return FALSE;
    Stop(**it);
    entries.erase(it);
    return TRUE;
}
