// The task queue: work run from the event loop once the event being handled
// is done, in the order it was posted. Each task has its own wake-up of the
// backend, so tasks keep their place among the other posted events.
#include <deque>
#include <functional>
#include <utility>

#include "backend.h"
#include "framework_events.h"

namespace {

std::deque<std::function<void()>>& Tasks() {
    static std::deque<std::function<void()>> tasks;
    return tasks;
}

}  // namespace

namespace framework {

void RunPostedTask() {
    auto& tasks = Tasks();
    if (tasks.empty()) return;
    std::function<void()> task = std::move(tasks.front());
    tasks.pop_front();
    task();
}

}  // namespace framework

namespace backend {

void PostTask(std::function<void()> task) {
    Tasks().push_back(std::move(task));
    // Without an event loop to come back to, now is as late as it gets.
    if (!WakeForTask()) framework::RunPostedTask();
}

}  // namespace backend
