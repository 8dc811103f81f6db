#include "navigation/navigation_spans.h"

#include <optional>
#include <vector>

#include "core/field_reader.h"

namespace navelo {

FieldSpans indexSpans(std::span<const std::uint8_t> bytes) {
    FieldReader in(kIndexFileName, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    auto read = readIndex(in, std::nullopt);
    if (!read || read->truncated || read->titleCountError) return {};
    // A read accepted with a part cut off is not a file to lay out.
    if (incompleteRead(in, read->truncated) || !read->spans.within(bytes.size())) return {};
    return std::move(read->spans);
}

FieldSpans movieObjectSpans(std::span<const std::uint8_t> bytes) {
    FieldReader in(kMovieObjectFileName, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    auto read = readMovieObject(in);
    if (!read || read->truncated) return {};
    // A read accepted with a part cut off is not a file to lay out.
    if (incompleteRead(in, read->truncated) || !read->spans.within(bytes.size())) return {};
    return std::move(read->spans);
}

SelectedPlace indexPlace(const TINDX& model, std::string path) {
    SelectedPlace place{kIndexFileName, std::move(path), true, writeIndex(model), {}};
    place.spans = indexSpans(place.bytes);
    return place;
}

SelectedPlace movieObjectPlace(const TMOBJ& model, std::string path) {
    SelectedPlace place{kMovieObjectFileName, std::move(path), true, writeMovieObject(model), {}};
    place.spans = movieObjectSpans(place.bytes);
    return place;
}

}  // namespace navelo
