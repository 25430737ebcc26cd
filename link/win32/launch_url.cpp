// LaunchUrl on Windows: the shell's "open", then the command registered for ".htm" pages with
// the address in place of its document argument.
#include "launch_url.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "launch_command.h"
#include "registry_value.h"
#include "shell.h"
#include "wide_text.h"
#include "win32_shell.h"

namespace {

constexpr char kPageKey[] = ".htm";
constexpr char kOpenCommandSuffix[] = "\\shell\\open\\command";

}  // namespace

LONG ReadKeyDefaultValue(HKEY root, const char* keyName, char* value) {
    // The name is used up before anything is written: it may be `value` itself.
    HKEY key = nullptr;
    const LONG opened = RegOpenKeyExW(root, WideText(keyName).c_str(), 0, KEY_QUERY_VALUE, &key);
    if (opened != ERROR_SUCCESS) return opened;

    wchar_t data[kKeyValueSize + 1] = {};
    DWORD type = REG_NONE;
    DWORD size = sizeof data - sizeof data[0];  // room for a zero the value may lack
    LONG result =
        RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    std::string text;
    if (result == ERROR_FILE_NOT_FOUND) {
        result = ERROR_SUCCESS;  // no default value: the empty text
    } else if (result == ERROR_SUCCESS) {
        if (type == REG_SZ) {
            text = Utf8Text(data);
        } else if (type == REG_EXPAND_SZ) {
            // Names such as %ProgramFiles% stand for their values; "%1" is no such name.
            wchar_t expanded[2 * kKeyValueSize] = {};
            const DWORD length = ExpandEnvironmentStringsW(data, expanded, std::size(expanded));
            if (length == 0) {
                result = ERROR_INVALID_DATA;
            } else if (length > std::size(expanded)) {
                result = ERROR_MORE_DATA;
            } else {
                text = Utf8Text(expanded);
            }
        } else {
            result = ERROR_INVALID_DATA;
        }
    }
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) return result;
    if (text.size() + 1 > kKeyValueSize) return ERROR_MORE_DATA;
    std::memcpy(value, text.c_str(), text.size() + 1);
    return ERROR_SUCCESS;
}

namespace {

// The registered command for web pages with the address in place of its document argument,
// started; or why that could not be done, which may be the shell's reason.
int LaunchRegisteredPageCommand(const char* address, int showCmd, int shellResult) {
    char command[kCommandBufferSize];
    if (ReadKeyDefaultValue(HKEY_CLASSES_ROOT, kPageKey, command) != ERROR_SUCCESS) {
        return shellResult;
    }
    // A class name of at most kKeyValueSize - 1 bytes and the suffix fit.
    static_assert(kKeyValueSize + sizeof kOpenCommandSuffix <= kCommandBufferSize);
    std::strcat(command, kOpenCommandSuffix);
    if (ReadKeyDefaultValue(HKEY_CLASSES_ROOT, command, command) != ERROR_SUCCESS) {
        return shellResult;
    }
    if (!MakeCommandLine(command, address, nullptr)) return kCommandTooLong;
    // As the command line is registered: the program parses it, the address stays unquoted.
    return StartCommandLine(WideText(command), showCmd);
}

// The shell first; once it has refused, the registered command, whose reading and start
// take no time to wait for.
class UrlLaunch final : public Followed<int> {
public:
    UrlLaunch(const char* address, int showCmd)
        : m_address(address),
          m_showCmd(showCmd),
          m_shell(StartShellOpenWith(address, showCmd, kShellOpenWait)) {}

private:
    std::optional<int> Follow() override {
        const std::optional<int> shell = m_shell->Poll();
        if (!shell) return std::nullopt;
        if (static_cast<unsigned>(*shell) > 32) return *shell;
        return LaunchRegisteredPageCommand(m_address.c_str(), m_showCmd, *shell);
    }

    std::string m_address;
    int m_showCmd;
    std::unique_ptr<PendingLaunch> m_shell;
};

}  // namespace

std::unique_ptr<PendingLaunch> LaunchUrl(const char* address, int showCmd) {
    if (address == nullptr) return KnownLaunch(SE_ERR_FNF);
    return std::make_unique<UrlLaunch>(address, showCmd);
}
