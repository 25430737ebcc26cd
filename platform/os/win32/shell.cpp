// Opening documents with the shell and starting programs with CreateProcessW. Text arrives
// as UTF-8 and reaches the system as UTF-16.
#include "shell.h"

#include <windows.h>
// After windows.h, which they build on.
#include <objbase.h>
#include <shellapi.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>

#include "wide_text.h"
#include "win32_shell.h"

namespace {

// Named only from Windows Vista's headers on.
constexpr DWORD kErrorElevationRequired = 740;

// Program starts never wait for the program: WinExec would, until the program's window
// takes input (up to 30 s), so it is not used.
bool CreateProgram(std::wstring commandLine, int showCmd, PROCESS_INFORMATION* process,
                   DWORD* error) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showCmd);
    // CreateProcessW may write into the command line.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, process)) {
        *error = GetLastError();
        return false;
    }
    return true;
}

void AppendQuotedArgument(const std::wstring& argument, std::wstring* line) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line->append(argument);
        return;
    }
    // Backslashes are literal except before a quotation mark, where each one is doubled
    // and the mark escaped; those before the closing mark are doubled as well.
    line->push_back(L'"');
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            line->append(backslashes * 2 + 1, L'\\');
        } else {
            line->append(backslashes, L'\\');
        }
        backslashes = 0;
        line->push_back(c);
    }
    line->append(backslashes * 2, L'\\');
    line->push_back(L'"');
}

}  // namespace

int LaunchResultForError(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return 2;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_BAD_PATHNAME:
        case ERROR_DIRECTORY:
        case ERROR_FILENAME_EXCED_RANGE:
            return 3;
        case ERROR_ACCESS_DENIED:
        case kErrorElevationRequired:
            return 5;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return 8;
        case ERROR_BAD_FORMAT:
        case ERROR_BAD_EXE_FORMAT:
        case ERROR_EXE_MACHINE_TYPE_MISMATCH:
            return 11;
        case ERROR_SHARING_VIOLATION:
            return 26;
        default:
            return 0;
    }
}

bool ComposeCommandLine(const std::vector<std::string>& argv, std::wstring* commandLine) {
    if (argv.empty() || argv[0].empty() || argv[0].find('"') != std::string::npos) return false;
    // The program's name is read up to the closing mark, without escapes.
    std::wstring line = L"\"" + WideText(argv[0]) + L"\"";
    for (std::size_t i = 1; i < argv.size(); ++i) {
        line.push_back(L' ');
        AppendQuotedArgument(WideText(argv[i]), &line);
    }
    *commandLine = std::move(line);
    return true;
}

int StartCommandLine(const std::wstring& commandLine, int showCmd) {
    PROCESS_INFORMATION process{};
    DWORD error = 0;
    if (!CreateProgram(commandLine, showCmd, &process, &error)) return LaunchResultForError(error);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return kLaunchStarted;
}

namespace {

// The shell's answer, shared with the thread that asks for it: that thread may outlive the
// opening that started it.
struct ShellAnswer {
    std::atomic<bool> done{false};
    std::atomic<int> result{0};
};

// What the asking thread is given; it owns it.
struct ShellRequest {
    std::shared_ptr<ShellAnswer> answer;
    std::wstring target;
    int showCmd;
};

DWORD WINAPI AskShell(void* parameter) {
    const std::unique_ptr<ShellRequest> request(static_cast<ShellRequest*>(parameter));
    // Shell extensions that handle the verb may be COM objects.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const auto result = reinterpret_cast<std::intptr_t>(ShellExecuteW(
        nullptr, L"open", request->target.c_str(), nullptr, nullptr, request->showCmd));
    if (SUCCEEDED(com)) CoUninitialize();
    // Failures are 32 or less; a success is some value above, kept when it fits.
    request->answer->result = result > INT_MAX ? kLaunchStarted : static_cast<int>(result);
    request->answer->done = true;
    return 0;
}

// ShellExecuteW can take its time (it may ask a running browser by DDE, or load a shell
// extension), so it runs on a thread of its own and the window's thread polls its answer.
// The thread is the system's own (CreateThread): a C++ thread of the posix thread model,
// started while the previous one was still ending, has been seen under Wine never to run.
class ShellOpening final : public PendingLaunch {
public:
    ShellOpening(std::wstring target, int showCmd, std::chrono::milliseconds wait)
        : m_answer(std::make_shared<ShellAnswer>()),
          m_deadline(std::chrono::steady_clock::now() + wait) {
        auto request =
            std::make_unique<ShellRequest>(ShellRequest{m_answer, std::move(target), showCmd});
        const HANDLE thread = CreateThread(nullptr, 0, AskShell, request.get(), 0, nullptr);
        if (thread == nullptr) {
            m_result = 0;  // the shell's own answer when the system is out of resources
            return;
        }
        request.release();
        CloseHandle(thread);
    }

    std::optional<int> Poll() override {
        if (!m_result) {
            if (m_answer->done) {
                m_result = m_answer->result.load();
            } else if (std::chrono::steady_clock::now() >= m_deadline) {
                m_result = kLaunchStarted;  // the shell is still busy showing it
            }
        }
        return m_result;
    }

private:
    std::shared_ptr<ShellAnswer> m_answer;
    std::chrono::steady_clock::time_point m_deadline;
    std::optional<int> m_result;
};

}  // namespace

std::unique_ptr<PendingLaunch> StartShellOpenWith(const char* target, int showCmd,
                                                  std::chrono::milliseconds wait) {
    if (target == nullptr) return KnownLaunch(SE_ERR_FNF);
    return std::make_unique<ShellOpening>(WideText(target), showCmd, wait);
}

std::unique_ptr<PendingLaunch> StartShellOpen(const char* target, std::chrono::milliseconds wait) {
    return StartShellOpenWith(target, SW_SHOW, wait);
}

// CreateProcessW returns once the program exists, so the answer is known at once.
std::unique_ptr<PendingLaunch> StartProgram(const std::vector<std::string>& argv) {
    std::wstring commandLine;
    if (!ComposeCommandLine(argv, &commandLine)) return KnownLaunch(SE_ERR_FNF);
    return KnownLaunch(StartCommandLine(commandLine, SW_SHOWNORMAL));
}
