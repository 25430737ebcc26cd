// vantrel_ico: writes a Windows icon file from PNG pictures, one image each, as 32-bit BGRA
// bitmaps with their alpha (the form every Windows version reads), so the PNGs stay the one
// source of the program's icon.
//
//   vantrel_ico OUT.ico IN.png...
//
// Runs on the build machine during a cross build.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> bgra;  // top row first, straight (not premultiplied) alpha
};

bool ReadPng(const char* path, Picture& picture, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) {
        error = image.message;
        return false;
    }
    image.format = PNG_FORMAT_BGRA;
    if (image.width == 0 || image.height == 0 || image.width > 256 || image.height > 256) {
        png_image_free(&image);
        error = "an icon image is 1 to 256 pixels wide and high";
        return false;
    }
    picture.width = image.width;
    picture.height = image.height;
    picture.bgra.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.bgra.data(), 0, nullptr)) {
        error = image.message;
        return false;
    }
    return true;
}

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// The image as an icon stores it: a BITMAPINFOHEADER of twice the height (colour and mask),
// the colour rows bottom-up, then the 1-bit AND mask (set where the picture is transparent),
// each mask row padded to 32 bits.
std::vector<std::uint8_t> IconImage(const Picture& p) {
    const std::uint32_t maskStride = (p.width + 31) / 32 * 4;
    const std::uint32_t colourSize = p.width * p.height * 4;
    std::vector<std::uint8_t> out;
    Put32(out, 40);                                  // biSize
    Put32(out, p.width);                             // biWidth
    Put32(out, p.height * 2);                        // biHeight
    Put16(out, 1);                                   // biPlanes
    Put16(out, 32);                                  // biBitCount
    Put32(out, 0);                                   // biCompression: BI_RGB
    Put32(out, colourSize + maskStride * p.height);  // biSizeImage
    for (int i = 0; i < 4; ++i) Put32(out, 0);       // resolution, colours used and important
    for (std::uint32_t row = p.height; row-- > 0;) {
        const std::uint8_t* line = &p.bgra[row * p.width * 4];
        out.insert(out.end(), line, line + p.width * 4);
    }
    for (std::uint32_t row = p.height; row-- > 0;) {
        std::vector<std::uint8_t> mask(maskStride, 0);
        for (std::uint32_t x = 0; x < p.width; ++x) {
            if (p.bgra[(row * p.width + x) * 4 + 3] == 0) mask[x / 8] |= 0x80 >> (x % 8);
        }
        out.insert(out.end(), mask.begin(), mask.end());
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: vantrel_ico OUT.ico IN.png...\n");
        return 2;
    }
    std::vector<Picture> pictures;
    for (int i = 2; i < argc; ++i) {
        Picture picture;
        std::string error;
        if (!ReadPng(argv[i], picture, error)) {
            std::fprintf(stderr, "vantrel_ico: %s: %s\n", argv[i], error.c_str());
            return 1;
        }
        pictures.push_back(std::move(picture));
    }

    // ICONDIR, one ICONDIRENTRY per image, then the images.
    std::vector<std::uint8_t> file;
    Put16(file, 0);  // reserved
    Put16(file, 1);  // type: icon
    Put16(file, static_cast<std::uint32_t>(pictures.size()));
    std::vector<std::vector<std::uint8_t>> images;
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(pictures.size());
    for (const Picture& p : pictures) {
        images.push_back(IconImage(p));
        file.push_back(static_cast<std::uint8_t>(p.width == 256 ? 0 : p.width));
        file.push_back(static_cast<std::uint8_t>(p.height == 256 ? 0 : p.height));
        file.push_back(0);  // colour count: none (more than 256 colours)
        file.push_back(0);  // reserved
        Put16(file, 1);     // planes
        Put16(file, 32);    // bits per pixel
        Put32(file, static_cast<std::uint32_t>(images.back().size()));
        Put32(file, offset);
        offset += static_cast<std::uint32_t>(images.back().size());
    }
    for (const auto& image : images) file.insert(file.end(), image.begin(), image.end());

    const std::string out = argv[1];
    std::ofstream stream(out, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(file.data()),
                 static_cast<std::streamsize>(file.size()));
    stream.close();
    if (!stream) {
        std::fprintf(stderr, "vantrel_ico: cannot write %s\n", out.c_str());
        std::remove(out.c_str());
        return 1;
    }
    return 0;
}
