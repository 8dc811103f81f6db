/*
 * Reads, checks and writes a standalone ExtensionData() block file. As the code uses it, the block
 * is a 4-byte length counting the bytes after itself, a 12-byte header whose last byte is the
 * entry count, 12-byte entries, then a data area up to length + 4. parseExd checks the raw size
 * against these fields before ReadExtensionData decodes them, and then runs checkExtensionBlock.
 * exdBytes runs the same check before it writes anything. Each Error carries the file name, the
 * byte offset of the faulty field, the field name and a message.
 */
#include "core/exd_file.h"

#include <fmt/format.h>

#include "core/field_reader.h"
#include "core/file_io.h"
#include "core/record_buffer.h"

namespace navelo {

namespace {

constexpr std::uint64_t kHeaderSize = 12;
constexpr std::uint64_t kEntrySize = 12;

// The offset just past the entry table, counted from the start of the length field; with 2 entries
// it is 12 + 24 = 36.
std::uint64_t tableEnd(const TExtensionData& b) { return kHeaderSize + kEntrySize * b.entries.size(); }
// The length excludes its own 4 bytes; widening to 64 bits keeps + 4 from wrapping when length is
// near 2^32.
std::uint64_t blockEnd(const TExtensionData& b) { return std::uint64_t{b.length} + 4; }

}  // namespace

// A zero length is an empty block and passes unchecked. Otherwise the checks run in order and the
// first failure is returned with the offset of its field: 11 for the count, 0 for the length, 4
// for the data start, and 12 + 12i + 4 for entry i.
Status checkExtensionBlock(const std::string& name, const TExtensionData& b) {
    if (b.length == 0) return Done{};
    if (b.number_of_ext_data_entries != b.entries.size()) {
        return Error{name, 11, "number_of_ext_data_entries",
                     fmt::format("number_of_ext_data_entries {} does not match the {} entries held",
                                 b.number_of_ext_data_entries, b.entries.size())};
    }
    // Example: length 30 with 2 entries gives a block end of 34, which is below the table end of
    // 36, so this fails and reports 32 bytes needed.
    if (blockEnd(b) < tableEnd(b)) {
        return Error{name, 0, "length",
                     fmt::format("the length {} is too small for the header and {} entries ({} bytes)", b.length,
                                 b.entries.size(), tableEnd(b) - 4)};
    }
    // The data start may equal the block end, which leaves an empty data area.
    if (b.data_block_start_address < tableEnd(b) || b.data_block_start_address > blockEnd(b)) {
        return Error{name, 4, "data_block_start_address",
                     fmt::format("data_block_start_address ${:08X} lies outside the data area of the block (${:08X} to ${:08X})",
                                 b.data_block_start_address, tableEnd(b), blockEnd(b))};
    }
    for (std::size_t i = 0; i < b.entries.size(); ++i) {
        const TExtDataEntry& e = b.entries[i];
        // The sum is 64-bit so start plus length cannot wrap; a zero-length entry placed exactly
        // at the block end passes.
        const std::uint64_t end = std::uint64_t{e.ext_data_start_address} + e.ext_data_length;
        if (e.ext_data_start_address < b.data_block_start_address || end > blockEnd(b)) {
            return Error{name, kHeaderSize + kEntrySize * i + 4, fmt::format("entry[{}]", i),
                         fmt::format("entry {} (start ${:08X}, length {}) points outside the block's data (${:08X} to ${:08X})",
                                     i, e.ext_data_start_address, e.ext_data_length, b.data_block_start_address, blockEnd(b))};
        }
    }
    // The data vector holds the bytes from the table end to the block end; extra bytes are allowed
    // here, and exdBytes drops them.
    if (b.data.size() < blockEnd(b) - tableEnd(b)) {
        return Error{name, tableEnd(b) + b.data.size(), "data",
                     fmt::format("the block holds {} data bytes where its length needs {}", b.data.size(),
                                 blockEnd(b) - tableEnd(b))};
    }
    return Done{};
}

Expected<TExtensionData> parseExd(const std::string& name, std::span<const std::uint8_t> bytes) {
    const std::uint64_t size = bytes.size();
    // Each size check runs before the field it guards is read, so ReadExtensionData only sees
    // input long enough for its header and table.
    if (size < 4) return Error{name, 0, "length", fmt::format("{} is too short for an ExtensionData() block ({} bytes)", name, size)};
    FieldReader in(name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    const std::uint32_t length = in.readlword();
    if (length != 0 && size < kHeaderSize) {
        return Error{name, size, "header", fmt::format("{} ends inside the ExtensionData() header ({} bytes)", name, size)};
    }
    if (length != 0) {
        // Byte 11 is the entry count; it is a single byte, so at most 255 entries.
        in.seek(11);
        const std::uint64_t entries = in.readbyte();
        if (size < kHeaderSize + kEntrySize * entries) {
            return Error{name, size, "entries",
                         fmt::format("{} ends inside its table of {} entries ({} bytes)", name, entries, size)};
        }
    }
    // The file must be exactly length + 4 bytes long: a shorter file and trailing bytes are both
    // rejected.
    if (size < std::uint64_t{length} + 4) {
        return Error{name, size, "data",
                     fmt::format("{} ends before the end of its block: the length {} needs {} bytes, the file has {}", name,
                                 length, std::uint64_t{length} + 4, size)};
    }
    if (size > std::uint64_t{length} + 4) {
        return Error{name, std::uint64_t{length} + 4, "length",
                     fmt::format("{} holds {} bytes after the end of its block (length {})", name,
                                 size - (std::uint64_t{length} + 4), length)};
    }
    // Rewinds because ReadExtensionData decodes from the length field onwards.
    in.seek(0);
    TExtensionData block = ReadExtensionData(in);
    // The size checks do not prove that the addresses and the count fit the block, so the
    // structural check still runs.
    if (auto ok = checkExtensionBlock(name, block); !ok) return ok.error();
    return block;
}

Expected<TExtensionData> readExdFile(const std::filesystem::path& path) {
    auto bytes = readWholeFile(path);
    if (!bytes) return bytes.error();
    return parseExd(path.filename().string(), *bytes);
}

Expected<std::vector<std::uint8_t>> exdBytes(const TExtensionData& b) {
    if (auto ok = checkExtensionBlock("ExtensionData()", b); !ok) return ok.error();
    BlockOutput out;
    if (b.length == 0) {
        WriteExtensionData(b, out);
        return out.take();
    }
    // A non-empty block is assembled from a header buffer of tableEnd bytes, filled by
    // placeExtensionHeader, followed by the data area.
    RecordBuffer header;
    header.setLength(static_cast<std::size_t>(tableEnd(b)));
    placeExtensionHeader(b, header);
    out.append(header);
    // The check above guarantees data holds at least this many bytes, so the output is exactly
    // length + 4 bytes.
    out.append(std::span<const std::uint8_t>(b.data).first(static_cast<std::size_t>(blockEnd(b) - tableEnd(b))));
    return out.take();
}

Status writeExdFile(const std::filesystem::path& path, const TExtensionData& block) {
    auto bytes = exdBytes(block);
    if (!bytes) {
        // exdBytes reports the file as "ExtensionData()", so the error is renamed to the target
        // file before it is returned.
        Error e = bytes.error();
        e.file = path.filename().string();
        e.message = fmt::format("{} not written: {}", e.file, e.message);
        return e;
    }
    return writeFileReplacing(path, *bytes);
}

}  // namespace navelo
