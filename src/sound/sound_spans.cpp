#include "sound/sound_spans.h"

#include <string_view>
#include <vector>

#include "core/field_reader.h"

namespace navelo {

FieldSpans soundSpans(std::span<const std::uint8_t> bytes) {
    FieldReader in(kSoundFileName, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    auto read = readSound(in);
    if (!read || read->truncated) return {};
    // A read accepted with a part cut off is not a file to lay out.
    if (incompleteRead(in, read->truncated) || !read->spans.within(bytes.size())) return {};
    return std::move(read->spans);
}

SelectedPlace soundPlace(const TSND& model, std::string path) {
    SelectedPlace place{std::string("AUXDATA/") + kSoundFileName, std::move(path), true, {}, {}};
    auto bytes = writeSound(model);
    if (!bytes) return place;
    place.bytes = std::move(*bytes);
    place.spans = soundSpans(place.bytes);
    // An entry's attributes are named with its sample data.
    constexpr std::string_view kEntry = "SoundIndex/entry";
    if (place.path.starts_with(kEntry)) place.related = "SoundData/entry" + place.path.substr(kEntry.size());
    return place;
}

}  // namespace navelo
