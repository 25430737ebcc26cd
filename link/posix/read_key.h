// The Linux counterpart of reading a registered value: where the desktop
// records which program opens a kind of document, and how to start it.
#pragma once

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

// Reads the value of `keyName` under `root` into `value`, a buffer of
// kKeyValueSize bytes, with its terminating zero. A value longer than
// kKeyValueSize - 1 characters cannot be read. On failure `value` is left as
// it was. `keyName` and `value` may be the same buffer.
long ReadKeyDefaultValue(KeyRoot root, const char* keyName, char* value);
