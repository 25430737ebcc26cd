// End requests on POSIX, over any backend's event loop: the signal handler only writes the
// signal's number into a pipe whose reading end the loop watches (async-signal-safe), and the
// request is served there.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "end_request.h"
#include "event_loop.h"

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr std::size_t kEndSignalCount = sizeof kEndSignals / sizeof kEndSignals[0];

// The pipe's writing end, for the handler; -1 without a watch.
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
    struct sigaction previous[kEndSignalCount] = {};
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
    for (std::size_t i = 0; i < kEndSignalCount; ++i)
        sigaction(kEndSignals[i], &action, &state.previous[i]);
}

CEndRequestWatch::~CEndRequestWatch() {
    State& state = *m_state;
    if (state.fds[0] < 0) return;
    for (std::size_t i = 0; i < kEndSignalCount; ++i)
        sigaction(kEndSignals[i], &state.previous[i], nullptr);
    s_writeEnd = -1;
    state.watch.reset();
    close(state.fds[0]);
    close(state.fds[1]);
}
