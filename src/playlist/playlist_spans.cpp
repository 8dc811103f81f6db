#include "playlist/playlist_spans.h"

#include <vector>

#include "core/field_reader.h"
#include "playlist/playlist_file.h"

namespace navelo {

FieldSpans playListSpans(std::span<const std::uint8_t> bytes) {
    FieldReader in("PlayList", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    auto read = readPlayList(in);
    if (!read || read->truncated) return {};
    // A read accepted with a part cut off is not a file to lay out.
    if (incompleteRead(in, read->truncated) || !read->spans.within(bytes.size())) return {};
    return std::move(read->spans);
}

SelectedPlace playListPlace(const TMPLS& model, std::string file, std::string path) {
    SelectedPlace place{std::move(file), std::move(path), true, {}, {}};
    auto bytes = writePlayList(model);
    if (!bytes) return place;
    place.bytes = std::move(*bytes);
    place.spans = playListSpans(place.bytes);
    return place;
}

}  // namespace navelo
