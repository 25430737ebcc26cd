// The Windows forms of shell.h's operations that take what only Windows has: a show command
// and a command line that the started program parses itself.
#pragma once

#include <windows.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "shell.h"

// StartShellOpen with the window's show command (SW_SHOW and the like).
std::unique_ptr<PendingLaunch> StartShellOpenWith(const char* target, int showCmd,
                                                  std::chrono::milliseconds wait);

// The command line that gives a program exactly `argv` as its arguments, as the C runtime
// and CommandLineToArgvW read it back. False when argv is empty or the program's name holds
// a quotation mark, which no file name can.
bool ComposeCommandLine(const std::vector<std::string>& argv, std::wstring* commandLine);

// Starts the command line as the system's program start reads it: the first word (or the
// quoted first part) names the program, looked up like a typed command. Returns at once,
// without waiting for the program to take input: kLaunchStarted or a failure code.
int StartCommandLine(const std::wstring& commandLine, int showCmd);

// A failed program start's system error as a launch result (2, 3, 5, 8, 11, 26 or 0).
int LaunchResultForError(DWORD error);
