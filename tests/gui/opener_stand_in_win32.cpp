// The stand-in opener on Windows: the shell opens web addresses and pages with the commands
// registered for them, so the stand-in program is registered as those commands while it
// lives (under Wine the classes root is the machine's; the gui tests run one at a time), and
// the registration found before is put back afterwards.
#include <stdlib.h>
#include <windows.h>

#include <optional>

#include "opener_stand_in.h"
#include "wide_text.h"

namespace fs = std::filesystem;

void SetEnv(const char* name, const std::string& value) {
    _putenv_s(name, value.c_str());
}

namespace {

// The keys whose default value says how the shell opens a web address or page: the command
// for https addresses, and the classes of ".html" (the help) and ".htm" (LaunchUrl's own
// fallback after the shell).
constexpr const wchar_t* kKeys[] = {L"https\\shell\\open\\command", L".html", L".htm"};
constexpr const wchar_t kPageClass[] = L"VantrelStandIn.Page";
constexpr const wchar_t kPageCommand[] = L"VantrelStandIn.Page\\shell\\open\\command";
// A class that nothing is registered for.
constexpr const wchar_t kNoClass[] = L"VantrelStandIn.Nothing";

std::optional<std::wstring> ReadDefault(const wchar_t* key) {
    wchar_t data[1024] = {};
    DWORD size = sizeof data - sizeof data[0];
    if (RegGetValueW(HKEY_CLASSES_ROOT, key, nullptr, RRF_RT_REG_SZ, nullptr, data, &size) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    return std::wstring(data);
}

void WriteDefault(const wchar_t* key, const std::wstring& value) {
    HKEY opened = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened,
                        nullptr) != ERROR_SUCCESS) {
        return;
    }
    RegSetValueExW(opened, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(opened);
}

std::wstring Quoted(const fs::path& path) {
    return L"\"" + path.wstring() + L"\"";
}

// The stand-in program, built beside the test programs.
fs::path StandInProgram() {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return fs::path(self).parent_path() / L"vantrel_opener_stand_in.exe";
}

}  // namespace

struct OpenerStandIn::Restore {
    std::optional<std::wstring> values[std::size(kKeys)];
};

OpenerStandIn::OpenerStandIn(const fs::path& dir)
    : m_dir(dir), m_log(dir / "opened"), m_restore(std::make_unique<Restore>()) {
    for (std::size_t i = 0; i < std::size(kKeys); ++i) m_restore->values[i] = ReadDefault(kKeys[i]);
    Opens();
}

OpenerStandIn::~OpenerStandIn() {
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
        if (m_restore->values[i]) {
            WriteDefault(kKeys[i], *m_restore->values[i]);
        } else {
            RegDeleteKeyW(HKEY_CLASSES_ROOT, kKeys[i]);
        }
    }
    RegDeleteTreeW(HKEY_CLASSES_ROOT, kPageClass);
}

namespace {

// Web addresses and pages open with `program`, which is given the log and the target.
void RegisterOpener(const fs::path& program, const fs::path& log) {
    const std::wstring command = Quoted(program) + L" " + Quoted(log) + L" \"%1\"";
    WriteDefault(kKeys[0], command);
    WriteDefault(kPageCommand, command);
    WriteDefault(L".html", kPageClass);
    WriteDefault(L".htm", kPageClass);
}

}  // namespace

void OpenerStandIn::Opens() {
    RegisterOpener(StandInProgram(), m_log);
}

void OpenerStandIn::Refuses() {
    RegDeleteKeyW(HKEY_CLASSES_ROOT, kKeys[0]);
    WriteDefault(L".html", kNoClass);
    WriteDefault(L".htm", kNoClass);
}

void OpenerStandIn::Missing() {
    RegisterOpener(m_dir / L"missing" / L"opener.exe", m_log);
}
