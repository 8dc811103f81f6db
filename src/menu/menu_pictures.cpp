/*
 * Caches the RGBA pictures of a menu's objects, one per object and palette. picture() finds or
 * creates the slot for an (object, palette) pair. An object over the per-object size limit or the
 * remaining pixel budget gets an empty picture, which is cached as well. Any other object is
 * run-length decoded with the colours from palette(), which converts each palette at most once.
 * Decoded pixels add up in pixelsHeld_, and every later budget check subtracts from that total.
 */
#include "menu/menu_pictures.h"

#include <fmt/format.h>

namespace navelo {

MenuPictures::MenuPictures(const IgMenu& menu, Log* log, std::uint64_t pixelBudget)
    : menu_(menu), log_(log), slots_(menu.objects.size()), palettes_(menu.palettes.size()),
      refusedReported_(menu.objects.size(), false), pixelBudget_(pixelBudget) {}

const TRGBApalettes& MenuPictures::palette(std::size_t paletteId) {
    // Palette ids past the list colour with this all-zero palette, built once.
    static const TRGBApalettes kTransparent = [] {
        TRGBApalettes p;
        p.fill(0);
        return p;
    }();
    if (paletteId >= palettes_.size()) return kTransparent;
    auto& slot = palettes_[paletteId];
    if (!slot) {
        const PaletteConversion c = id2pal(menu_, paletteId);
        ++conversions_;
        // A palette whose last entry is opaque is reported, but its converted entries are still
        // stored and used.
        if (c.lastEntryOpaque && log_) log_->log(fmt::format("Palette error (pal: {})", paletteId));
        slot = c.entries;
    }
    return *slot;
}

bool MenuPictures::cached(std::size_t objectId, std::size_t paletteId) const {
    return objectId < slots_.size() && paletteId < slots_[objectId].size() && slots_[objectId][paletteId] != nullptr;
}

const RgbaPicture& MenuPictures::picture(std::size_t objectId, std::size_t paletteId) {
    if (objectId >= menu_.objects.size()) return empty_;
    const TIGobject& object = menu_.objects[objectId];
    if (!object.occurred()) return empty_;
    auto& row = slots_[objectId];
    // Palette ids beyond the list still get a slot: they colour with transparent black.
    if (paletteId > 0xFF) return empty_;
    if (row.size() <= paletteId) row.resize(paletteId + 1);
    auto& slot = row[paletteId];
    if (slot) return *slot;
    // Width times height in 64 bits, so even 65535 by 65535 cannot overflow.
    const std::uint64_t pixels = std::uint64_t{object.object_width} * object.object_height;
    if (pixels > kMaxObjectPixels) {
        if (!refusedReported_[objectId] && log_) {
            log_->log(fmt::format("Object {:04X}: size {}x{} is too large to decode", objectId, object.object_width,
                                  object.object_height));
        }
        // refusedReported_ limits the message to one per object across all its palettes; the empty
        // picture cached below stops the check from running again for this pair.
        refusedReported_[objectId] = true;
        slot = std::make_unique<RgbaPicture>();
        return *slot;
    }
    // The remaining budget is pixelBudget_ less what is held, clamped at zero so the unsigned
    // subtraction cannot wrap. With a budget of 100 and 90 held, an object of 11 pixels is refused
    // and one of 10 is decoded.
    if (pixels > pixelBudget_ - std::min(pixelsHeld_, pixelBudget_)) {
        if (!budgetReported_ && log_) {
            log_->log(fmt::format("Object {:04X}: not decoded, the menu's pictures already take {} MB", objectId,
                                  pixelsHeld_ * 4 / (1024 * 1024)));
        }
        // One budget message serves the whole cache, whichever object meets the limit first.
        budgetReported_ = true;
        slot = std::make_unique<RgbaPicture>();
        return *slot;
    }
    const TRGBApalettes& pal = palette(paletteId);
    RleStats stats;
    // An object in one fragment is decoded where it lies; only split objects are joined first.
    const auto& f = object.fragments.front();
    // The object is decoded straight from the resource when it has one fragment, or when its first
    // fragment already holds object_data_length bytes, and only if those bytes lie inside the
    // resource. Otherwise objectData first joins the fragments into one buffer.
    const bool inPlace = object.fragments.size() == 1 || f.length >= object.object_data_length;
    if (inPlace && std::size_t{f.file_position} + std::min(f.length, object.object_data_length) <= menu_.resource.size()) {
        const std::span<const std::uint8_t> data(menu_.resource.data() + f.file_position, std::min(f.length, object.object_data_length));
        slot = std::make_unique<RgbaPicture>(rledecode(data, object.object_width, object.object_height, pal, &stats));
    } else {
        const auto data = objectData(menu_, object);
        slot = std::make_unique<RgbaPicture>(rledecode(data, object.object_width, object.object_height, pal, &stats));
    }
    ++decodes_;
    // The decoded picture's actual pixel count, not the width times height estimate, is what
    // counts against the budget.
    pixelsHeld_ += slot->pixels.size();
    return *slot;
}

}  // namespace navelo
