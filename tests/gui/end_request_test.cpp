// Requests to end the program (SIGTERM, SIGINT, SIGHUP) reach it from the event loop, with the
// exit code they call for, never inside the signal handler; without a watch the system's
// default action is back.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <vector>

#include "end_request.h"

namespace {

bool PumpUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

TEST(EndRequests, ReachTheEventLoopWithTheirExitCodes) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        std::vector<int> codes;
        {
            CEndRequestWatch watch([&codes](int exitCode) { codes.push_back(exitCode); });
            ASSERT_EQ(raise(signal), 0);
            EXPECT_TRUE(codes.empty()) << "served inside the signal handler";
            EXPECT_TRUE(PumpUntil([&] { return !codes.empty(); }));
            EXPECT_EQ(codes, std::vector<int>{128 + signal});
        }
        struct sigaction now = {};
        ASSERT_EQ(sigaction(signal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
