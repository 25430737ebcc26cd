// A point file's save is a file replacement (file_replacement.h) by another name.
#include "disk_files.h"

#include <memory>
#include <utility>

#include "file_replacement.h"

namespace {

class DiskWriter final : public PointFileWriter {
public:
    explicit DiskWriter(std::unique_ptr<FileReplacement> file) : m_file(std::move(file)) {}
    bool Write(const std::uint8_t* bytes, std::size_t n) override {
        return m_file->Write(bytes, n);
    }
    bool Commit() override { return m_file->Commit(); }

private:
    std::unique_ptr<FileReplacement> m_file;
};

}  // namespace

std::unique_ptr<PointFileWriter> DiskFileSystem::CreateReplacement(const std::string& path) {
    std::unique_ptr<FileReplacement> file = BeginFileReplacement(path);
    if (file == nullptr) return nullptr;
    return std::make_unique<DiskWriter>(std::move(file));
}
