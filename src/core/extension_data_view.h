#pragma once
// The texts of the ExtensionData editor: summary, entry rows and the
// hexadecimal view of an entry's data.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/extension_data.h"

namespace navelo {

inline constexpr std::array<std::string_view, 5> kExtDatEntryGridHeader = {"", "ID1", "ID2", "start", "length"};
inline constexpr std::array<int, 5> kExtDatEntryColumnWidths = {24, 32, 32, 60, 60};

// lExtDatprop: "28 bytes, 1 entry", "104 bytes, 3 entries"; "None" for an empty block.
std::string extDatSummary(const TExtensionData& block);
// Entry i of sgExtDatEntry: "000", ID1 and ID2 in 4 hexadecimal digits, start and length in 8.
std::vector<std::string> extDatEntryRow(std::size_t index, const TExtDataEntry& entry);
std::vector<std::vector<std::string>> extDatEntryRows(const TExtensionData& block);

// One line of the data view, in its three coloured parts: the offset (" 0018"),
// 32 byte groups (" 41" or three blanks) and the characters (" AB.C").
struct HexLine {
    std::string offset;
    std::string bytes;
    std::string characters;  // UTF-8
    std::string text() const { return offset + bytes + characters; }
};
// The data of entry `entry`, 32 bytes a line, at least one line. Only bytes
// the block holds are shown, however long the entry says it is.
std::vector<HexLine> extDatHexLines(const TExtensionData& block, std::size_t entry);

// An edited "ID1" cell: every hexadecimal digit of the text, in either case,
// read as one number; other characters are skipped. Returns false (and
// changes nothing) when there is no such entry.
bool setEntryId1(TExtensionData& block, std::size_t entry, std::string_view text);

}  // namespace navelo
