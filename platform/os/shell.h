// Opening documents and addresses with the desktop, and starting programs
// without a shell.
//
// Launch results follow the shell's convention: above 32 when the target was
// handed over, else a failure code with the shell's meaning (0 out of
// resources, 2 not found, 3 path not found, 5 access denied, 8 not enough
// memory, 11 bad program format, 26 sharing violation, 27 association
// incomplete or invalid, 31 no application associated).
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

// What a successful start returns.
constexpr int kLaunchStarted = 33;

// How long ShellOpen waits for the opener to report a failure.
constexpr std::chrono::milliseconds kShellOpenWait{2000};

// Opens a document or an address with the desktop's opener (`xdg-open target`
// on Linux). Waits up to kShellOpenWait for the opener to end; one that is
// still running then is taken to be showing the target.
int ShellOpen(const char* target);

// The opener's exit status as a launch result (0 → kLaunchStarted).
int OpenerStatusToLaunchResult(int status);

// Starts argv[0] (looked up on PATH unless it holds a '/') with the other
// elements as its arguments, one each, and returns as soon as the program
// runs: kLaunchStarted, or the failure code of a start that failed.
int StartProgram(const std::vector<std::string>& argv);

struct ProgramRun {
    int launch = 0;      // kLaunchStarted, or the failure code of the start
    bool ended = false;  // the program ended before the deadline
    int status = 0;      // when ended: its exit status, 128 + signal if killed
};

// Starts argv like StartProgram and waits up to `wait` for it to end.
ProgramRun RunProgram(const std::vector<std::string>& argv, std::chrono::milliseconds wait);

// Runs argv for at most `wait` and collects its standard output, keeping at
// most `limit` bytes. True when it ended in time with status 0.
bool ReadProgramOutput(const std::vector<std::string>& argv, std::chrono::milliseconds wait,
                       std::size_t limit, std::string* output);
