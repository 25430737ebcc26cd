// Helpers for tests of the Windows build under Wine: a temporary folder of the test's own,
// the record of the stand-in program (win32_recorder.cpp) and registry keys that are removed
// again.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "pending_answer.h"
#include "wide_text.h"

namespace win32test {

using std::chrono::milliseconds;

// The stand-in program, built beside the test programs.
inline std::string RecorderPath() {
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, length);
    path.erase(path.find_last_of(L'\\') + 1);
    return Utf8Text(path + L"vantrel_wrecorder.exe");
}

inline bool FileExists(const std::string& path) {
    return GetFileAttributesW(WideText(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The whole file, or nullopt with the system's error when it cannot be read.
inline std::optional<std::string> ReadFileText(const std::string& path, DWORD* error = nullptr) {
    const HANDLE file = CreateFileW(WideText(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (error != nullptr) *error = GetLastError();
        return std::nullopt;
    }
    std::string text;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) text.append(chunk, got);
    CloseHandle(file);
    return text;
}

inline bool WriteFileText(const std::string& path, const std::string& text) {
    const HANDLE file = CreateFileW(WideText(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok =
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == text.size();
}

// How the stand-in program was started.
struct Record {
    std::string commandLine;
    std::vector<std::string> crtArgs;    // as the C runtime gave them, the program first
    std::vector<std::string> shellArgs;  // as CommandLineToArgvW reads the command line
};

inline std::optional<Record> ParseRecord(const std::string& text) {
    std::vector<std::string> items;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t colon = text.find(':', at);
        if (colon == std::string::npos) return std::nullopt;
        const std::size_t length = std::stoul(text.substr(at, colon - at));
        if (colon + 1 + length + 1 > text.size()) return std::nullopt;
        items.push_back(text.substr(colon + 1, length));
        at = colon + 1 + length + 1;
    }
    Record record;
    std::vector<std::string>* into = nullptr;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i == 0) {
            record.commandLine = items[i];
        } else if (items[i] == "crt" && into == nullptr) {
            into = &record.crtArgs;
        } else if (items[i] == "shell" && into == &record.crtArgs) {
            into = &record.shellArgs;
        } else if (into != nullptr) {
            into->push_back(items[i]);
        }
    }
    return record;
}

// A fresh folder under the temporary folder, removed with what it holds; the stand-in
// program writes its record to RecordPath() (the environment children inherit).
class Sandbox : public testing::Test {
protected:
    void SetUp() override {
        wchar_t base[MAX_PATH];
        ASSERT_GT(GetTempPathW(MAX_PATH, base), 0u);
        const std::string name = std::string("vantrel-") +
                                 testing::UnitTest::GetInstance()->current_test_info()->name() +
                                 "-" + std::to_string(GetCurrentProcessId());
        m_dir = Utf8Text(base) + Sanitized(name);
        ASSERT_TRUE(CreateDirectoryW(WideText(m_dir).c_str(), nullptr) ||
                    GetLastError() == ERROR_ALREADY_EXISTS);
        ASSERT_TRUE(SetEnvironmentVariableW(L"VANTREL_RECORD", WideText(RecordPath()).c_str()));
    }

    void TearDown() override {
        SetEnvironmentVariableW(L"VANTREL_RECORD", nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::u8path(m_dir), ignored);
    }

    const std::string& Dir() const { return m_dir; }
    std::string PathIn(const std::string& name) const { return m_dir + "\\" + name; }
    std::string RecordPath() const { return PathIn("record.txt"); }

    // The record of the stand-in program, once it has written one.
    std::optional<Record> AwaitRecord(milliseconds timeout = milliseconds{20000}) const {
        if (!WaitUntil([this] { return FileExists(RecordPath()); }, timeout)) return std::nullopt;
        DWORD error = 0;
        const std::optional<std::string> text = ReadFileText(RecordPath(), &error);
        if (!text) {
            ADD_FAILURE() << "the record cannot be read: error " << error;
            return std::nullopt;
        }
        std::optional<Record> record = ParseRecord(*text);
        if (!record) ADD_FAILURE() << "not a record: [" << *text << "]";
        return record;
    }

private:
    static std::string Sanitized(std::string name) {
        for (char& c : name) {
            if (c == '/' || c == '\\' || c == ':') c = '_';
        }
        return name;
    }

    std::string m_dir;
};

// Sets the default value of an open registry key to a text (REG_SZ or REG_EXPAND_SZ).
inline bool SetDefaultText(HKEY key, const std::string& value, DWORD type = REG_SZ) {
    const std::wstring wide = WideText(value);
    return RegSetValueExW(key, nullptr, 0, type, reinterpret_cast<const BYTE*>(wide.c_str()),
                          static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// A registry key (and what lies below it) made for one test and removed again.
class ScopedKey {
public:
    ScopedKey(HKEY root, const std::string& name) : m_root(root), m_name(WideText(name)) {
        RegCreateKeyExW(root, m_name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key,
                        nullptr);
    }
    ~ScopedKey() {
        if (m_key != nullptr) RegCloseKey(m_key);
        RegDeleteTreeW(m_root, m_name.c_str());
    }
    ScopedKey(const ScopedKey&) = delete;
    ScopedKey& operator=(const ScopedKey&) = delete;

    bool Valid() const { return m_key != nullptr; }
    // The key's default value.
    bool SetDefault(const std::string& value, DWORD type = REG_SZ) const {
        return SetDefaultText(m_key, value, type);
    }
    bool SetDefaultNumber(DWORD number) const {
        return RegSetValueExW(m_key, nullptr, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                              sizeof number) == ERROR_SUCCESS;
    }

private:
    HKEY m_root;
    std::wstring m_name;
    HKEY m_key = nullptr;
};

}  // namespace win32test
