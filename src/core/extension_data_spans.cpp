/*
 * Records for FieldSpans the byte ranges of a file's ExtensionData() block and of each entry's
 * data.
 */
#include "core/extension_data_spans.h"

#include <algorithm>

#include <fmt/format.h>

namespace navelo {

void addExtensionDataSpans(FieldSpans& spans, std::uint64_t start, const TExtensionData& block,
                           std::uint64_t fileSize) {
    if (block.empty() || start >= fileSize) return;
    // The span covers the 4-byte length field plus length, and it is added even when it runs past
    // fileSize.
    spans.add("ExtensionData", start, start + 4 + std::uint64_t{block.length});
    // Entry addresses count from the start of the block.
    for (std::size_t i = 0; i < block.entries.size(); ++i) {
        const TExtDataEntry& e = block.entries[i];
        const std::uint64_t at = start + e.ext_data_start_address;
        const std::uint64_t end = at + e.ext_data_length;
        // A skipped entry still uses up its index, so names follow table positions.
        if (e.ext_data_start_address == 0 || end > fileSize) continue;
        spans.add(fmt::format("ExtensionData/entry[{}]", i), at, end);
    }
}

}  // namespace navelo
