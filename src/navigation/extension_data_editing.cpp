/*
 * Computes where the writers place ExtensionData in index.bdmv and MovieObject.bdmv by summing the
 * sizes of what precedes it. Each replaceExtensionData passes that computation to
 * replaceTrailingBlock.
 */
#include "navigation/extension_data_editing.h"

namespace navelo {

namespace {

constexpr std::uint64_t kIndexHeaderSize = 78;
constexpr std::uint64_t kIndexesFixedSize = 30;  // length, first playback, top menu, title count
constexpr std::uint64_t kMovieObjectHeaderSize = 40 + 10;

}  // namespace

std::uint64_t extensionDataOffset(const TINDX& m) {
    // Example: no appinfo padding, 2 titles and no padding give 78 + 30 + 24 = 132.
    return kIndexHeaderSize + m.appinfo_padding.size() + kIndexesFixedSize + 12 * std::uint64_t{m.indexes.Titles.size()} +
           m.padding.size();
}

std::uint64_t extensionDataOffset(const TMOBJ& m) {
    std::uint64_t o = kMovieObjectHeaderSize;
    // Each movie object adds 4 bytes plus 12 per command. Example: objects with 3 and 0 commands
    // add 40 + 4 = 44.
    for (const auto& object : m.objects.mobjs) o += 4 + 12 * std::uint64_t{object.navigation_commands.size()};
    return o + m.padding.size();
}

bool replaceExtensionData(TINDX& model, const TExtensionData& block) {
    return replaceTrailingBlock(model, block, [](const TINDX& m) { return extensionDataOffset(m); });
}

bool replaceExtensionData(TMOBJ& model, const TExtensionData& block) {
    return replaceTrailingBlock(model, block, [](const TMOBJ& m) { return extensionDataOffset(m); });
}

}  // namespace navelo
