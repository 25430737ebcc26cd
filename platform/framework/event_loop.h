// The event loop as the layers below the windows use it: a task run once the current event
// is done, and a descriptor watched for readability. Each backend serves both from its own
// loop, so they run inside nested modal loops too.
#pragma once

#include <functional>
#include <memory>

namespace framework {

// Runs `task` from the event loop, once the event being handled is done.
void PostTask(std::function<void()> task);

// A descriptor being watched; destroying it ends the watch, after which its callback is
// never called again.
class FdWatch {
public:
    virtual ~FdWatch() = default;
    FdWatch() = default;
    FdWatch(const FdWatch&) = delete;
    FdWatch& operator=(const FdWatch&) = delete;
};

// Calls `onReadable` from the event loop whenever `fd` can be read, until the returned
// watch is destroyed. (POSIX backends only.)
std::unique_ptr<FdWatch> WatchReadable(int fd, std::function<void()> onReadable);

}  // namespace framework
