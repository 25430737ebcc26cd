/*
 * Converts the table's slots to a fixed-size byte image and back, and moves that image through a
 * PointFileSystem. A save encodes everything in memory before its single write, and the target
 * changes only on Commit. A load gathers bytes until the image is full or the file ends, and
 * touches the table as its last step.
 */
#include "point_file.h"

namespace {

void PutLittleEndian(std::uint8_t* out, std::int32_t value) {
    // Shifts on the unsigned bits give the same bytes on every host: -2 is 0xFFFFFFFE and is
    // stored as FE FF FF FF.
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

std::int32_t GetLittleEndian(const std::uint8_t* in) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    return static_cast<std::int32_t>(bits);
}

}  // namespace

PointImage EncodePointImage(const PointTable::Slots& slots) {
    PointImage image{};
    for (std::size_t i = 0; i < slots.size(); ++i) {
        PutLittleEndian(&image[8 * i], slots[i].x);
        PutLittleEndian(&image[8 * i + 4], slots[i].y);
    }
    return image;
}

PointTable::Slots DecodePointImage(const std::uint8_t* bytes, std::size_t length) {
    PointImage image{};
    for (std::size_t i = 0; i < length && i < image.size(); ++i) image[i] = bytes[i];
    PointTable::Slots slots{};
    for (std::size_t i = 0; i < slots.size(); ++i) {
        slots[i].x = GetLittleEndian(&image[8 * i]);
        slots[i].y = GetLittleEndian(&image[8 * i + 4]);
    }
    return slots;
}

SaveResult WritePointFile(const std::string& path, const PointTable& table,
                          PointFileSystem& files) {
    std::unique_ptr<PointFileWriter> file = files.CreateReplacement(path);
    if (!file) return SaveResult::CannotCreate;
    const PointImage image = EncodePointImage(table.AllSlots());
    // A failed write skips Commit, and the return then destroys the writer uncommitted.
    if (!file->Write(image.data(), image.size()) || !file->Commit()) return SaveResult::WriteFailed;
    return SaveResult::Saved;
}

LoadResult ReadPointFile(const std::string& path, PointTable& table, PointFileSystem& files) {
    std::unique_ptr<PointFileReader> file = files.OpenRead(path);
    if (!file) return LoadResult::CannotOpen;
    PointImage image{};
    std::size_t length = 0;
    // A read may deliver less than was asked, so each pass continues at length; zero bytes mean
    // the end.
    while (length < image.size()) {
        std::size_t got = 0;
        if (!file->Read(image.data() + length, image.size() - length, got)) {
            return LoadResult::ReadFailed;
        }
        if (got == 0) break;
        length += got;
    }
    file.reset();
    table.ReplaceFromImage(DecodePointImage(image.data(), length));
    return LoadResult::Loaded;
}
