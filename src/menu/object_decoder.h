#pragma once
// IG object pictures: palettes converted from Y, Cr, Cb and transparency to
// RGBA, and the run-length decoder that colours an object with a palette.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "menu/ig_model.h"
#include "menu/picture.h"

namespace navelo {

// 256 entries; index 255 is always transparent black.
using TRGBApalettes = std::array<Rgba, 256>;

// R + G × 256 + B × 65536.
std::uint32_t YCrCbToRGB(std::uint8_t y, std::uint8_t cr, std::uint8_t cb);

struct PaletteConversion {
    TRGBApalettes entries{};
    bool lastEntryOpaque = false;  // the segment's 256th entry was not transparent
};

// Converts palette entries (5 bytes each: id, Y, Cr, Cb, T).
PaletteConversion convertPalette(std::span<const std::uint8_t> entries);
// The palette of a loaded menu; a palette id with no segment gives transparent black.
PaletteConversion id2pal(const IgMenu& menu, std::size_t paletteId);

// Objects beyond this many pixels are refused: no IG plane is larger than
// 1920 × 1080, and a damaged size must not size an allocation.
inline constexpr std::uint64_t kMaxObjectPixels = 4096ull * 4096ull;

struct RleStats {
    std::size_t linesEnded = 0;
    bool overran = false;  // more lines than the object's height
};

// Decodes run-length data into a width × height picture coloured by the
// palette. Pixels the data does not reach keep the colour of index 0.
RgbaPicture rledecode(std::span<const std::uint8_t> data, int width, int height, const TRGBApalettes& palette,
                      RleStats* stats = nullptr);

// An object's run-length data: its fragments joined, at most object_data_length bytes.
std::vector<std::uint8_t> objectData(const IgMenu& menu, const TIGobject& object);

}  // namespace navelo
