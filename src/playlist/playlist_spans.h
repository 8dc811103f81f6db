#pragma once
// Where the parts of a PlayList file lie: header, AppInfoPlayList, PlayList,
// each PlayItem with its STN_table and stream items, each SubPath and
// SubPlayItem, PlayListMark and each mark, ExtensionData and its entries.
#include <cstdint>
#include <span>
#include <string>

#include "core/field_span.h"
#include "playlist/playlist_model.h"

namespace navelo {

// The spans the reader records for these bytes; none for bytes it refuses or
// finds cut short.
FieldSpans playListSpans(std::span<const std::uint8_t> bytes);

// The PlayList as it would be saved now, its spans and the place selected
// (file: "PLAYLIST/00001.mpls"). Without bytes when the writer refuses the model.
SelectedPlace playListPlace(const TMPLS& model, std::string file, std::string path);

}  // namespace navelo
