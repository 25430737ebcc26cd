#include "web_handler.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <utility>
#include <vector>

#include "desktop_entry.h"
#include "posix_shell.h"

namespace {

constexpr std::chrono::milliseconds kMimeQueryWait{3000};
constexpr std::size_t kMaxQueryOutput = 4096;

// The desktop file id that `xdg-mime query default` printed: its first line, blanks trimmed.
DefaultApplication ApplicationFromOutput(const ProgramOutput& output) {
    if (!output) return std::nullopt;
    const std::string line = output->substr(0, output->find('\n'));
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::nullopt;
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

class DefaultApplicationQuery final : public Followed<DefaultApplication> {
public:
    explicit DefaultApplicationQuery(const std::string& type)
        : m_query(ReadProgramOutput({"xdg-mime", "query", "default", type}, kMimeQueryWait,
                                    kMaxQueryOutput)) {}

private:
    std::optional<DefaultApplication> Follow() override {
        const std::optional<ProgramOutput> output = m_query->Poll();
        if (!output) return std::nullopt;
        m_query.reset();  // the query has ended; its pipes go now
        return ApplicationFromOutput(*output);
    }

    std::unique_ptr<Pending<ProgramOutput>> m_query;
};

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

}  // namespace

std::unique_ptr<Pending<DefaultApplication>> QueryDefaultApplication(const std::string& type) {
    return std::make_unique<DefaultApplicationQuery>(type);
}

std::optional<std::string> ReadDesktopEntryExec(const std::string& id) {
    if (id.empty() || id == "." || id == ".." || id.find('/') != std::string::npos) {
        return std::nullopt;
    }
    for (const std::string& dir : ApplicationDirs()) {
        const std::string path = dir + id;
        struct stat st {};
        if (stat(path.c_str(), &st) != 0) continue;
        // The first entry found is the one, readable or not.
        if (!S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > kMaxDesktopEntrySize) {
            return std::nullopt;
        }
        std::ifstream file(path, std::ios::binary);
        if (!file) return std::nullopt;
        std::string text(static_cast<std::size_t>(st.st_size), '\0');
        file.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(file.gcount()));
        std::string exec;
        if (!FindDesktopExec(text, &exec)) return std::nullopt;
        return exec;
    }
    return std::nullopt;
}
