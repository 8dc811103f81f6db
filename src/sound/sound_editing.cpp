/*
 * Inserts and deletes sound entries and replaces the extension block, calling layOutSound after
 * each change to recompute addresses. Insertion keeps each entry's data on a 4-byte boundary from
 * SoundData_start_address and refuses growth past the 32-bit address range.
 */
#include "sound/sound_editing.h"

#include <limits>

#include <fmt/format.h>

namespace navelo {

namespace {

// Bytes to the next multiple of 4: 10 gives 2, 12 gives 0.
std::size_t alignmentAfter(std::uint64_t offset) { return static_cast<std::size_t>((4 - offset % 4) % 4); }

// Bytes of the file up to the end of the sound data (what the 32-bit addresses must reach).
std::uint64_t dataEnd(const TSND& m) {
    // Sums the fixed head, one index entry per sound, the other blocks, and every data block with
    // its padding.
    std::uint64_t n = 4 + kSoundIndexAt + 2 + std::uint64_t{kSoundEntrySize} * m.index.entries.size() + m.index.tail.size() +
                      m.gap.size() + m.lead.size() + m.trailing.size();
    for (const auto& e : m.index.entries) n += e.data.size() + e.padding.size();
    return n;
}

}  // namespace

Status insertSoundEntry(TSND& m, std::size_t at, TSoundEntries entry) {
    auto& entries = m.index.entries;
    if (entries.size() >= kMaxSoundEntries) {
        return Error{kSoundFileName, 45, "SoundIndex",
                     fmt::format("{} holds at most {} sound entries", kSoundFileName, kMaxSoundEntries)};
    }
    if (entry.data.empty()) {
        return Error{kSoundFileName, 0, "SoundIndex", "A sound entry needs sound data"};
    }
    // A position past the end appends.
    if (at > entries.size()) at = entries.size();

    // Where the new data would start, relative to SoundData_start_address.
    std::uint64_t offset = m.lead.size();
    for (std::size_t i = 0; i < at; ++i) offset += entries[i].data.size() + entries[i].padding.size();
    // The first entry starts right after lead and gets no alignment bytes before it.
    const std::size_t align = at > 0 ? alignmentAfter(offset) : 0;
    entry.padding.assign(alignmentAfter(entry.data.size()), 0);
    const std::uint64_t grows = kSoundEntrySize + align + entry.data.size() + entry.padding.size();
    if (dataEnd(m) + grows > std::numeric_limits<std::uint32_t>::max()) {
        return Error{kSoundFileName, 0, "SoundData",
                     fmt::format("{} cannot hold {} more bytes of sound data", kSoundFileName, entry.data.size())};
    }
    // Alignment bytes go on the preceding entry's padding, only after every check has passed.
    if (align > 0) entries[at - 1].padding.resize(entries[at - 1].padding.size() + align, 0);
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
    layOutSound(m);
    return Done{};
}

bool deleteSoundEntry(TSND& m, std::size_t at) {
    auto& entries = m.index.entries;
    if (at >= entries.size()) return false;
    // The removed entry's padding goes with it; its neighbours keep theirs.
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
    layOutSound(m);
    return true;
}

// The start address is flagged from the block's length so layOutSound knows whether to place it.
void replaceExtensionData(TSND& model, const TExtensionData& block) {
    model.extension = block;
    model.ExtensionData_start_address = block.length != 0 ? 1 : 0;  // any non-zero value: the layout sets the offset
    layOutSound(model);
}

}  // namespace navelo
