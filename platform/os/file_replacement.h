// Writing a file so that whoever reads it finds either the old file or the whole new one: the
// new contents go into a file beside the target, which then takes the target's place in one
// step. Every file the program writes is written this way.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// A new file under way. Destroying it before a successful Commit removes the new file and
// leaves the target as it was.
class FileReplacement {
public:
    virtual ~FileReplacement() = default;
    FileReplacement() = default;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Appends all n bytes to the new file, or fails.
    virtual bool Write(const void* bytes, std::size_t n) = 0;
    // Makes the new file durable and puts it in the target's place. False, with the target
    // untouched, when that fails.
    virtual bool Commit() = 0;
};

// Starts replacing the file at `path` (UTF-8), which need not exist yet. Null when it cannot
// be replaced: it is a folder or some other thing than a file, the user may not write it, or
// no new file can be made beside it. The new file takes the old one's permissions. A path
// through a symbolic link replaces the file the link points at, not the link.
std::unique_ptr<FileReplacement> BeginFileReplacement(const std::string& path);

// The file at `path` replaced by `contents`. False, with the old file kept, on any failure.
bool ReplaceFileContents(const std::string& path, std::string_view contents);
