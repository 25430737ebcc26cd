// What the layers below the windows take from the event loop: descriptors watched for
// reading (the loop polls them, and waits on them when nothing else is due), requests to
// end the program (a signal written into a watched pipe), and the framework's X events,
// of which there are none: the headless framework has no X connection.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "end_request.h"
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

// End requests: the signal handler only writes the signal's number into a pipe that the
// loop watches (async-signal-safe), and the request is served there.
namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile sig_atomic_t s_writeEnd = -1;

void OnEndSignal(int number) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    if (s_writeEnd >= 0) (void)!write(s_writeEnd, &byte, 1);
    errno = saved;
}

}  // namespace

struct CEndRequestWatch::State {
    int fds[2] = {-1, -1};
    std::function<void(int)> onRequest;
    std::unique_ptr<framework::FdWatch> watch;
    struct sigaction previous[sizeof kEndSignals / sizeof kEndSignals[0]] = {};
};

CEndRequestWatch::CEndRequestWatch(std::function<void(int exitCode)> onRequest)
    : m_state(std::make_unique<State>()) {
    State& state = *m_state;
    state.onRequest = std::move(onRequest);
    if (pipe2(state.fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    s_writeEnd = state.fds[1];
    state.watch = framework::WatchReadable(state.fds[0], [&state] {
        unsigned char number = 0;
        while (read(state.fds[0], &number, 1) == 1) {
            if (state.onRequest) state.onRequest(128 + number);
        }
    });
    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < sizeof kEndSignals / sizeof kEndSignals[0]; ++i)
        sigaction(kEndSignals[i], &action, &state.previous[i]);
}

CEndRequestWatch::~CEndRequestWatch() {
    State& state = *m_state;
    if (state.fds[0] < 0) return;
    for (std::size_t i = 0; i < sizeof kEndSignals / sizeof kEndSignals[0]; ++i)
        sigaction(kEndSignals[i], &state.previous[i], nullptr);
    s_writeEnd = -1;
    state.watch.reset();
    close(state.fds[0]);
    close(state.fds[1]);
}
