#pragma once
// Taking the ExtensionData editor's block into index.bdmv and MovieObject.bdmv.
#include "core/extension_data.h"
#include "navigation/index_file.h"
#include "navigation/movie_object.h"

namespace navelo {

// Replaces the file's block by `block` and sets ExtensionData_start_address:
// 0 for an empty block, otherwise the offset at which the writer places the
// block. That is right after the last title (index.bdmv) or movie object
// (MovieObject.bdmv) unless the file kept a gap before its old block, which
// stays. Bytes that followed the old block in the file stay after the new one
// (or become padding when the block is removed), so the file written from
// the model reads back as the same model and no byte is lost. A block equal
// to the one held changes nothing. Returns whether the model changed.
bool replaceExtensionData(TINDX& model, const TExtensionData& block);
bool replaceExtensionData(TMOBJ& model, const TExtensionData& block);

// Where the writers place ExtensionData() for the model as it is.
std::uint64_t extensionDataOffset(const TINDX& model);
std::uint64_t extensionDataOffset(const TMOBJ& model);

}  // namespace navelo
