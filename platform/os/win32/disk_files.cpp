// Point files read from a Windows disk. Paths are UTF-8 in the program and become UTF-16 here.
#include "disk_files.h"

#include <windows.h>

#include <string>

#include "wide_text.h"

namespace {

// Read in chunks a DWORD can count.
constexpr std::size_t kMaxChunk = 1u << 30;

class DiskReader : public PointFileReader {
public:
    explicit DiskReader(HANDLE file) : m_file(file) {}
    ~DiskReader() override { CloseHandle(m_file); }
    bool Read(std::uint8_t* buffer, std::size_t n, std::size_t& got) override {
        DWORD read = 0;
        const DWORD ask = static_cast<DWORD>(n < kMaxChunk ? n : kMaxChunk);
        if (!ReadFile(m_file, buffer, ask, &read, nullptr)) return false;
        got = read;
        return true;
    }

private:
    HANDLE m_file;
};

// What is there but is no file to read (a folder, a device): every read fails, so the load
// says it cannot read it.
class UnreadableReader : public PointFileReader {
public:
    bool Read(std::uint8_t*, std::size_t, std::size_t&) override { return false; }
};

}  // namespace

std::unique_ptr<PointFileReader> DiskFileSystem::OpenRead(const std::string& path) {
    std::wstring wide;
    if (!StrictWideText(path, wide)) return nullptr;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return std::make_unique<UnreadableReader>();
    }
    // A folder cannot be opened this way (it needs FILE_FLAG_BACKUP_SEMANTICS).
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<DiskReader>(file);
}
