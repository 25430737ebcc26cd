// Requests to end the program reach it from the event loop, on the window's thread, with the
// exit code they call for, never inside the code that delivered them; once the watch is gone,
// the system's default action is back. On POSIX the requests are the signals SIGTERM, SIGINT
// and SIGHUP; on Windows the session ending, which the system tells every top-level window
// from a thread of its own.
#include "end_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <atomic>
#include <thread>
#else
#include <signal.h>

#include <QCoreApplication>
#endif

namespace {

#ifdef _WIN32

// The window's thread serves what reaches it: posted messages, and messages sent from other
// threads (delivered only while it takes messages).
void ServeEvents() {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM windows) {
    reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
    return TRUE;
}

std::vector<HWND> TopLevelWindowsOf(DWORD thread) {
    std::vector<HWND> windows;
    EnumThreadWindows(thread, &CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

#else

void ServeEvents() {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

struct Request {
    const char* name;
    int signal;
    int exitCode;
};
const Request kRequests[] = {{"SIGTERM", SIGTERM, 128 + SIGTERM},
                             {"SIGINT", SIGINT, 128 + SIGINT},
                             {"SIGHUP", SIGHUP, 128 + SIGHUP}};

#endif

bool PumpUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        ServeEvents();
    }
    return true;
}

}  // namespace

#ifdef _WIN32

// Each request is delivered from a thread that is not the window's, and waits there for the
// window's answer, as the system's session manager does.
class SessionEnd {
public:
    SessionEnd() : m_windowThread(GetCurrentThreadId()) {}

    // Starts telling the program's windows; the answers come as the loop serves them.
    void Begin() {
        const std::vector<HWND> windows = TopLevelWindowsOf(m_windowThread);
        m_told = false;
        m_sender = std::thread([this, windows] {
            for (HWND window : windows) {
                DWORD_PTR answer = 0;
                SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 10000, &answer);
                SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 10000, &answer);
            }
            m_told = true;
        });
    }
    // Serves the loop until every window has been told.
    bool Finish() {
        const bool told = PumpUntil([this] { return m_told.load(); });
        if (m_sender.joinable()) m_sender.join();
        return told;
    }

private:
    DWORD m_windowThread;
    std::atomic<bool> m_told{false};
    std::thread m_sender;
};

TEST(EndRequests, ReachTheEventLoopWithTheirExitCodes) {
    std::vector<int> codes;
    std::vector<DWORD> threads;
    const std::size_t windowsBefore = TopLevelWindowsOf(GetCurrentThreadId()).size();
    SessionEnd end;
    {
        CEndRequestWatch watch([&](int exitCode) {
            codes.push_back(exitCode);
            threads.push_back(GetCurrentThreadId());
        });
        end.Begin();
        EXPECT_TRUE(codes.empty()) << "served before the loop ran";
        EXPECT_TRUE(PumpUntil([&] { return !codes.empty(); }));
        EXPECT_TRUE(end.Finish());
        EXPECT_EQ(codes, std::vector<int>{0});
        EXPECT_EQ(threads, std::vector<DWORD>{GetCurrentThreadId()})
            << "not on the window's thread";
    }
    // Without the watch nothing of it is left to hear the session's end.
    EXPECT_EQ(TopLevelWindowsOf(GetCurrentThreadId()).size(), windowsBefore);
    end.Begin();
    EXPECT_TRUE(end.Finish());
    EXPECT_EQ(codes, std::vector<int>{0});
}

#else

TEST(EndRequests, ReachTheEventLoopWithTheirExitCodes) {
    for (const Request& request : kRequests) {
        SCOPED_TRACE(request.name);
        std::vector<int> codes;
        {
            CEndRequestWatch watch([&codes](int exitCode) { codes.push_back(exitCode); });
            ASSERT_EQ(raise(request.signal), 0);
            EXPECT_TRUE(codes.empty()) << "served inside the signal handler";
            EXPECT_TRUE(PumpUntil([&] { return !codes.empty(); }));
            EXPECT_EQ(codes, std::vector<int>{request.exitCode});
        }
        struct sigaction now = {};
        ASSERT_EQ(sigaction(request.signal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL);
    }
}

#endif

int main(int argc, char** argv) {
#ifndef _WIN32
    QCoreApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
