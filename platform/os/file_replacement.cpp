#include "file_replacement.h"

bool ReplaceFileContents(const std::string& path, std::string_view contents) {
    const std::unique_ptr<FileReplacement> file = BeginFileReplacement(path);
    return file != nullptr && file->Write(contents.data(), contents.size()) && file->Commit();
}
