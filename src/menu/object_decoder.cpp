/*
 * Turns stored palettes and run-length object data into RGBA pictures. id2pal finds a palette's
 * bytes in the resource data and hands them to convertPalette, which converts each 5-byte entry
 * through YCrCbToRGB. objectData joins an object's fragments, and rledecode colours those bytes
 * with a converted palette into a width × height picture. Every range read from the resource data
 * is clamped to its size first.
 */
#include "menu/object_decoder.h"

#include <algorithm>
#include <cstring>

namespace navelo {

namespace {

// Writes a run of `n` pixels four at a time with 16-byte stores. The last store
// may run up to three pixels past the run (never past `limit`): the decoder
// writes the picture in order and writes every pixel after the run again, by
// the codes that follow or by the fill that closes the picture.
inline void writeRun(Rgba* out, std::size_t n, Rgba colour, const Rgba* limit) {
    // n rounded up to a multiple of four, e.g. 5 → 8.
    const std::size_t whole = (n + 3) & ~std::size_t{3};
    // Too little room before `limit` for the rounded-up stores: write exactly n pixels instead.
    if (static_cast<std::size_t>(limit - out) < whole) {
        std::fill_n(out, n, colour);
        return;
    }
    const Rgba block[4] = {colour, colour, colour, colour};
    std::size_t i = 0;
    // Eight pixels per pass as two four-pixel blocks; since `whole` is a multiple of four, at most
    // one block remains.
    for (; i + 8 <= whole; i += 8) {
        std::memcpy(out + i, block, sizeof block);
        std::memcpy(out + i + 4, block, sizeof block);
    }
    if (i < whole) std::memcpy(out + i, block, sizeof block);
}

}  // namespace

std::uint32_t YCrCbToRGB(std::uint8_t y, std::uint8_t cr, std::uint8_t cb) {
    // Integer BT.601 conversion from studio range with coefficients scaled by 1000; the +500
    // rounds. Example: Y 235, Cr 128, Cb 128 gives (219 × 1164 + 500) / 1000 = 255 for all three.
    const int yd = (int{y} - 16) * 1164;
    const int crd = int{cr} - 128;
    const int cbd = int{cb} - 128;
    auto clamp = [](int v) { return std::max(0, std::min(255, v)); };
    const int r = clamp((yd + crd * 1596 + 500) / 1000);
    const int g = clamp((yd - crd * 813 - cbd * 391 + 500) / 1000);
    const int b = clamp((yd + cbd * 2018 + 500) / 1000);
    return static_cast<std::uint32_t>(r + g * 256 + b * 65536);
}

PaletteConversion convertPalette(std::span<const std::uint8_t> entries) {
    PaletteConversion out;
    // Entry ids the segment does not list stay transparent black.
    out.entries.fill(packRgba(0, 0, 0, 0));
    // At most 256 entries; a trailing partial entry is ignored, so 13 bytes give 2 entries.
    const std::size_t count = std::min<std::size_t>(entries.size(), 1280) / 5;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* e = entries.data() + i * 5;
        const std::uint32_t rgb = YCrCbToRGB(e[1], e[2], e[3]);
        // The first byte is the entry id, so entries may come in any order and a repeated id keeps
        // the later one.
        out.entries[e[0]] = packRgba(static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(rgb >> 8),
                                     static_cast<std::uint8_t>(rgb >> 16), e[4]);
        // i counts entries in segment order, so this tests the 256th entry listed, whatever its
        // id, before id 255 is overwritten below.
        if (i == 255 && e[4] != 0) out.lastEntryOpaque = true;
    }
    out.entries[255] = packRgba(0, 0, 0, 0);
    return out;
}

PaletteConversion id2pal(const IgMenu& menu, std::size_t paletteId) {
    if (paletteId >= menu.palettes.size() || !menu.palettes[paletteId].occurred) return convertPalette({});
    const auto& ref = menu.palettes[paletteId];
    // Both ends are clamped, so a reference past the data yields a shorter or empty span.
    const std::size_t begin = std::min<std::size_t>(ref.file_position, menu.resource.size());
    const std::size_t end = std::min<std::size_t>(begin + ref.length, menu.resource.size());
    return convertPalette(std::span<const std::uint8_t>(menu.resource).subspan(begin, end - begin));
}

