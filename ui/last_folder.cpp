// SPDX-License-Identifier: GPL-3.0-or-later
#include "last_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <istream>
#include <optional>

#include "file_replacement.h"

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool IsAbsolute(const std::string& path) {
    return !path.empty() && fs::u8path(path).is_absolute();
}

std::string Home(const UserFolders& env) {
    if (IsAbsolute(env.home)) return env.home;
    if (IsAbsolute(env.userProfile)) return env.userProfile;
    return "";
}

// The file's first bytes, as many as a path can be and its newline, and one more: a file
// holding more is no path, however large it is.
std::optional<std::string> ReadRemembered(const fs::path& file) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return ReadRememberedFolder(in);
}

}  // namespace

std::optional<std::string> ReadRememberedFolder(std::istream& in) {
    std::string text(kLongestPathBytes + 2, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return std::nullopt;
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (text.size() > kLongestPathBytes || !IsAbsolute(text)) return std::nullopt;
    return text;
}

UserFolders CurrentUserFolders() {
    return {Env("XDG_CONFIG_HOME"), Env("HOME"), Env("APPDATA"), Env("USERPROFILE")};
}

std::string LastFolderFile(const UserFolders& env) {
    fs::path config;
    // The XDG base directory rules say a relative XDG_CONFIG_HOME is to be ignored.
    if (IsAbsolute(env.xdgConfigHome)) {
        config = fs::u8path(env.xdgConfigHome);
    } else if (IsAbsolute(env.home)) {
        config = fs::u8path(env.home) / ".config";
    } else if (IsAbsolute(env.appData)) {
        config = fs::u8path(env.appData);
    } else {
        return "";
    }
    return (config / "vantrel" / "last-folder").u8string();
}

std::string InitialFolder(const UserFolders& env) {
    const std::string file = LastFolderFile(env);
    if (!file.empty()) {
        const std::optional<std::string> folder = ReadRemembered(fs::u8path(file));
        std::error_code error;
        if (folder && fs::is_directory(fs::u8path(*folder), error)) return *folder;
    }
    return Home(env);
}

std::string InitialFolder() {
    return InitialFolder(CurrentUserFolders());
}

void RememberFileFolder(const UserFolders& env, const std::string& filePath) {
    try {
        if (filePath.empty()) return;
        const std::string fileName = LastFolderFile(env);
        if (fileName.empty()) return;
        std::error_code error;
        const fs::path absolute = fs::absolute(fs::u8path(filePath), error);
        if (error) return;
        const std::string folder = absolute.lexically_normal().parent_path().u8string();
        if (folder.empty()) return;

        const fs::path file = fs::u8path(fileName);
        if (ReadRemembered(file) == folder) return;  // spare the disk a write
        fs::create_directories(file.parent_path(), error);
        if (error) return;
        // Replaced in one step, so a crash or a second copy of the program never leaves half
        // a path behind.
        ReplaceFileContents(file.u8string(), folder + '\n');
    } catch (const std::exception&) {
        // Only a convenience; the dialogs then start in the home folder.
    }
}

void RememberFileFolder(const std::string& filePath) {
    RememberFileFolder(CurrentUserFolders(), filePath);
}
