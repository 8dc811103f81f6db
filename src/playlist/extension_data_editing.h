#pragma once
// Taking the ExtensionData editor's block into a PlayList.
#include "core/extension_data.h"
#include "playlist/playlist_model.h"

namespace navelo {

// Replaces the PlayList's block by `block` and sets ExtensionData_start_address:
// 0 for an empty block, otherwise right after PlayListMark(), where the
// writer places it. Bytes that followed the old block (or, without one, the
// PlayListMark) stay after the new one, so the file written from the model
// reads back as the same model. A block equal to the one held changes
// nothing. Returns whether the model changed.
bool replaceExtensionData(TMPLS& model, const TExtensionData& block);

// Where the writer places ExtensionData(): after AppInfoPlayList, PlayList and PlayListMark.
std::uint64_t extensionDataOffset(const TMPLS& model);

}  // namespace navelo
