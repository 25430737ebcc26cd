// Opening documents and addresses with the desktop, and starting programs
// without a shell. Nothing here waits for a program: a start returns at once
// with its work under way (Pending), and the caller polls that from its event
// loop until the answer has come.
//
// Launch results follow the shell's convention: above 32 when the target was
// handed over, else a failure code with the shell's meaning (0 out of
// resources, 2 not found, 3 path not found, 5 access denied, 8 not enough
// memory, 11 bad program format, 26 sharing violation, 27 association
// incomplete or invalid, 31 no application associated).
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Work under way whose answer comes later. Poll takes in what has happened so
// far and returns at once: the answer once it is known (and the same answer
// on every later call), else nullopt. Destroying it stops following the work;
// a program it started goes on by itself.
template <typename Result>
class Pending {
public:
    virtual ~Pending() = default;
    virtual std::optional<Result> Poll() = 0;
};

// Work followed step by step: Follow() takes in what has happened and gives the
// answer once it has come; the first answer is kept and returned ever after.
template <typename Result>
class Followed : public Pending<Result> {
public:
    std::optional<Result> Poll() final {
        if (!m_result) m_result = Follow();
        return m_result;
    }

protected:
    virtual std::optional<Result> Follow() = 0;

private:
    std::optional<Result> m_result;
};

// Work whose answer was known when it began, e.g. a start refused at once.
template <typename Result>
class Known final : public Pending<Result> {
public:
    explicit Known(Result result) : m_result(std::move(result)) {}
    std::optional<Result> Poll() override { return m_result; }

private:
    Result m_result;
};

// A start or an opening; its answer is a launch result.
using PendingLaunch = Pending<int>;

inline std::unique_ptr<PendingLaunch> KnownLaunch(int result) {
    return std::make_unique<Known<int>>(result);
}

// What a successful start returns.
constexpr int kLaunchStarted = 33;

// How long an opening gives the opener to report a failure.
constexpr std::chrono::milliseconds kShellOpenWait{2000};

// Opens a document or an address with the desktop's opener (`xdg-open target`
// on Linux). The answer is known when the opener ends, or once `wait` has
// passed: an opener still running then is taken to be showing the target.
std::unique_ptr<PendingLaunch> StartShellOpen(const char* target,
                                              std::chrono::milliseconds wait = kShellOpenWait);

// Starts argv[0] (looked up on PATH unless it holds a '/') with the other
// elements as its arguments, one each. The answer is known as soon as the
// program runs (kLaunchStarted) or its start has failed (the failure code).
std::unique_ptr<PendingLaunch> StartProgram(const std::vector<std::string>& argv);
