// Requests from outside the program to end it: the signals SIGTERM, SIGINT and SIGHUP on
// POSIX systems (a session ending, Ctrl+C in a terminal, a closed terminal).
#pragma once

#include <functional>
#include <memory>

// While the watch lives, such a request no longer ends the process wherever it happens to be:
// `onRequest` runs from the event loop (a nested modal loop as well), never inside the signal
// handler, with the exit code the request calls for (128 + the signal's number), and ends the
// process itself. One watch at a time; once it is gone, the system's default action is back.
class CEndRequestWatch {
public:
    explicit CEndRequestWatch(std::function<void(int exitCode)> onRequest);
    ~CEndRequestWatch();
    CEndRequestWatch(const CEndRequestWatch&) = delete;
    CEndRequestWatch& operator=(const CEndRequestWatch&) = delete;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
