#pragma once
// The ExtensionData() block that may end every disc file kind. It is kept
// intact, never interpreted: header, entry table and every byte after it.
#include <cstdint>
#include <string>
#include <vector>

namespace navelo {

class FieldReader;
class BlockOutput;
class RecordBuffer;

struct TExtDataEntry {
    std::uint16_t ID1 = 0;
    std::uint16_t ID2 = 0;
    std::uint32_t ext_data_start_address = 0;
    std::uint32_t ext_data_length = 0;
    bool operator==(const TExtDataEntry&) const = default;
};

struct TExtensionData {
    std::uint32_t length = 0;
    std::uint32_t data_block_start_address = 0;
    std::uint8_t number_of_ext_data_entries = 0;
    std::vector<TExtDataEntry> entries;
    std::vector<std::uint8_t> data;  // everything after the entry table up to the end of the file

    bool empty() const { return length == 0; }
    bool operator==(const TExtensionData&) const = default;
};

// Reads a block at the reader's position; the block runs to the end of the file.
TExtensionData ReadExtensionData(FieldReader& in);
// Appends the block: its length, then (when not 0) header, entries and data.
void WriteExtensionData(const TExtensionData& block, BlockOutput& out);
// Places the length, header and entry table at the start of a buffer the
// caller has sized (at least 12 + 12 x entries; reserved bytes written as 0).
void placeExtensionHeader(const TExtensionData& block, RecordBuffer& buffer);
// "no ExtensionData()", "1 entry, 28 bytes", "3 entries, 104 bytes".
std::string ExtDatCap(const TExtensionData& block);

}  // namespace navelo

namespace navelo {

// What follows a file's last structure: the bytes up to ExtensionData() (kept
// so that padding is written back unchanged) and the block itself. Without
// ExtensionData() (start address 0) everything up to the end is padding. An
// empty block (length 0) ends after its length field: whatever follows it is
// trailing, kept to be written after it.
struct FileTrailer {
    std::vector<std::uint8_t> padding;
    TExtensionData extension;
    std::vector<std::uint8_t> trailing;
};
FileTrailer readTrailer(FieldReader& in, std::uint32_t extensionStart);

// ---- Replacing a file's block (the ExtensionData editor's result) ----

// The bytes of data that belong to the block itself: up to its length (the
// rest followed the block in the file).
std::size_t ownDataSize(const TExtensionData& block);
// The file bytes that followed a block: those its data holds beyond its
// length, then `trailing` (what follows an empty block).
std::vector<std::uint8_t> bytesFollowingBlock(const TExtensionData& block, const std::vector<std::uint8_t>& trailing);
// `replacement` as a file holds it when `following` comes after it: its own
// bytes, then the following ones, in its data (the reader takes everything
// up to the end of the file into data, so a file written from it reads back
// the same). Not for empty blocks, which hold no data.
TExtensionData blockFollowedBy(const TExtensionData& replacement, const std::vector<std::uint8_t>& following);

// Replaces the block of a file model that keeps `extension`, `padding`,
// `trailing` and `ExtensionData_start_address` as index.bdmv, MovieObject.bdmv
// and clip information do; `place(m)` is where the writer puts the block.
// False when the block is the one held. Without a block everything after the
// last structure was padding: a new block goes right after the structure and
// that padding follows it.
template <typename Model, typename Place>
bool replaceTrailingBlock(Model& m, const TExtensionData& block, Place place) {
    if (block == m.extension) return false;
    std::vector<std::uint8_t> following;
    if (m.ExtensionData_start_address == 0) {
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

}  // namespace navelo
