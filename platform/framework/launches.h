// Launches (shell.h) followed from the event loop, so that a window never
// waits for a program it starts: the answer is taken when it has come.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "shell.h"

class CPendingLaunches {
public:
    CPendingLaunches();
    // Drops the launches whose answer has not come: their `done` never runs.
    ~CPendingLaunches();
    CPendingLaunches(const CPendingLaunches&) = delete;
    CPendingLaunches& operator=(const CPendingLaunches&) = delete;

    // Follows `launch` until its result is known, then runs `done` with it,
    // from the event loop; Follow itself returns at once. Several launches
    // can be followed at a time, each on its own.
    void Follow(std::unique_ptr<PendingLaunch> launch, std::function<void(int result)> done);
    // How many launches are followed whose `done` has not run yet.
    std::size_t Following() const;

private:
    struct State {
        std::size_t following = 0;
    };
    // The polls hold it weakly: once it has gone, nobody waits for their answers.
    std::shared_ptr<State> m_state;
};
