// The POSIX forms of shell.h's operations that take what only POSIX has: the opener's exit
// status and a program's standard output.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell.h"

// The opener's exit status as a launch result (0 → kLaunchStarted).
int OpenerStatusToLaunchResult(int status);

// A program's standard output, when it ended in time with status 0; nullopt
// when it did not (no start, a failure status, still running at the deadline).
using ProgramOutput = std::optional<std::string>;

// Runs argv for at most `wait` and collects its standard output, keeping at
// most `limit` bytes.
std::unique_ptr<Pending<ProgramOutput>> ReadProgramOutput(const std::vector<std::string>& argv,
                                                          std::chrono::milliseconds wait,
                                                          std::size_t limit);
