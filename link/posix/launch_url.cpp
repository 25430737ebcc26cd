// LaunchUrl on Linux: the desktop's opener, then the default application for
// web pages, started with an argument vector and never through a shell. No
// step waits for a program; each is followed by the caller's polls.
#include "launch_url.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop_entry.h"
#include "shell.h"
#include "web_handler.h"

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
                m_query = QueryDefaultApplication(kWebPageType);
                m_step = Step::FindingHandler;
                return true;
            }
            case Step::FindingHandler: {
                const std::optional<DefaultApplication> handler = m_query->Poll();
                if (!handler) return false;
                m_query.reset();
                // A desktop file is read at once: nothing there to wait for.
                const std::optional<std::string> exec =
                    *handler ? ReadDesktopEntryExec(**handler) : std::nullopt;
                if (!exec) {
                    // No handler found: the opener's own reason stands.
                    m_result = m_shellResult;
                    return true;
                }
                return StartHandler(*exec);
            }
            case Step::Starting:
                m_result = m_launch->Poll();
                return m_result.has_value();
        }
        return false;
    }

    bool StartHandler(const std::string& exec) {
        // The address goes as one argument of its own, whatever it holds.
        std::vector<std::string> argv;
        if (!ExecArguments(exec, m_address, &argv)) {
            m_result = 2;  // names no program: "The specified file was not found."
            return true;
        }
        // A command line longer than the system takes fails to start with the result for
        // "not enough memory", as a too long one does on Windows.
        m_launch = StartProgram(argv);
        m_step = Step::Starting;
        return true;
    }

    std::string m_address;
    Step m_step = Step::Opening;
    std::unique_ptr<PendingLaunch> m_launch;
    std::unique_ptr<Pending<DefaultApplication>> m_query;
    int m_shellResult = 0;
    std::optional<int> m_result;
};

}  // namespace

std::unique_ptr<PendingLaunch> LaunchUrl(const char* address,
                                         int /*showCmd: the desktop places the browser's window*/) {
    if (address == nullptr) return KnownLaunch(2);
    return std::make_unique<UrlLaunch>(address);
}
