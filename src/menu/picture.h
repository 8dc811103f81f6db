#pragma once
// An RGBA picture: pixels as 32-bit words whose bytes in memory are R, G, B, A.
// Alpha is straight (colours are not premultiplied), so the palette's colour
// stays in a pixel whatever its opacity.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace navelo {

using Rgba = std::uint32_t;

// The blending reads alpha as the word's top byte.
static_assert(std::endian::native == std::endian::little);

inline Rgba packRgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    const std::array<std::uint8_t, 4> bytes{r, g, b, a};
    Rgba v;
    std::memcpy(&v, bytes.data(), 4);
    return v;
}
inline std::array<std::uint8_t, 4> unpackRgba(Rgba v) {
    std::array<std::uint8_t, 4> bytes;
    std::memcpy(bytes.data(), &v, 4);
    return bytes;
}

struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;  // width × height, row by row

    RgbaPicture() = default;
    RgbaPicture(int w, int h, Rgba fill = 0) : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}
    bool empty() const { return width <= 0 || height <= 0; }
    Rgba at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
    Rgba& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
    const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(pixels.data()); }
};

}  // namespace navelo
