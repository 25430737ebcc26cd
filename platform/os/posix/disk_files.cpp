// Point files read from a POSIX disk: regular files only, opened without waiting.
#include "disk_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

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
