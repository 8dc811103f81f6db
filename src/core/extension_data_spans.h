#pragma once
// The spans of a file's ExtensionData() block and of each entry's data.
#include <cstdint>

#include "core/extension_data.h"
#include "core/field_span.h"

namespace navelo {

// "ExtensionData" from start to the end of its length (past the file's end
// when the block is cut short: FieldSpans::within tells), and
// "ExtensionData/entry[i]" for each entry whose data lies inside the file.
// Nothing for an empty block or one that starts beyond the file.
void addExtensionDataSpans(FieldSpans& spans, std::uint64_t start, const TExtensionData& block,
                           std::uint64_t fileSize);

}  // namespace navelo
