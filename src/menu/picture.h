#pragma once
// An RGBA picture: pixels as 32-bit words whose bytes in memory are R, G, B, A.
// Alpha is straight (colours are not premultiplied), so the palette's colour
// stays in a pixel whatever its opacity.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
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

// Leaves new elements uninitialised, so that a decoder writing every pixel
// once does not pay for clearing them first.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using PixelBuffer = std::vector<Rgba, UninitialisedAllocator<Rgba>>;

struct RgbaPicture {
    int width = 0;
    int height = 0;
    PixelBuffer pixels;  // width × height, row by row

    RgbaPicture() = default;
    RgbaPicture(int w, int h, Rgba fill = 0) : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}
    // A picture whose pixels the caller writes, every one of them.
    static RgbaPicture unfilled(int w, int h) {
        RgbaPicture p;
        p.width = w;
        p.height = h;
        p.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        return p;
    }
    bool empty() const { return width <= 0 || height <= 0; }
    Rgba at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
    Rgba& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
    const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(pixels.data()); }
};

}  // namespace navelo
