/*
 * Writes and reads 8-bit RGBA PNG files through libpng's simplified image interface. Writing
 * encodes into memory in two passes and hands the bytes to the program's shared file writer.
 * Reading asks for RGBA output and turns away pictures of zero size or larger than 16384 on a
 * side. On every failure the libpng image state is freed and the file name and libpng's message
 * come back as an error.
 */
#include "menu/png_file.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/file_io.h"

namespace navelo {

Status writePng(const std::filesystem::path& file, const RgbaPicture& picture) {
    const std::string name = file.filename().string();
    if (picture.empty()) return Error{name, 0, "", "The picture is empty"};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGBA;
    const std::string path = file.string();
    // Encoded in memory first and then written as every output file is: the
    // library's own file writer would remove the target (a device, say) when
    // writing to it fails.
    png_alloc_size_t size = 0;
    // With a null buffer, the first call only measures the encoded size into size; a zero row
    // stride lets libpng derive the stride from the width and the RGBA format.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.bytes(), 0, nullptr)) {
        const std::string why = image.message;
        png_image_free(&image);
        return Error{name, 0, "", "Cannot write " + path + ": " + why};
    }
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.bytes(), 0, nullptr)) {
        const std::string why = image.message;
        png_image_free(&image);
        return Error{name, 0, "", "Cannot write " + path + ": " + why};
    }
    // The second call sets size to the bytes actually written, which may be fewer than measured.
    bytes.resize(size);
    return writeFileReplacing(file, bytes);
}

Expected<RgbaPicture> readPng(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    const std::string path = file.string();
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        const std::string why = image.message;
        png_image_free(&image);
        return Error{name, 0, "", "Cannot read " + path + ": " + why};
    }
    // Set after the header is read, so libpng converts whatever colour type the file holds to
    // 8-bit straight RGBA as it decodes.
    image.format = PNG_FORMAT_RGBA;
    // No picture larger than 16384 × 16384 is taken.
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        png_image_free(&image);
        return Error{name, 0, "", "Unusable picture size in " + path};
    }
    // At the 16384 bound the buffer is 16384 × 16384 × 4 = 1073741824 bytes, and the int casts
    // cannot overflow.
    RgbaPicture picture(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
        const std::string why = image.message;
        png_image_free(&image);
        return Error{name, 0, "", "Cannot read " + path + ": " + why};
    }
    return picture;
}

}  // namespace navelo
