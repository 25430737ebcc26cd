// The Linux counterpart of reading a registered value: where the desktop
// records which program opens a kind of document, and how to start it.
#pragma once

#include <memory>
#include <string>

#include "shell.h"

// Where a key is looked up.
enum class KeyRoot {
    // Key: a media type such as "text/html". Value: the desktop file id of its
    // default application, as `xdg-mime query default` reports it.
    MimeDefaults,
    // Key: a desktop file id such as "browser.desktop", looked for in the
    // applications/ folders of $XDG_DATA_HOME and $XDG_DATA_DIRS, first match
    // wins. Value: its Exec command line.
    DesktopEntries,
};

// The media type of web pages, the counterpart of the ".htm" key.
constexpr char kWebPageType[] = "text/html";

// Result codes, numbered like the registry's.
constexpr long kKeyReadOk = 0;
constexpr long kKeyNotFound = 2;
constexpr long kKeyAccessDenied = 5;
constexpr long kKeyBadName = 123;
constexpr long kKeyValueTooLong = 234;

// A value as read: kKeyReadOk with the value, else the failure code and no value.
struct KeyValue {
    long code = kKeyNotFound;
    std::string value;
};

// Reads the value of `keyName` under `root`. A desktop entry is read at once;
// the media-type default is asked of the desktop (`xdg-mime`), so its answer
// comes later. A value longer than kKeyValueSize - 1 characters cannot be read.
std::unique_ptr<Pending<KeyValue>> ReadKeyDefaultValue(KeyRoot root, const std::string& keyName);
