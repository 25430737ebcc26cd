// The point file on a POSIX disk: a save writes a temporary file beside the
// target, syncs it and renames it over the target, so the old file survives
// any failure.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>
#include <string>

#include "disk_files.h"

namespace {

class DiskReader : public PointFileReader {
public:
    // A file that is no regular file (a folder, a pipe, a device) is opened
    // only to be refused: its reads fail.
    DiskReader(int fd, bool regular) : m_fd(fd), m_regular(regular) {}
    ~DiskReader() override { ::close(m_fd); }
    bool Read(std::uint8_t* buffer, std::size_t n, std::size_t& got) override {
        if (!m_regular) return false;
        for (;;) {
            const ssize_t r = ::read(m_fd, buffer, n);
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) return false;
            got = static_cast<std::size_t>(r);
            return true;
        }
    }

private:
    int m_fd;
    bool m_regular;
};

class DiskWriter : public PointFileWriter {
public:
    DiskWriter(int fd, std::string tempPath, std::string targetPath)
        : m_fd(fd), m_tempPath(std::move(tempPath)), m_targetPath(std::move(targetPath)) {}
    ~DiskWriter() override {
        if (m_fd >= 0) ::close(m_fd);
        if (!m_committed) ::unlink(m_tempPath.c_str());
    }
    bool Write(const std::uint8_t* bytes, std::size_t n) override {
        while (n > 0) {
            const ssize_t w = ::write(m_fd, bytes, n);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            bytes += w;
            n -= static_cast<std::size_t>(w);
        }
        return true;
    }
    bool Commit() override {
        if (::fsync(m_fd) != 0) return false;
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0) return false;
        if (::rename(m_tempPath.c_str(), m_targetPath.c_str()) != 0) return false;
        m_committed = true;
        return true;
    }

private:
    int m_fd;
    std::string m_tempPath;
    std::string m_targetPath;
    bool m_committed = false;
};

// A save through a symbolic link replaces the file it points at, not the link.
std::string ResolveTarget(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
    return path;
}

// A new file beside the target, under a name nobody else holds. Created 0666 less the umask,
// as any new file of the user's; the caller gives it the old file's mode.
int CreateTempBeside(const std::string& target, std::string* tempPath) {
    static unsigned s_serial = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = target + ".tmp-" + std::to_string(::getpid()) + "-" +
                           std::to_string(s_serial++);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            *tempPath = std::move(name);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

}  // namespace

std::unique_ptr<PointFileReader> DiskFileSystem::OpenRead(const std::string& path) {
    // Without O_NONBLOCK a pipe nobody writes to would hold the open, and the
    // window with it; a regular file reads the same either way.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat st;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    return std::make_unique<DiskReader>(fd, regular);
}

std::unique_ptr<PointFileWriter> DiskFileSystem::CreateReplacement(const std::string& path) {
    const std::string target = ResolveTarget(path);
    struct stat st;
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return nullptr;
    // The target must be writable for the user, as if it were opened for writing.
    if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) {
        return nullptr;
    }
    std::string temp;
    const int fd = CreateTempBeside(target, &temp);
    if (fd < 0) return nullptr;
    if (::stat(target.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
    return std::make_unique<DiskWriter>(fd, std::move(temp), target);
}
