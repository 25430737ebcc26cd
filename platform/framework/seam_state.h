// The framework's hook points for tests: every hook is empty in the shipped
// program, which then gets the real boxes, dialogs, sounds and clock. The
// testing library (platform/testing) fills them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell.h"
#include "wintypes.h"

class CWnd;
class CDialog;
class CFileDialog;

namespace seams {

struct Hooks {
    // Answers a message box in place of the real one.
    std::function<int(CWnd* owner, const std::string& text, const std::string& caption,
                      UINT type)>
        messageBox;
    // Answers a file dialog in place of the real one: IDOK with *path set, or IDCANCEL.
    std::function<int(CFileDialog& dialog, CWnd* owner, std::string* path)> fileDialog;
    // Told of every MessageBeep.
    std::function<void(UINT type)> beep;
    // A clock set by hand; nullopt means the real one.
    std::function<std::optional<std::int64_t>()> clock;
    // Opens the help in place of the desktop's opener.
    std::function<std::unique_ptr<PendingLaunch>(const char* path)> helpOpener;
    // The action to run inside the next modal loop once its dialog is up, if any.
    std::function<std::function<void(CDialog&)>()> takeModalAction;
};

Hooks& Installed();

// A message box: the hook's answer, or the real box.
int ShowBox(CWnd* owner, const std::string& text, const std::string& caption, UINT type);
// A file dialog; returns IDOK with *path set, or IDCANCEL.
int ShowFileDialog(CFileDialog& dialog, CWnd* owner, std::string* path);
void RecordBeep(UINT type);
std::optional<std::int64_t> Clock();
std::function<void(CDialog&)> TakeModalAction();

}  // namespace seams

// The innermost dialog whose DoModal is running, or null.
CDialog* ActiveModalDialog();
