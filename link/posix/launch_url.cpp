// LaunchUrl on Linux: the desktop's opener, then the default application for
// web pages, started with an argument vector and never through a shell.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "desktop_entry.h"
#include "launch_command.h"
#include "launch_url.h"
#include "read_key.h"
#include "shell.h"

namespace {

constexpr std::chrono::milliseconds kMimeQueryWait{3000};
constexpr std::size_t kMaxQueryOutput = 4096;
constexpr std::size_t kMaxDesktopFile = 1 << 20;

long StoreValue(const std::string& text, char* value) {
    if (text.size() + 1 > kKeyValueSize) return kKeyValueTooLong;
    std::memcpy(value, text.c_str(), text.size() + 1);
    return kKeyReadOk;
}

long ReadMimeDefault(const std::string& type, char* value) {
    std::string output;
    if (!ReadProgramOutput({"xdg-mime", "query", "default", type}, kMimeQueryWait, kMaxQueryOutput,
                           &output)) {
        return kKeyNotFound;
    }
    std::string id = output.substr(0, output.find('\n'));
    const std::size_t first = id.find_first_not_of(" \t\r");
    if (first == std::string::npos) return kKeyNotFound;
    id = id.substr(first, id.find_last_not_of(" \t\r") - first + 1);
    return StoreValue(id, value);
}

void AddApplicationsDir(const char* base, const char* below, std::vector<std::string>* dirs) {
    // Relative entries are not to be used.
    if (base != nullptr && base[0] == '/') dirs->push_back(std::string(base) + below);
}

std::vector<std::string> ApplicationDirs() {
    std::vector<std::string> dirs;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] != '\0') {
        AddApplicationsDir(dataHome, "/applications/", &dirs);
    } else {
        AddApplicationsDir(std::getenv("HOME"), "/.local/share/applications/", &dirs);
    }
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    const std::string list =
        (dataDirs != nullptr && dataDirs[0] != '\0') ? dataDirs : "/usr/local/share/:/usr/share/";
    std::size_t begin = 0;
    while (begin <= list.size()) {
        std::size_t end = list.find(':', begin);
        if (end == std::string::npos) end = list.size();
        AddApplicationsDir(list.substr(begin, end - begin).c_str(), "/applications/", &dirs);
        begin = end + 1;
    }
    return dirs;
}

long ReadDesktopExec(const std::string& id, char* value) {
    if (id.empty() || id == "." || id == ".." || id.find('/') != std::string::npos) {
        return kKeyBadName;
    }
    for (const std::string& dir : ApplicationDirs()) {
        const std::string path = dir + id;
        struct stat st {};
        if (stat(path.c_str(), &st) != 0) continue;
        if (!S_ISREG(st.st_mode)) return kKeyNotFound;
        std::ifstream file(path, std::ios::binary);
        if (!file) return kKeyAccessDenied;
        std::string text;
        text.resize(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), kMaxDesktopFile));
        file.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(file.gcount()));
        std::string exec;
        if (!FindDesktopExec(text, &exec)) return kKeyNotFound;
        return StoreValue(exec, value);
    }
    return kKeyNotFound;
}

}  // namespace

long ReadKeyDefaultValue(KeyRoot root, const char* keyName, char* value) {
    // The name is copied before anything is written: it may be `value` itself.
    const std::string name = keyName;
    switch (root) {
        case KeyRoot::MimeDefaults:
            return ReadMimeDefault(name, value);
        case KeyRoot::DesktopEntries:
            return ReadDesktopExec(name, value);
    }
    return kKeyNotFound;
}

int LaunchUrl(const char* address, int /*showCmd: the desktop places the browser's window*/) {
    const int shellResult = ShellOpen(address);
    if (static_cast<unsigned>(shellResult) > 32) return shellResult;
    // The handler would take an address that starts with '-' for one of its
    // options, so such an address is not handed to it.
    if (address == nullptr || address[0] == '-') return shellResult;

    char command[kCommandBufferSize];
    if (ReadKeyDefaultValue(KeyRoot::MimeDefaults, kWebPageType, command) != kKeyReadOk) {
        return shellResult;
    }
    if (ReadKeyDefaultValue(KeyRoot::DesktopEntries, command, command) != kKeyReadOk) {
        return shellResult;
    }
    TranslateFieldCodes(command);
    std::size_t kept = 0;
    if (!MakeCommandLine(command, address, &kept)) return kCommandTooLong;

    // The address goes as one argument of its own, whatever it holds.
    std::vector<std::string> argv;
    if (!SplitExecCommand(std::string_view(command, kept), &argv) || argv.empty()) return 2;
    argv.emplace_back(address);
    return StartProgram(argv);
}
