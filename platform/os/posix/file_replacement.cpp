// The new file is created beside the target, synced and renamed over it: rename is atomic
// within one file system, and beside the target is on the same one.
#include "file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

class PosixReplacement final : public FileReplacement {
public:
    PosixReplacement(int fd, std::string tempPath, std::string targetPath)
        : m_fd(fd), m_tempPath(std::move(tempPath)), m_targetPath(std::move(targetPath)) {}
    ~PosixReplacement() override {
        if (m_fd >= 0) ::close(m_fd);
        if (!m_committed) ::unlink(m_tempPath.c_str());
    }

    bool Write(const void* data, std::size_t n) override {
        const auto* bytes = static_cast<const char*>(data);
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
        if (m_fd < 0 || ::fsync(m_fd) != 0) return false;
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
        std::string name =
            target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(s_serial++);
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

std::unique_ptr<FileReplacement> BeginFileReplacement(const std::string& path) {
    if (path.empty()) return nullptr;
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
    return std::make_unique<PosixReplacement>(fd, std::move(temp), target);
}
