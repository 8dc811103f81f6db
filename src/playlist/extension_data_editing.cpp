#include "playlist/extension_data_editing.h"

namespace navelo {

std::uint64_t extensionDataOffset(const TMPLS& m) {
    return 40 + (std::uint64_t{m.AppInfoPlayList.length} + 4) + (std::uint64_t{m.PlayList.length} + 4) +
           (std::uint64_t{m.PlayListMark.length} + 4);
}

bool replaceExtensionData(TMPLS& m, const TExtensionData& block) {
    if (block == m.ExtensionData) return false;
    // The reader keeps bytes after the last block as trailing only when no block holds them in its data.
    std::vector<std::uint8_t> following = bytesFollowingBlock(m.ExtensionData, m.trailing);
    m.trailing.clear();
    if (block.empty()) {
        m.trailing = std::move(following);
        m.ExtensionData = TExtensionData{};
        m.ExtensionData_start_address = 0;
        return true;
    }
    m.ExtensionData = blockFollowedBy(block, following);
    m.ExtensionData_start_address = static_cast<std::uint32_t>(extensionDataOffset(m));
    return true;
}

}  // namespace navelo
