// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line. Parsed before the window framework starts, so
// it knows nothing of the window: it only says what the user asked for.
//
//   vantrel [FILE]                   start with FILE's points loaded
//   vantrel --run FILE [settings]    ... and start the run at once
//   vantrel --help | --version
//
// `--opt=value` and `--opt value` are both accepted and `--` ends the
// options. The run settings (--interval, --clicks, --minutes, --button,
// --exit-when-done) are allowed only together with --run. Numbers are
// unsigned 32-bit decimals without a sign. A repeated setting takes its last
// value. The window toolkit's own options (-display, -platform, ...) are not
// accepted; its environment variables still work.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    enum class Action {
        Open,     // start the window (with `file` loaded, and running if `run`)
        Help,     // print `message` to stdout, exit with `exitCode` (0)
        Version,  // the same
        Error,    // print `message` to stderr, exit with `exitCode` (2)
    };
    Action action = Action::Open;
    std::optional<std::string> file;
    bool run = false;
    std::optional<std::uint32_t> interval;  // milliseconds
    std::optional<std::uint32_t> clicks;    // click limit, 0 none
    std::optional<std::uint32_t> minutes;   // minute limit, 0 none
    std::optional<int> button;              // 0 left, 1 right, as the window's radio group
    bool exitWhenDone = false;
    std::string message;  // whole lines, each ending in '\n'
    int exitCode = 0;
};

constexpr int kCommandLineErrorExitCode = 2;

// `args` are the arguments without the program name (argv[1] onwards).
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The texts of --help and --version.
const std::string& CommandLineUsage();
const std::string& CommandLineVersion();
