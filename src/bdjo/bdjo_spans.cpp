/*
 * Finds where a BD-J object's structures lie by reading a copy of its bytes. The spans are packed
 * with those bytes into a SelectedPlace.
 */
#include "bdjo/bdjo_spans.h"

#include "bdjo/bdjo_file.h"
#include "core/field_reader.h"

namespace navelo {

FieldSpans bdjoSpans(std::span<const std::uint8_t> bytes) {
    FieldReader in("BD-J object", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    FieldSpans spans;
    // The spans are dropped together, not partly, if the read fails, runs past the data, or
    // records a span beyond the byte count.
    if (!readBdjoWithSpans(in, spans) || in.overrun() || !spans.within(bytes.size())) return {};
    return spans;
}

SelectedPlace bdjoPlace(std::vector<std::uint8_t> bytes, std::string file, std::string path) {
    SelectedPlace place{std::move(file), std::move(path), false, std::move(bytes), {}};
    place.spans = bdjoSpans(place.bytes);
    return place;
}

}  // namespace navelo
