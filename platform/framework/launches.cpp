/*
 * Asks each followed launch for its result every 10 ms from the event loop. The polls share a
 * counter with the owner but hold it weakly, so a poll that finds the owner gone gives up without
 * calling back.
 */
#include "launches.h"

#include "backend.h"

namespace {

// Often enough that an answer seems immediate, rarely enough to cost nothing.
constexpr unsigned kPollPeriodMs = 10;

}  // namespace

CPendingLaunches::CPendingLaunches() : m_state(std::make_shared<State>()) {}

CPendingLaunches::~CPendingLaunches() = default;

void CPendingLaunches::Follow(std::unique_ptr<PendingLaunch> launch,
                              std::function<void(int result)> done) {
    ++m_state->following;
    std::shared_ptr<PendingLaunch> followed = std::move(launch);
    backend::PollFromEventLoop(
        kPollPeriodMs, [state = std::weak_ptr<State>(m_state), followed, done = std::move(done)] {
            const std::shared_ptr<State> owner = state.lock();
            if (!owner) return false;
            const std::optional<int> result = followed->Poll();
            if (!result) return true;
            // Counted down before the callback, so `done` sees Following() without this launch and
            // may call Follow again.
            --owner->following;
            done(*result);
            return false;
        });
}

std::size_t CPendingLaunches::Following() const {
    return m_state->following;
}
