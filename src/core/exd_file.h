#pragma once
// ExtensionData files (.exd): one ExtensionData() block, byte for byte as it
// stands inside a disc file, so a block can be moved between files.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/extension_data.h"

namespace navelo {

// Reads and checks an .exd file. A file that is cut short, has bytes after
// its block, a length that disagrees with its entry table, or a data block
// or entry that points outside the block is refused with an Error naming the
// file, the offset and the field; nothing is returned then.
Expected<TExtensionData> readExdFile(const std::filesystem::path& path);
Expected<TExtensionData> parseExd(const std::string& name, std::span<const std::uint8_t> bytes);

// The file's bytes: length, header and entry table, then the first
// length - 8 - 12 n bytes of data (bytes of the disc file that followed the
// block are not part of it). A block whose data is shorter than its length
// says, or whose entry count disagrees with its entries, is an Error.
Expected<std::vector<std::uint8_t>> exdBytes(const TExtensionData& block);
Status writeExdFile(const std::filesystem::path& path, const TExtensionData& block);

// The same checks as readExdFile, on a block held in memory (name for the Error).
Status checkExtensionBlock(const std::string& name, const TExtensionData& block);

}  // namespace navelo
