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

struct TimerEntry {
    WindowHandle* window;
    UINT_PTR id;
    unsigned periodMs;
    Clock::time_point deadline;
    QTimer* timer = nullptr;  // owned: released with deleteLater in Stop
};

struct TimerRegistry {
    std::vector<std::unique_ptr<TimerEntry>> entries;
    bool manual = false;
};

TimerRegistry& Timers() {
    static TimerRegistry registry;
    return registry;
}

void Stop(TimerEntry& entry) {
    if (entry.timer != nullptr) {
        entry.timer->stop();
        entry.timer->deleteLater();  // may be the timer whose tick is running now
        entry.timer = nullptr;
    }
}

TimerEntry* Find(const WindowHandle* h, UINT_PTR id) {
    for (auto& e : Timers().entries) {
        if (e->window == h && e->id == id) return e.get();
    }
    return nullptr;
}

bool Exists(const TimerEntry* entry) {
    for (auto& e : Timers().entries) {
        if (e.get() == entry) return true;
    }
    return false;
}

void Arm(TimerEntry& entry) {
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(entry.deadline - Clock::now());
    entry.timer->start(static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, wait.count())));
}

void Tick(TimerEntry* entry) {
    if (!Exists(entry)) return;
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

void KillTimersOf(WindowHandle* h) {
    auto& entries = Timers().entries;
    for (auto& e : entries) {
        if (e->window == h) Stop(*e);
    }
    entries.erase(
        std::remove_if(entries.begin(), entries.end(),
                       [h](const std::unique_ptr<TimerEntry>& e) { return e->window == h; }),
        entries.end());
}

void SetManualTimers(bool manual) {
    Timers().manual = manual;
}

bool FireTimer(WindowHandle* h, UINT_PTR id) {
    TimerEntry* entry = Find(h, id);
    if (entry == nullptr) return false;
    DeliverQueued(h, WM_TIMER, id, 0, {});
    return true;
}

std::optional<unsigned> TimerPeriod(const WindowHandle* h, UINT_PTR id) {
    const TimerEntry* entry = Find(h, id);
    if (entry == nullptr) return std::nullopt;
    return entry->periodMs;
}

void KillAllTimers() {
    for (auto& e : Timers().entries) Stop(*e);
    Timers().entries.clear();
}

}  // namespace qtb

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC) {
    if (!IsLive(m_hWnd)) return 0;
    TimerEntry* entry = Find(m_hWnd, nIDEvent);
    if (entry == nullptr) {
        Timers().entries.push_back(
            std::make_unique<TimerEntry>(TimerEntry{m_hWnd, nIDEvent, 0, {}}));
        entry = Timers().entries.back().get();
    } else {
        Stop(*entry);
    }
    entry->periodMs = ClampTimerPeriod(nElapse);
    entry->deadline = Clock::now() + std::chrono::milliseconds(entry->periodMs);
    if (!Timers().manual) {
        entry->timer = new QTimer();
        entry->timer->setSingleShot(true);
        entry->timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(entry->timer, &QTimer::timeout, [entry] { Tick(entry); });
        Arm(*entry);
    }
    return nIDEvent;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
    auto& entries = Timers().entries;
    auto it = std::find_if(entries.begin(), entries.end(),
                           [this, nIDEvent](const std::unique_ptr<TimerEntry>& e) {
                               return e->window == m_hWnd && e->id == nIDEvent;
                           });
    if (it == entries.end()) return FALSE;
    Stop(**it);
    entries.erase(it);
    return TRUE;
}
