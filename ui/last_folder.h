// SPDX-License-Identifier: GPL-3.0-or-later
// The folder of the last point file saved or loaded, kept for the user across
// runs so the file dialogs open where they last were. The file lives in the
// user's configuration folder, $XDG_CONFIG_HOME/vantrel/last-folder
// (~/.config/vantrel/last-folder by default), and holds the folder's path in
// UTF-8 and a newline. It is only a convenience: every failure to read or to
// write it is silently ignored.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>

#ifdef _WIN32
// The longest path Windows takes (32767 UTF-16 units), in UTF-8.
constexpr std::size_t kLongestPathBytes = 32767 * 3;
#else
#include <climits>
// The longest path the system takes, less the C string's closing zero.
constexpr std::size_t kLongestPathBytes = PATH_MAX - 1;
#endif

// The environment values the paths are made of; empty when unset.
struct UserFolders {
    std::string xdgConfigHome;  // XDG_CONFIG_HOME
    std::string home;           // HOME
    std::string appData;        // APPDATA, where there is no HOME (Windows)
    std::string userProfile;    // USERPROFILE, likewise
};

// From this process's environment.
UserFolders CurrentUserFolders();

// The file that remembers the folder; empty when no configuration folder is known.
std::string LastFolderFile(const UserFolders& env);

// The remembered folder if it still exists, else the user's home (empty when
// neither is known).
std::string InitialFolder(const UserFolders& env);
std::string InitialFolder();

// The folder the file's content names: a path of at most kLongestPathBytes and one
// closing newline, of which no more than that is read. Nothing for anything else.
std::optional<std::string> ReadRememberedFolder(std::istream& in);

// Remembers the folder that `filePath` lies in (made absolute) for the next run.
void RememberFileFolder(const UserFolders& env, const std::string& filePath);
void RememberFileFolder(const std::string& filePath);
