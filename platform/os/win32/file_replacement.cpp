// The new file is created beside the target, flushed and put in the target's place in one
// step (ReplaceFileW keeps the old file's attributes; a target that is not there is a plain
// move). Paths are UTF-8 in the program and become UTF-16 here.
#include "file_replacement.h"

#include <windows.h>

#include <string>
#include <utility>

#include "wide_text.h"

namespace {

// Written in chunks a DWORD can count.
constexpr std::size_t kMaxChunk = 1u << 30;

class Win32Replacement final : public FileReplacement {
public:
    Win32Replacement(HANDLE file, std::wstring tempPath, std::wstring targetPath)
        : m_file(file), m_tempPath(std::move(tempPath)), m_targetPath(std::move(targetPath)) {}
    ~Win32Replacement() override {
        if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
        if (!m_committed) DeleteFileW(m_tempPath.c_str());
    }

    bool Write(const void* data, std::size_t n) override {
        const auto* bytes = static_cast<const char*>(data);
        while (n > 0) {
            DWORD written = 0;
            const DWORD ask = static_cast<DWORD>(n < kMaxChunk ? n : kMaxChunk);
            if (!WriteFile(m_file, bytes, ask, &written, nullptr) || written == 0) return false;
            bytes += written;
            n -= written;
        }
        return true;
    }

    bool Commit() override {
        if (m_file == INVALID_HANDLE_VALUE || !FlushFileBuffers(m_file)) return false;
        const HANDLE file = m_file;
        m_file = INVALID_HANDLE_VALUE;
        if (!CloseHandle(file)) return false;
        if (!ReplaceFileW(m_targetPath.c_str(), m_tempPath.c_str(), nullptr, 0, nullptr, nullptr)) {
            const DWORD error = GetLastError();
            if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return false;
            if (!MoveFileExW(m_tempPath.c_str(), m_targetPath.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
                return false;
            }
        }
        m_committed = true;
        return true;
    }

private:
    HANDLE m_file;
    std::wstring m_tempPath;
    std::wstring m_targetPath;
    bool m_committed = false;
};

// A name beside the target that no file has yet, created empty and open for writing with the
// given attributes.
HANDLE CreateTemporaryBeside(const std::wstring& target, DWORD attributes, std::wstring& tempPath) {
    const unsigned long long seed =
        (static_cast<unsigned long long>(GetCurrentProcessId()) << 32) ^ GetTickCount64();
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        unsigned long long bits = seed + attempt * 0x9E3779B97F4A7C15ull;
        std::wstring suffix = L".";
        for (int i = 0; i < 6; ++i, bits >>= 4) suffix += L"0123456789abcdef"[bits & 0xF];
        tempPath = target + suffix + L".tmp";
        const HANDLE file = CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        attributes, nullptr);
        if (file != INVALID_HANDLE_VALUE) return file;
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

std::unique_ptr<FileReplacement> BeginFileReplacement(const std::string& path) {
    std::wstring target;
    if (!StrictWideText(path, target)) return nullptr;
    const DWORD attributes = GetFileAttributesW(target.c_str());
    // The new file starts with the attributes of the one it replaces. ReplaceFileW keeps them
    // too on Windows; Wine's does not.
    DWORD newAttributes = FILE_ATTRIBUTE_NORMAL;
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return nullptr;
        // Read-only binds every user on Windows; Wine lets root write such a file.
        if (attributes & FILE_ATTRIBUTE_READONLY) return nullptr;
        const DWORD kept =
            attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
        if (kept != 0) newAttributes = kept;
        // The target must be writable, as if it were opened for writing: this also refuses one
        // that another program holds without sharing.
        const HANDLE probe = CreateFileW(target.c_str(), GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (probe == INVALID_HANDLE_VALUE) return nullptr;
        CloseHandle(probe);
    }
    std::wstring temp;
    const HANDLE file = CreateTemporaryBeside(target, newAttributes, temp);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<Win32Replacement>(file, std::move(temp), std::move(target));
}
