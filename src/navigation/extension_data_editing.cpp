#include "navigation/extension_data_editing.h"

namespace navelo {

namespace {

constexpr std::uint64_t kIndexHeaderSize = 78;
constexpr std::uint64_t kIndexesFixedSize = 30;  // length, first playback, top menu, title count
constexpr std::uint64_t kMovieObjectHeaderSize = 40 + 10;

// The replacement shared by both files; `place` gives the writer's offset of the block.
template <typename Model, typename Place>
bool replaceBlock(Model& m, const TExtensionData& block, Place place) {
    if (block == m.extension) return false;
    std::vector<std::uint8_t> following;
    if (m.ExtensionData_start_address == 0) {
        // Without a block everything after the last structure was padding: a
        // new block goes right after the structure and that padding follows it.
        following = std::move(m.padding);
        m.padding.clear();
    } else {
        following = bytesFollowingBlock(m.extension, m.trailing);
    }
    m.trailing.clear();
    if (block.empty()) {
        m.padding.insert(m.padding.end(), following.begin(), following.end());
        m.extension = TExtensionData{};
        m.ExtensionData_start_address = 0;
        return true;
    }
    m.extension = blockFollowedBy(block, following);
    m.ExtensionData_start_address = static_cast<std::uint32_t>(place(m));
    return true;
}

}  // namespace

std::uint64_t extensionDataOffset(const TINDX& m) {
    return kIndexHeaderSize + m.appinfo_padding.size() + kIndexesFixedSize + 12 * std::uint64_t{m.indexes.Titles.size()} +
           m.padding.size();
}

std::uint64_t extensionDataOffset(const TMOBJ& m) {
    std::uint64_t o = kMovieObjectHeaderSize;
    for (const auto& object : m.objects.mobjs) o += 4 + 12 * std::uint64_t{object.navigation_commands.size()};
    return o + m.padding.size();
}

bool replaceExtensionData(TINDX& model, const TExtensionData& block) {
    return replaceBlock(model, block, [](const TINDX& m) { return extensionDataOffset(m); });
}

bool replaceExtensionData(TMOBJ& model, const TExtensionData& block) {
    return replaceBlock(model, block, [](const TMOBJ& m) { return extensionDataOffset(m); });
}

}  // namespace navelo