std::vector<std::uint8_t> objectData(const IgMenu& menu, const TIGobject& object) {
    std::vector<std::uint8_t> data;
    // The reservation is capped by the data's size so a damaged length cannot size the allocation.
    data.reserve(std::min<std::size_t>(object.object_data_length, menu.resource.size()));
    for (const auto& f : object.fragments) {
        if (data.size() >= object.object_data_length) break;
        const std::size_t begin = std::min<std::size_t>(f.file_position, menu.resource.size());
        std::size_t end = std::min<std::size_t>(begin + f.length, menu.resource.size());
        // The last fragment is trimmed: length 100 with two 60-byte fragments takes 60 + 40 bytes.
        end = std::min(end, begin + (object.object_data_length - data.size()));
        data.insert(data.end(), menu.resource.begin() + static_cast<std::ptrdiff_t>(begin),
                    menu.resource.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return data;
}

RgbaPicture rledecode(std::span<const std::uint8_t> data, int width, int height, const TRGBApalettes& palette,
                      RleStats* stats) {
    if (width <= 0 || height <= 0 ||
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxObjectPixels) {
        return {};
    }
    // Every pixel is written: by the codes, or with index 0 where they end a line early or stop.
    RgbaPicture pic = RgbaPicture::unfilled(width, height);
    // Index 0 fills the line ends and whatever the data leaves unwritten.
    const Rgba zero = palette[0];
    const std::uint8_t* p = data.data();
    const std::uint8_t* const end = p + data.size();
    const std::size_t w = static_cast<std::size_t>(width);
    std::size_t x = 0;
    int y = 0;
    Rgba* row = pic.pixels.data();
    const Rgba* const limit = pic.pixels.data() + pic.pixels.size();
    std::size_t lines = 0;
    // Pads the unwritten rest of the current row with index 0, then moves to the next row.
    auto newLine = [&] {
        if (x < w) std::fill(row + x, row + w, zero);
        x = 0;
        ++y;
        ++lines;
        row += w;
    };
    // A run of `length` pixels; 0 fills the rest of the line and ends it.
    auto run = [&](std::size_t length, Rgba colour) {
        if (length == 0) {
            if (x < w) std::fill(row + x, row + w, colour);
            x = std::max(x, w);
            newLine();
            return;
        }
        // A run is clipped at the line's end; pixels past it are dropped, not wrapped. With width
        // 10, x 8 and length 5, two pixels are written, x becomes 13 and the line ends. A run
        // ending exactly at the width waits for an end-of-line code.
        if (x < w) writeRun(row + x, std::min(length, w - x), colour, limit);
        x += length;
        if (x > w) newLine();
    };
    while (p < end && y < height) {
        const std::uint8_t c = *p++;
        // A non-zero byte is one pixel of that palette index; 0 escapes to a run code.
        if (c != 0) {
            if (x < w) {
                // Single pixels come in strings: take the string up to the line's end in one go.
                row[x++] = palette[c];
                while (x < w && p < end && *p != 0) row[x++] = palette[*p++];
            } else if (++x > w) {
                newLine();
            }
            continue;
        }
        // A lone 0 as the last byte ends decoding.
        if (p >= end) break;
        const std::uint8_t f = *p++;
        // The top two bits choose the code: 0 a short run of index 0, 1 a 14-bit run of index 0, 2
        // a short run of a given index, 3 a 14-bit run of a given index.
        const unsigned kind = f >> 6;
        std::size_t length = f & 0x3Fu;
        switch (kind) {
            case 0:
                // 00 00 ends the line.
                if (length == 0) {
                    newLine();
                } else {
                    run(length, palette[0]);
                }
                break;
            case 1:
                // A code cut off by the data's end stops decoding.
                if (p >= end) {
                    p = end;
                    break;
                }
                // The low six bits are the high part: 0x41 0x20 gives length 0x120 = 288.
                length = (length << 8) | *p++;
                run(length, palette[0]);
                break;
            case 2:
                if (p >= end) {
                    p = end;
                    break;
                }
                run(length, palette[*p++]);
                break;
            default:
                if (end - p < 2) {
                    p = end;
                    break;
                }
                length = (length << 8) | *p++;
                run(length, palette[*p++]);
                break;
        }
    }
    // Data that ran out early: the rest of the current row and all rows below take index 0.
    if (y < height) {
        if (x < w) std::fill(row + x, row + w, zero);
        std::fill(row + w, pic.pixels.data() + pic.pixels.size(), zero);
    }
    if (stats) {
        stats->linesEnded = lines;
        // Every line was ended while bytes remained.
        stats->overran = y >= height && p < end;
    }
    return pic;
}

}  // namespace navelo
