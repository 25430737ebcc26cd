// Where the desktop records which program opens web pages, and how to start it: the default
// application of a media type, and the command line of an application's desktop entry.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "shell.h"

// The media type of web pages.
constexpr char kWebPageType[] = "text/html";

// A desktop entry larger than this is no desktop entry and is not read.
constexpr std::size_t kMaxDesktopEntrySize = 1 << 20;

// The desktop file id of the default application for `type` (such as "browser.desktop"), as
// `xdg-mime query default` reports it; nullopt when the desktop names none. Asked of the
// desktop, so the answer comes later.
using DefaultApplication = std::optional<std::string>;
std::unique_ptr<Pending<DefaultApplication>> QueryDefaultApplication(const std::string& type);

// The Exec command line of the desktop entry `id` (a file name, no folders), looked for in the
// applications/ folders of $XDG_DATA_HOME and $XDG_DATA_DIRS, first match wins; nullopt when
// there is no such entry, it cannot be read or it has no Exec line.
std::optional<std::string> ReadDesktopEntryExec(const std::string& id);
