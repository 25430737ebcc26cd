// Window timers: absolute deadlines on the steady clock, re-armed single-shot
// precise Qt timers, so a period is counted from the previous deadline and a
// run does not drift. A tick more than a period late skips the missed
// deadlines instead of bursting.
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "framework_rules.h"
#include "qt_internal.h"

using namespace qtb;
using Clock = std::chrono::steady_clock;

namespace {

std::vector<std::unique_ptr<TimerEntry>>& Timers() {
    return Backend().timers;
}

void Stop(TimerEntry& entry) {
    if (entry.timer != nullptr) {
        entry.timer->stop();
        entry.timer->deleteLater();  // may be the timer whose tick is running now
        entry.timer = nullptr;
    }
}

TimerEntry* Find(HWND hwnd, UINT_PTR id) {
    for (auto& e : Timers()) {
        if (e->window == hwnd && e->id == id) return e.get();
    }
    return nullptr;
}

void Arm(TimerEntry& entry) {
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(entry.deadline - Clock::now());
    entry.timer->start(static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, wait.count())));
}

// A tick of `timer`, which may be stale: its timer is looked up by window and
// id, and must still be the one armed.
void Tick(HWND hwnd, UINT_PTR id, const QTimer* timer) {
    TimerEntry* entry = Find(hwnd, id);
    if (entry == nullptr || entry->timer != timer) return;
    const std::int64_t period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(entry->periodMs))
            .count();
    const std::int64_t next = NextTimerDeadline(entry->deadline.time_since_epoch().count(), period,
                                                Clock::now().time_since_epoch().count());
    entry->deadline = Clock::time_point(Clock::duration(next));
    Arm(*entry);
    DeliverQueued(entry->window, WM_TIMER, entry->id, 0, {});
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

void KillAllTimers() {
    for (auto& e : Timers()) Stop(*e);
    Timers().clear();
}

}  // namespace qtb

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC) {
    if (!IsLive(m_hWnd)) return 0;
    TimerEntry* entry = Find(m_hWnd, nIDEvent);
    if (entry == nullptr) {
        Timers().push_back(std::make_unique<TimerEntry>(TimerEntry{m_hWnd, nIDEvent, 0, {}}));
        entry = Timers().back().get();
    } else {
        Stop(*entry);
    }
    entry->periodMs = ClampTimerPeriod(nElapse);
    entry->deadline = Clock::now() + std::chrono::milliseconds(entry->periodMs);
    if (!Backend().manualTimers) {
        entry->timer = new QTimer();
        entry->timer->setSingleShot(true);
        entry->timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(
            entry->timer, &QTimer::timeout,
            [hwnd = m_hWnd, nIDEvent, timer = entry->timer] { Tick(hwnd, nIDEvent, timer); });
        Arm(*entry);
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
