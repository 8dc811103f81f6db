/*
 * Reads, writes and captions the ExtensionData() block, and splits a file's tail into padding, the
 * block and trailing bytes so that a block can be swapped without losing what surrounds it.
 * ReadExtensionData takes everything after the entry table into data. ownDataSize therefore
 * separates the block's own bytes (length + 4 minus the table) from the bytes that followed it.
 * bytesFollowingBlock and blockFollowedBy use that split to carry the following bytes over to a
 * replacement block.
 */
#include "core/extension_data.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/field_reader.h"
#include "core/record_buffer.h"

namespace navelo {

TExtensionData ReadExtensionData(FieldReader& in) {
    TExtensionData block;
    block.length = in.readlword();
    // A zero length is an empty block: only its 4-byte length field is read, and readTrailer keeps
    // whatever follows as trailing bytes.
    if (block.length == 0) return block;
    block.data_block_start_address = in.readlword();
    // Skips the reserved bytes at offsets 8 to 10; placeExtensionHeader writes them back as 0, and
    // the entry count sits at offset 11.
    in.readword();
    in.readbyte();
    block.number_of_ext_data_entries = in.readbyte();
    // At most 255 entries of 12 bytes: bounded by the field's width.
    block.entries.resize(block.number_of_ext_data_entries);
    for (auto& e : block.entries) {
        e.ID1 = in.readword();
        e.ID2 = in.readword();
        e.ext_data_start_address = in.readlword();
        e.ext_data_length = in.readlword();
    }
    // Data runs to the end of the file, so it can also hold bytes beyond length + 4 that lay after
    // the block.
    block.data = in.readRest();
    return block;
}

void placeExtensionHeader(const TExtensionData& block, RecordBuffer& buf) {
    buf.writelong(block.length, 0);
    buf.writelong(block.data_block_start_address, 4);
    buf.writeword(0, 8);
    buf.writebyte(0, 10);
    // The count written comes from entries, not from number_of_ext_data_entries, so the written
    // count matches the table placed below it.
    buf.writebyte(static_cast<std::uint32_t>(block.entries.size()), 11);
    for (std::size_t i = 0; i < block.entries.size(); ++i) {
        const auto& e = block.entries[i];
        // Entry i starts at 12 + 12 i: entry 0 at 12, entry 2 at 36.
        const std::size_t o = 12 + 12 * i;
        buf.writeword(e.ID1, o);
        buf.writeword(e.ID2, o + 2);
        buf.writelong(e.ext_data_start_address, o + 4);
        buf.writelong(e.ext_data_length, o + 8);
    }
}

void WriteExtensionData(const TExtensionData& block, BlockOutput& out) {
    RecordBuffer buf;
    if (block.length == 0) {
        buf.setLength(4);
        buf.writelong(0, 0);
        out.append(buf);
        return;
    }
    // The buffer holds only the length, header and table; data is appended whole afterwards,
    // including any bytes that followed the block in the file.
    buf.setLength(12 + 12 * block.entries.size());
    placeExtensionHeader(block, buf);
    out.append(buf);
    out.append(block.data);
}

std::string ExtDatCap(const TExtensionData& block) {
    // The caption is chosen from the entry count, so a non-empty block with no entries also reads
    // "no ExtensionData()".
    if (block.number_of_ext_data_entries == 0) return "no ExtensionData()";
    return fmt::format("{}{}{} bytes", block.number_of_ext_data_entries,
                       block.number_of_ext_data_entries == 1 ? " entry, " : " entries, ",
                       static_cast<std::uint64_t>(block.length) + 4);
}

}  // namespace navelo

namespace navelo {

FileTrailer readTrailer(FieldReader& in, std::uint32_t extensionStart) {
    FileTrailer t;
    if (extensionStart == 0) {
        t.padding = in.readRest();
        return t;
    }
    // The block is read where the structure ends; a start address further on marks padding before it.
    if (extensionStart > in.position() && extensionStart <= in.size()) t.padding = in.readBytes(extensionStart - in.position());
    t.extension = ReadExtensionData(in);
    // Only an empty block leaves bytes unread; a non-empty one has already taken the rest into
    // data.
    if (t.extension.empty()) t.trailing = in.readRest();
    return t;
}

std::size_t ownDataSize(const TExtensionData& b) {
    if (b.empty()) return 0;
    // Summed in 64 bits so that length + 4 cannot wrap.
    const std::uint64_t whole = std::uint64_t{b.length} + 4;
    const std::uint64_t table = 12 + 12 * std::uint64_t{b.entries.size()};
    if (whole <= table) return 0;
    // For length 40 with 2 entries, whole is 44 and the table 36, so 8 own bytes; with 20 bytes of
    // data, 12 followed the block. A length below the table gives 0.
    return static_cast<std::size_t>(std::min<std::uint64_t>(whole - table, b.data.size()));
}

std::vector<std::uint8_t> bytesFollowingBlock(const TExtensionData& b, const std::vector<std::uint8_t>& trailing) {
    std::vector<std::uint8_t> out(b.data.begin() + static_cast<std::ptrdiff_t>(ownDataSize(b)), b.data.end());
    out.insert(out.end(), trailing.begin(), trailing.end());
    return out;
}

TExtensionData blockFollowedBy(const TExtensionData& replacement, const std::vector<std::uint8_t>& following) {
    TExtensionData b = replacement;
    // Drops what the replacement carried past its own length before appending following, so old
    // following bytes are not doubled.
    b.data.resize(ownDataSize(replacement));
    b.data.insert(b.data.end(), following.begin(), following.end());
    return b;
}

}  // namespace navelo
