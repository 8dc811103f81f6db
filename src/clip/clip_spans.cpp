#include "clip/clip_spans.h"

#include <vector>

#include "clip/clip_file.h"
#include "core/field_reader.h"

namespace navelo {

FieldSpans clipSpans(std::span<const std::uint8_t> bytes) {
    FieldReader in("clip", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    auto read = readClip(in);
    if (!read || read->truncated) return {};
    // A read accepted with a part cut off is not a file to lay out.
    if (incompleteRead(in, read->truncated) || !read->spans.within(bytes.size())) return {};
    return std::move(read->spans);
}

SelectedPlace clipPlace(const TCLPI& model, std::string file, std::string path) {
    SelectedPlace place{std::move(file), std::move(path), true, {}, {}};
    auto bytes = writeClip(model);
    if (!bytes) return place;
    place.bytes = std::move(*bytes);
    place.spans = clipSpans(place.bytes);
    return place;
}

}  // namespace navelo
