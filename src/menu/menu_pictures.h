#pragma once
// The pictures of a loaded menu, made on first use: each palette is converted
// once and each object is decoded once per palette, then kept until the menu
// is replaced.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/log.h"
#include "menu/ig_model.h"
#include "menu/object_decoder.h"

namespace navelo {

// All the pictures one menu keeps, together: 1 GiB of RGBA, many times what a
// real menu's objects in all its palettes take. Past it further objects are
// refused, so that a stream of many large objects cannot claim unbounded memory.
inline constexpr std::uint64_t kMaxMenuPixels = 256ull * 1024ull * 1024ull;

class MenuPictures {
public:
    // The menu must outlive this cache. Messages (palette errors, refused
    // objects) go to `log` when given.
    explicit MenuPictures(const IgMenu& menu, Log* log = nullptr, std::uint64_t pixelBudget = kMaxMenuPixels);

    // The object in the palette; an empty picture for an object id that never
    // occurred, is beyond the list or cannot be decoded.
    const RgbaPicture& picture(std::size_t objectId, std::size_t paletteId);
    bool cached(std::size_t objectId, std::size_t paletteId) const;
    const TRGBApalettes& palette(std::size_t paletteId);

    std::size_t decodeCount() const { return decodes_; }
    std::size_t paletteConversions() const { return conversions_; }
    // Pixels of all the pictures decoded so far.
    std::uint64_t pixelsHeld() const { return pixelsHeld_; }
    const IgMenu& menu() const { return menu_; }

private:
    const IgMenu& menu_;
    Log* log_;
    std::vector<std::vector<std::unique_ptr<RgbaPicture>>> slots_;  // [object][palette]
    std::vector<std::optional<TRGBApalettes>> palettes_;
    std::vector<bool> refusedReported_;
    RgbaPicture empty_;
    std::size_t decodes_ = 0;
    std::size_t conversions_ = 0;
    std::uint64_t pixelBudget_;
    std::uint64_t pixelsHeld_ = 0;
    bool budgetReported_ = false;
};

}  // namespace navelo
