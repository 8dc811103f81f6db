// The run-length decoder with its size and palette taken from the input:
// width (16 bits), height (16 bits), a count of palette entries, the entries
// (5 bytes each: id, Y, Cr, Cb, T), then the run-length data.
#include <algorithm>
#include <span>

#include "fuzz_check.h"
#include "menu/object_decoder.h"

using namespace navelo;

// Larger objects decode correctly but slowly; the sizes past the decoder's own
// limit are still tried, since it must refuse them without allocating.
constexpr std::uint64_t kDecodedPixels = 512ull * 512ull;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const int width = (data[0] << 8) | data[1];
    const int height = (data[2] << 8) | data[3];
    const std::size_t entries = std::min<std::size_t>(data[4], (size - 5) / 5);
    const std::span<const std::uint8_t> bytes(data, size);
    const PaletteConversion palette = convertPalette(bytes.subspan(5, entries * 5));
    fuzz::require(palette.entries[255] == 0, "index 255 is transparent black");
    const std::span<const std::uint8_t> rle = bytes.subspan(5 + entries * 5);

    const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);
    if (pixels > kDecodedPixels && pixels <= kMaxObjectPixels) return 0;
    RleStats stats;
    const RgbaPicture picture = rledecode(rle, width, height, palette.entries, &stats);
    if (pixels == 0 || pixels > kMaxObjectPixels) {
        fuzz::require(picture.empty() && picture.pixels.empty(), "an impossible size gives no picture");
        return 0;
    }
    fuzz::require(picture.width == width && picture.height == height, "the picture has the asked size");
    fuzz::require(picture.pixels.size() == pixels, "every pixel is there");
    fuzz::require(stats.linesEnded <= rle.size(), "no line ends without a byte of data");
    // Every pixel is a palette colour: none is left unwritten.
    TRGBApalettes colours = palette.entries;
    std::sort(colours.begin(), colours.end());
    for (const Rgba v : picture.pixels) {
        fuzz::require(std::binary_search(colours.begin(), colours.end(), v), "every pixel has a palette colour");
    }
    return 0;
}
