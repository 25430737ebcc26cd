// What the layers below the windows take from the event loop: descriptors watched for
// reading (the loop polls them, and waits on them when nothing else is due; requests to end
// the program come through one), and the framework's X events, of which there are none: the
// headless framework has no X connection.
#include <poll.h>

#include <algorithm>

#include "event_loop.h"
#include "headless_internal.h"
#include "x11_events.h"

namespace headless {

bool ServeWatches(int timeoutMs) {
    auto& watches = State().watches;
    if (watches.empty()) {
        if (timeoutMs > 0) poll(nullptr, 0, timeoutMs);
        return false;
    }
    std::vector<pollfd> fds;
    std::vector<std::shared_ptr<FdWatchEntry>> entries = watches;
    for (const auto& entry : entries) fds.push_back(pollfd{entry->fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), timeoutMs) <= 0) return false;
    bool ran = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        // A callback may end its own watch or another one.
        if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) && entries[i]->alive) {
            entries[i]->onReadable();
            ran = true;
        }
    }
    return ran;
}

}  // namespace headless

using namespace headless;

namespace framework {

namespace {

class HeadlessFdWatch final : public FdWatch {
public:
    explicit HeadlessFdWatch(std::shared_ptr<FdWatchEntry> entry) : m_entry(std::move(entry)) {}
    ~HeadlessFdWatch() override {
        m_entry->alive = false;
        auto& watches = State().watches;
        watches.erase(std::remove(watches.begin(), watches.end(), m_entry), watches.end());
    }

private:
    std::shared_ptr<FdWatchEntry> m_entry;
};

class NoEvents final : public X11EventTap {};

}  // namespace

std::unique_ptr<FdWatch> WatchReadable(int fd, std::function<void()> onReadable) {
    if (fd < 0) return nullptr;
    auto entry = std::make_shared<FdWatchEntry>(FdWatchEntry{fd, std::move(onReadable), true});
    State().watches.push_back(entry);
    return std::make_unique<HeadlessFdWatch>(std::move(entry));
}

std::unique_ptr<X11EventTap> DropKeyEvents(std::vector<unsigned>) {
    return std::make_unique<NoEvents>();
}

std::unique_ptr<X11EventTap> TakeClientMessages(
    unsigned long, std::function<void(std::uintptr_t, const ClientMessageData&)>) {
    return std::make_unique<NoEvents>();
}

}  // namespace framework
