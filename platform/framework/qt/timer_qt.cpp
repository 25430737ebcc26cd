// The timers' wake-up on Qt: one timerfd on CLOCK_MONOTONIC (the clock of
// std::chrono::steady_clock), armed with TFD_TIMER_ABSTIME for the table's
// earliest deadline and watched by the event loop; nested modal loops run
// the same loop, so they keep the timers served.
#include <sys/timerfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cstdint>
#include <ctime>

#include "backend.h"
#include "qt_internal.h"
#include "timers.h"

using namespace qtb;

namespace {

void OnWake() {
    std::uint64_t expirations = 0;
    if (::read(Backend().wakeFd, &expirations, sizeof expirations) != sizeof expirations) return;
    framework::ServeDueTimers();
}

bool EnsureWake() {
    BackendState& b = Backend();
    if (b.wakeFd >= 0) return true;
    b.wakeFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (b.wakeFd < 0) return false;
    b.wakeNotifier = new QSocketNotifier(b.wakeFd, QSocketNotifier::Read);
    QObject::connect(b.wakeNotifier, &QSocketNotifier::activated, b.wakeNotifier, &OnWake);
    return true;
}

}  // namespace

namespace qtb {

void CloseTimerWake() {
    BackendState& b = Backend();
    delete b.wakeNotifier;
    b.wakeNotifier = nullptr;
    if (b.wakeFd >= 0) ::close(b.wakeFd);
    b.wakeFd = -1;
}

}  // namespace qtb

namespace backend {

bool WakeAt(std::optional<std::int64_t> deadlineNs) {
    if (!deadlineNs) {
        if (Backend().wakeFd < 0) return true;
        const itimerspec never{};
        timerfd_settime(Backend().wakeFd, TFD_TIMER_ABSTIME, &never, nullptr);
        return true;
    }
    if (!EnsureWake()) return false;  // out of file descriptors
    // A deadline already past still wakes, at once: 0 would disarm.
    const std::int64_t at = *deadlineNs > 0 ? *deadlineNs : 1;
    itimerspec when{};
    when.it_value.tv_sec = static_cast<time_t>(at / 1000000000);
    when.it_value.tv_nsec = static_cast<long>(at % 1000000000);
    return timerfd_settime(Backend().wakeFd, TFD_TIMER_ABSTIME, &when, nullptr) == 0;
}

}  // namespace backend
