/*
 * Names the byte ranges of a loaded menu's parts inside its resource data and cuts out the bytes
 * around one chosen range. igSpans walks the composition's segments, then every object's
 * fragments, then every palette that occurred, and keeps only references that lie wholly inside
 * the data. igPlace builds the place from those spans, asks it for its selected span, and copies
 * that span plus up to kAround bytes on either side.
 */
#include "menu/menu_spans.h"

#include <algorithm>

#include <fmt/format.h>

namespace navelo {

namespace {

// Bytes kept on either side of a segment for context.
constexpr std::uint64_t kAround = 4096;

}  // namespace

FieldSpans igSpans(const IgMenu& menu) {
    FieldSpans spans;
    const std::uint64_t size = menu.resource.size();
    const auto add = [&](std::string path, std::uint64_t at, std::uint64_t length) {
        // Zero-length references are dropped; a range ending exactly at the data's size is kept.
        if (length > 0 && at + length <= size) spans.add(std::move(path), at, at + length);
    };
    const auto& segments = menu.composition.segments;
    for (std::size_t k = 0; k < segments.size(); ++k) {
        add(fmt::format("Composition/segment[{}]", k), segments[k].file_position, segments[k].length);
    }
    for (std::size_t id = 0; id < menu.objects.size(); ++id) {
        const auto& fragments = menu.objects[id].fragments;
        for (std::size_t k = 0; k < fragments.size(); ++k) {
            add(fmt::format("Object[{}]/fragment[{}]", id, k), fragments[k].file_position, fragments[k].length);
        }
    }
    for (std::size_t id = 0; id < menu.palettes.size(); ++id) {
        const auto& p = menu.palettes[id];
        if (p.occurred) add(fmt::format("Palette[{}]", id), p.file_position, p.length);
    }
    return spans;
}

SelectedPlace igPlace(const IgMenu& menu, std::string file, std::string path) {
    SelectedPlace place{std::move(file), std::move(path), false, {}, igSpans(menu)};
    place.fileSize = menu.resource.size();
    const FieldSpan* span = place.span();
    // With no matching span the place keeps its file size but no bytes.
    if (!span) return place;
    // Clamped at the data's start: offset 1000 gives base 0, offset 5000 gives base 904.
    const std::uint64_t from = span->offset > kAround ? span->offset - kAround : 0;
    const std::uint64_t to = std::min<std::uint64_t>(menu.resource.size(), span->end() + kAround);
    place.base = from;
    place.bytes.assign(menu.resource.begin() + static_cast<std::ptrdiff_t>(from),
                       menu.resource.begin() + static_cast<std::ptrdiff_t>(to));
    return place;
}

}  // namespace navelo
