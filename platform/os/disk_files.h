// The point file on the disk of the platform the program runs on.
#pragma once

#include <memory>
#include <string>

#include "point_file.h"

// A save is a file replacement (file_replacement.h): it writes a new file beside the target
// and puts it in the target's place in one step,
// so the old file survives any failure. A load opens without waiting and reads regular files
// only: a folder, a pipe or a device opens but cannot be read (LoadResult::ReadFailed).
class DiskFileSystem final : public PointFileSystem {
public:
    std::unique_ptr<PointFileReader> OpenRead(const std::string& path) override;
    std::unique_ptr<PointFileWriter> CreateReplacement(const std::string& path) override;
};

inline SaveResult WritePointFile(const std::string& path, const PointTable& table) {
    DiskFileSystem disk;
    return WritePointFile(path, table, disk);
}

inline LoadResult ReadPointFile(const std::string& path, PointTable& table) {
    DiskFileSystem disk;
    return ReadPointFile(path, table, disk);
}
