// Opening the link's address, and telling the user when that fails.
#pragma once

#include <memory>
#include <string>

#include "shell.h"

// Opens `address` in the user's browser: the desktop's opener first and, when
// it refuses, the handler registered for web pages, given the address as one
// argument. Returns at once; the launch result comes later (shell.h): above 32
// when the address was handed over, else a failure code that ShowLinkError
// can tell. `showCmd` is the window's show command where the platform has one.
std::unique_ptr<PendingLaunch> LaunchUrl(const char* address, int showCmd);

// The message for a failed launch: "Can't open link:", a blank line and the
// failure text for `code`.
std::string LinkErrorText(int code);

// Shows LinkErrorText(code) in the application's message box with the
// exclamation icon; returns when the user has closed it.
void ShowLinkError(int code);
