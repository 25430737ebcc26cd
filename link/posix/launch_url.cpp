// LaunchUrl on Linux: the desktop's opener, then the default application for
// web pages, started with an argument vector and never through a shell. No
// step waits for a program; each is followed by the caller's polls.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

// The value as the registry would give it: one that does not fit its buffer cannot be read.
KeyValue ValueRead(std::string text) {
    if (text.size() + 1 > kKeyValueSize) return KeyValue{kKeyValueTooLong, {}};
    return KeyValue{kKeyReadOk, std::move(text)};
}

// The desktop file id that `xdg-mime query default` printed: its first line, blanks trimmed.
KeyValue MimeDefaultFromOutput(const ProgramOutput& output) {
    if (!output) return KeyValue{kKeyNotFound, {}};
    std::string id = output->substr(0, output->find('\n'));
    const std::size_t first = id.find_first_not_of(" \t\r");
    if (first == std::string::npos) return KeyValue{kKeyNotFound, {}};
    return ValueRead(id.substr(first, id.find_last_not_of(" \t\r") - first + 1));
}

class MimeDefaultQuery final : public Followed<KeyValue> {
public:
    explicit MimeDefaultQuery(const std::string& type)
        : m_query(ReadProgramOutput({"xdg-mime", "query", "default", type}, kMimeQueryWait,
                                    kMaxQueryOutput)) {}

private:
    std::optional<KeyValue> Follow() override {
        const std::optional<ProgramOutput> output = m_query->Poll();
        if (!output) return std::nullopt;
        return MimeDefaultFromOutput(*output);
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

KeyValue ReadDesktopExec(const std::string& id) {
    if (id.empty() || id == "." || id == ".." || id.find('/') != std::string::npos) {
        return KeyValue{kKeyBadName, {}};
    }
    for (const std::string& dir : ApplicationDirs()) {
        const std::string path = dir + id;
        struct stat st {};
        if (stat(path.c_str(), &st) != 0) continue;
        if (!S_ISREG(st.st_mode)) return KeyValue{kKeyNotFound, {}};
        std::ifstream file(path, std::ios::binary);
        if (!file) return KeyValue{kKeyAccessDenied, {}};
        std::string text;
        text.resize(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), kMaxDesktopFile));
        file.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(file.gcount()));
        std::string exec;
        if (!FindDesktopExec(text, &exec)) return KeyValue{kKeyNotFound, {}};
        return ValueRead(std::move(exec));
    }
    return KeyValue{kKeyNotFound, {}};
}

}  // namespace

std::unique_ptr<Pending<KeyValue>> ReadKeyDefaultValue(KeyRoot root, const std::string& keyName) {
    switch (root) {
        case KeyRoot::MimeDefaults:
            return std::make_unique<MimeDefaultQuery>(keyName);
        case KeyRoot::DesktopEntries:
            return std::make_unique<Known<KeyValue>>(ReadDesktopExec(keyName));
    }
    return std::make_unique<Known<KeyValue>>(KeyValue{kKeyNotFound, {}});
}

namespace {

// The opening in its steps: the desktop's opener; when it refuses, the
// default application for web pages and its command; then that command's
// start. Each step's answer is taken when it has come, never waited for.
class UrlLaunch final : public Followed<int> {
public:
    explicit UrlLaunch(const char* address)
        : m_address(address), m_launch(StartShellOpen(address)) {}

private:
    std::optional<int> Follow() override {
        // A step whose answer is there starts the next one at once.
        while (!m_result && Advance()) {
        }
        return m_result;
    }

    enum class Step { Opening, FindingHandler, Starting };

    // False while the current step's answer has not come.
    bool Advance() {
        switch (m_step) {
            case Step::Opening: {
                const std::optional<int> result = m_launch->Poll();
                if (!result) return false;
                m_shellResult = *result;
                // The handler would take an address that starts with '-' for one
                // of its options, so such an address is not handed to it.
                if (static_cast<unsigned>(*result) > 32 || m_address[0] == '-') {
                    m_result = *result;
                    return true;
                }
                m_read = ReadKeyDefaultValue(KeyRoot::MimeDefaults, kWebPageType);
                m_step = Step::FindingHandler;
                return true;
            }
            case Step::FindingHandler: {
                const std::optional<KeyValue> handler = m_read->Poll();
                if (!handler) return false;
                if (handler->code != kKeyReadOk) {
                    m_result = m_shellResult;
                    return true;
                }
                m_read.reset();  // the query has ended; its pipes go now
                // A desktop file is read at once: nothing there to wait for.
                const KeyValue command = ReadDesktopExec(handler->value);
                if (command.code != kKeyReadOk) {
                    m_result = m_shellResult;
                    return true;
                }
                return StartHandler(command.value);
            }
            case Step::Starting:
                m_result = m_launch->Poll();
                return m_result.has_value();
        }
        return false;
    }

    bool StartHandler(const std::string& registered) {
        char command[kCommandBufferSize];
        std::memcpy(command, registered.c_str(), registered.size() + 1);  // fits: a key value
        TranslateFieldCodes(command);
        std::size_t kept = 0;
        if (!MakeCommandLine(command, m_address.c_str(), &kept)) {
            m_result = kCommandTooLong;
            return true;
        }
        // The address goes as one argument of its own, whatever it holds.
        std::vector<std::string> argv;
        if (!SplitExecCommand(std::string_view(command, kept), &argv) || argv.empty()) {
            m_result = 2;
            return true;
        }
        argv.push_back(m_address);
        m_launch = StartProgram(argv);
        m_step = Step::Starting;
        return true;
    }

    std::string m_address;
    Step m_step = Step::Opening;
    std::unique_ptr<PendingLaunch> m_launch;
    std::unique_ptr<Pending<KeyValue>> m_read;
    int m_shellResult = 0;
    std::optional<int> m_result;
};

}  // namespace

std::unique_ptr<PendingLaunch> LaunchUrl(const char* address,
                                         int /*showCmd: the desktop places the browser's window*/) {
    if (address == nullptr) return KnownLaunch(2);
    return std::make_unique<UrlLaunch>(address);
}
