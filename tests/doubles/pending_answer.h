// Waiting for work under way (shell.h's Pending) as a window's event loop does: its answer is
// polled until it comes or the time is up.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "shell.h"

// Polls `condition` until it holds (true) or the time is up (false).
inline bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The answer; nullopt when it has not come in time, or when there is no work.
template <typename Result>
std::optional<Result> AwaitAnswer(const std::unique_ptr<Pending<Result>>& pending,
                                  std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    std::optional<Result> answer;
    if (pending) WaitUntil([&] { return (answer = pending->Poll()).has_value(); }, timeout);
    return answer;
}
