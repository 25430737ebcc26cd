// The XY point file: the raw image of the point table's slots.
//
// File layout (a contract with every file saved so far; do not change it):
// exactly 8000 bytes, no header; 1000 records of 8 bytes, one per slot in
// slot order; record i at byte 8*i holds X then Y, each a signed 32-bit
// little-endian integer. A load reads at most the first 8000 bytes of a
// file of any length; a shorter file leaves the remaining slots zero.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "point_table.h"

constexpr std::size_t kPointFileSize = PointTable::kSlotCount * 8;
using PointImage = std::array<std::uint8_t, kPointFileSize>;

PointImage EncodePointImage(const PointTable::Slots& slots);
// Decodes the first `length` bytes; the rest of the slots are zero.
PointTable::Slots DecodePointImage(const std::uint8_t* bytes, std::size_t length);

// The file operations the point file needs. The real ones work on the disk;
// tests put in files that fail part way.
class PointFileReader {
public:
    virtual ~PointFileReader() = default;
    // Reads up to n bytes; false on a read error. Fewer bytes only at the end.
    virtual bool Read(std::uint8_t* buffer, std::size_t n, std::size_t& got) = 0;
};

class PointFileWriter {
public:
    virtual ~PointFileWriter() = default;  // abandons the new file unless committed
    // Writes all n bytes or fails.
    virtual bool Write(const std::uint8_t* bytes, std::size_t n) = 0;
    // Makes the written file durable and puts it in the target's place in one step.
    virtual bool Commit() = 0;
};

class PointFileSystem {
public:
    virtual ~PointFileSystem() = default;
    // Null when the file cannot be opened. A file that opens but is no point
    // file to read (a folder, a pipe) gives a reader whose reads fail.
    virtual std::unique_ptr<PointFileReader> OpenRead(const std::string& path) = 0;
    // A new file that replaces `path` only on Commit; null when it cannot be created.
    virtual std::unique_ptr<PointFileWriter> CreateReplacement(const std::string& path) = 0;
};

enum class SaveResult {
    Saved,
    CannotCreate,  // nothing was written; an existing file is untouched
    WriteFailed,   // writing or replacing failed; an existing file is untouched
};

enum class LoadResult {
    Loaded,
    CannotOpen,  // nothing changed
    ReadFailed,  // nothing changed
};

SaveResult WritePointFile(const std::string& path, const PointTable& table, PointFileSystem& files);

// Reads the whole image first and replaces the table only once it has been
// read (PointTable::ReplaceFromImage).
LoadResult ReadPointFile(const std::string& path, PointTable& table, PointFileSystem& files);
