#pragma once
// 8-bit RGBA PNG files for pictures, without a windowing toolkit.
#include <filesystem>

#include "core/error.h"
#include "menu/picture.h"

namespace navelo {

// Writes the picture's exact pixels, alpha kept.
Status writePng(const std::filesystem::path& file, const RgbaPicture& picture);
// Reads any PNG as straight 8-bit RGBA.
Expected<RgbaPicture> readPng(const std::filesystem::path& file);

}  // namespace navelo
