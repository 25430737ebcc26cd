// For tests that open a named pipe nobody writes to: should the code under
// test wait in open() for a writer, this comes as the writer after a
// deadline, so the fault shows as a failure and not as a hung test.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class PipeRescue {
public:
    explicit PipeRescue(std::string fifo, std::chrono::seconds deadline = std::chrono::seconds(10))
        : m_thread([this, fifo = std::move(fifo), deadline] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (m_cv.wait_for(lock, deadline, [this] { return m_done; })) return;
              m_rescued = true;
              const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
              if (fd >= 0) ::close(fd);
          }) {}
    ~PipeRescue() { Finish(); }

    // Ends the watch; true when the code had to be let go.
    bool Finish() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_cv.notify_all();
        if (m_thread.joinable()) m_thread.join();
        return m_rescued;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    bool m_rescued = false;
    std::thread m_thread;  // last: it starts once the rest is made
};
