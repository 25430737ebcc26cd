// The event loop as the X11 keys use it: a watched descriptor calls back from the loop while it
// can be read and never once its watch is gone, even when the watch ends inside its own
// callback; posted tasks run from the loop, in order, after the code that posted them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "event_loop.h"

namespace {

using Clock = std::chrono::steady_clock;

// Serves the loop until `done` or for `limit`; whether `done` came.
bool ServeUntil(const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() >= deadline) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

// Serves the loop for a while whatever happens: for checks that something does not come.
void ServeFor(std::chrono::milliseconds span) {
    ServeUntil([] { return false; }, span);
}

class Pipe {
public:
    Pipe() { EXPECT_EQ(pipe2(m_fds, O_CLOEXEC | O_NONBLOCK), 0); }
    ~Pipe() {
        close(m_fds[0]);
        close(m_fds[1]);
    }
    int ReadEnd() const { return m_fds[0]; }
    void Put() { ASSERT_EQ(write(m_fds[1], "x", 1), 1); }
    void TakeAll() {
        char buffer[64];
        while (read(m_fds[0], buffer, sizeof buffer) > 0) {
        }
    }

private:
    int m_fds[2] = {-1, -1};
};

TEST(EventLoopWatch, CallsBackFromTheLoopWhileReadableAndNeverOnceDestroyed) {
    Pipe pipe;
    int calls = 0;
    auto watch = framework::WatchReadable(pipe.ReadEnd(), [&] {
        ++calls;
        pipe.TakeAll();
    });
    ASSERT_NE(watch, nullptr);
    pipe.Put();
    EXPECT_EQ(calls, 0) << "called back outside the event loop";
    ASSERT_TRUE(ServeUntil([&] { return calls == 1; }));
    pipe.Put();
    ASSERT_TRUE(ServeUntil([&] { return calls == 2; }));

    watch.reset();
    pipe.Put();
    ServeFor(std::chrono::milliseconds(200));
    EXPECT_EQ(calls, 2);
}

TEST(EventLoopWatch, MayEndInsideItsOwnCallback) {
    Pipe pipe;
    int calls = 0;
    std::unique_ptr<framework::FdWatch> watch;
    watch = framework::WatchReadable(pipe.ReadEnd(), [&] {
        ++calls;
        watch.reset();  // the data stays unread: a live watch would call again
    });
    ASSERT_NE(watch, nullptr);
    pipe.Put();
    ASSERT_TRUE(ServeUntil([&] { return calls == 1; }));
    ServeFor(std::chrono::milliseconds(200));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(watch, nullptr);
}

TEST(EventLoopTasks, RunFromTheLoopInOrderAfterThePoster) {
    std::vector<int> ran;
    framework::PostTask([&] {
        ran.push_back(1);
        framework::PostTask([&] { ran.push_back(3); });
        ran.push_back(2);
    });
    framework::PostTask([&] { ran.push_back(4); });
    EXPECT_TRUE(ran.empty()) << "a task ran inside PostTask";
    ASSERT_TRUE(ServeUntil([&] { return ran.size() == 4; }));
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 4, 3}));
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
