// The stand-in opener on a POSIX desktop: an `xdg-open` script alone on PATH, and no handler
// for web pages in the XDG data folders.
#include <cstdlib>
#include <fstream>
#include <optional>

#include "opener_stand_in.h"

namespace fs = std::filesystem;

void SetEnv(const char* name, const std::string& value) {
    setenv(name, value.c_str(), 1);
}

namespace {

constexpr const char* kVariables[] = {"PATH", "XDG_DATA_HOME", "XDG_DATA_DIRS"};

}  // namespace

struct OpenerStandIn::Restore {
    std::optional<std::string> values[std::size(kVariables)];
};

OpenerStandIn::OpenerStandIn(const fs::path& dir)
    : m_dir(dir), m_log(dir / "opened"), m_restore(std::make_unique<Restore>()) {
    for (std::size_t i = 0; i < std::size(kVariables); ++i) {
        if (const char* value = std::getenv(kVariables[i])) m_restore->values[i] = value;
    }
    fs::create_directories(m_dir / "bin");
    SetEnv("XDG_DATA_HOME", (m_dir / "data").string());
    SetEnv("XDG_DATA_DIRS", (m_dir / "data").string());
    Opens();
}

OpenerStandIn::~OpenerStandIn() {
    for (std::size_t i = 0; i < std::size(kVariables); ++i) {
        if (m_restore->values[i]) {
            SetEnv(kVariables[i], *m_restore->values[i]);
        } else {
            unsetenv(kVariables[i]);
        }
    }
}

namespace {

// The opener notes its target, runs `before`, then exits with `status` (3: nothing to open
// the target with).
void WriteOpener(const fs::path& bin, const fs::path& log, int status, const std::string& before) {
    const fs::path path = bin / "xdg-open";
    std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << log.string() << "'\n"
                        << before << "\nexit " << status << "\n";
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
}

}  // namespace

void OpenerStandIn::Opens() {
    WriteOpener(m_dir / "bin", m_log, 0, "");
    SetEnv("PATH", (m_dir / "bin").string());
}

void OpenerStandIn::Refuses() {
    RefusesAfter("");
}

void OpenerStandIn::RefusesAfter(const std::string& shellCommand) {
    WriteOpener(m_dir / "bin", m_log, 3, shellCommand);
    SetEnv("PATH", (m_dir / "bin").string());
}

void OpenerStandIn::Missing() {
    SetEnv("PATH", (m_dir / "empty").string());
}
