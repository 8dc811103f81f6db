/*
 * Builds the ExtensionData editor's texts: a summary, one row of hex fields per entry, and a dump
 * of an entry's data at 32 bytes a line. The dump finds an entry's bytes in data by subtracting
 * data_block_start_address from the entry's start address, and it reads only bytes that data
 * holds.
 */
#include "core/extension_data_view.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/text.h"

namespace navelo {

namespace {
constexpr std::uint64_t kBytesPerLine = 32;
}  // namespace

std::string extDatSummary(const TExtensionData& b) {
    if (b.length == 0) return "None";
    const std::size_t n = b.entries.size();
    // Includes the 4-byte length field: length 100 with 3 entries gives "104 bytes, 3 entries".
    return fmt::format("{} bytes, {} entr{}", std::uint64_t{b.length} + 4, n, n < 2 ? "y" : "ies");
}

std::vector<std::string> extDatEntryRow(std::size_t index, const TExtDataEntry& e) {
    return {zeroPad(index, 3), hexUpper(e.ID1, 4), hexUpper(e.ID2, 4), hexUpper(e.ext_data_start_address, 8),
            hexUpper(e.ext_data_length, 8)};
}

std::vector<std::vector<std::string>> extDatEntryRows(const TExtensionData& b) {
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i = 0; i < b.entries.size(); ++i) rows.push_back(extDatEntryRow(i, b.entries[i]));
    return rows;
}

std::vector<HexLine> extDatHexLines(const TExtensionData& b, std::size_t entry) {
    std::vector<HexLine> lines;
    if (entry >= b.entries.size()) return lines;
    const TExtDataEntry& e = b.entries[entry];
    // The entry's bytes within data; an entry starting before the data area or beyond it shows none.
    std::uint64_t first = 0;
    std::uint64_t available = 0;
    if (e.ext_data_start_address >= b.data_block_start_address) {
        // A data area at 0x30 and an entry at 0x40 give first = 16; with 40 bytes of data, 24 are
        // available.
        first = std::uint64_t{e.ext_data_start_address} - b.data_block_start_address;
        if (first < b.data.size()) available = b.data.size() - first;
    }
    const std::uint64_t length = std::min<std::uint64_t>(e.ext_data_length, available);
    // The i == 0 test yields one line of blanks even when nothing can be shown; 70 bytes give
    // three lines (i = 0, 1, 2).
    for (std::uint64_t i = 0; i == 0 || kBytesPerLine * i < length; ++i) {
        HexLine line;
        // The offset shown is the entry's start address plus 32 per line, not the index into data.
        line.offset = " " + hexUpper(std::uint64_t{e.ext_data_start_address} + kBytesPerLine * i, 4);
        std::string characters;
        for (std::uint64_t j = 0; j < kBytesPerLine; ++j) {
            const std::uint64_t k = kBytesPerLine * i + j;
            if (k < length) {
                const std::uint8_t byte = b.data[static_cast<std::size_t>(first + k)];
                line.bytes += " " + hexUpper(byte, 2);
                // Bytes below 0x20 show as '.'; the others are taken as Latin-1 and converted to
                // UTF-8 below.
                characters.push_back(byte >= 0x20 ? static_cast<char>(byte) : '.');
            } else {
                line.bytes += "   ";
            }
        }
        line.characters = " " + latin1ToUtf8(characters);
        lines.push_back(std::move(line));
    }
    return lines;
}

bool setEntryId1(TExtensionData& b, std::size_t entry, std::string_view text) {
    if (entry >= b.entries.size()) return false;
    // The cast keeps only the low 16 bits of a larger value.
    b.entries[entry].ID1 = static_cast<std::uint16_t>(readHexLenient(text));
    return true;
}

}  // namespace navelo
