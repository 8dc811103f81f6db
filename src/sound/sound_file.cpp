/*
 * Reads sound.bdmv into a TSND model, writes it back and computes the layout the writer produces.
 * readSound checks the header, the SoundIndex and every entry's data against the file size before
 * taking any bytes, then splits everything the format leaves unexplained into tail, gap, lead,
 * per-entry padding and trailing. computeLayout derives every length and address from those held
 * bytes in entry order. layOutSound stores that layout in the model, and writeSound writes it
 * while ignoring the model's own length and address fields. A model read and written unchanged
 * therefore reproduces its bytes only through the held byte vectors.
 */
#include "sound/sound_file.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include <fmt/format.h>

#include "core/extension_data_spans.h"
#include "core/field_reader.h"
#include "core/record_buffer.h"
#include "core/text.h"

namespace navelo {

namespace {

// The path names entries in errors and in the field spans, so both point at the same entry.
std::string entryPath(std::size_t i) { return fmt::format("SoundIndex/entry[{}]", i); }

// Copies bytes [from, to) of the reader's buffer; empty when to <= from. Callers have already
// checked that `to` lies inside the file.
std::vector<std::uint8_t> bytesBetween(const FieldReader& in, std::uint64_t from, std::uint64_t to) {
    if (to <= from) return {};
    const auto all = in.bytes();
    return {all.begin() + static_cast<std::ptrdiff_t>(from), all.begin() + static_cast<std::ptrdiff_t>(to)};
}

// Zero bytes needed to reach the next multiple of four, e.g. offset 10 gives (4 - 2) % 4 = 2 and
// offset 8 gives 0.
std::uint64_t alignmentAfter(std::uint64_t offset) { return (4 - offset % 4) % 4; }

// Where the writer puts everything, computed from the held bytes.
struct Layout {
    // The SoundIndex length field counts the 2 bytes of reserved and count, 10 per entry and the
    // tail, but not the 4 bytes of the field itself.
    std::uint64_t indexLength = 0;
    // Absolute offset: 40 for the header, 4 for the length field, then the index and the gap; with
    // no entries, tail or gap this is 46.
    std::uint64_t dataStart = 0;
    std::vector<std::uint64_t> starts;  // relative to dataStart
    std::uint64_t dataEnd = 0;          // absolute, after the trailing bytes
    std::uint64_t extensionStart = 0;   // 0: no ExtensionData()
};

// Entries are placed in vector order, each taking its data plus its padding. For example, with an
// empty lead and entries of 10+2 and 8+0 bytes, starts are 0 and 12 and the data span 20 bytes.
// ExtensionData() is placed only when the model's address is nonzero, so that field acts as the
// presence flag.
Layout computeLayout(const TSND& m) {
    Layout l;
    const auto& entries = m.index.entries;
    l.indexLength = 2 + std::uint64_t{kSoundEntrySize} * entries.size() + m.index.tail.size();
    l.dataStart = 4 + kSoundIndexAt + l.indexLength + m.gap.size();
    std::uint64_t at = m.lead.size();
    l.starts.reserve(entries.size());
    for (const auto& e : entries) {
        l.starts.push_back(at);
        at += e.data.size() + e.padding.size();
    }
    l.dataEnd = l.dataStart + at + m.trailing.size();
    if (m.ExtensionData_start_address != 0) l.extensionStart = l.dataEnd;
    return l;
}

}  // namespace

// Reads the fixed header: type and version at 0 and 4, the two addresses at 8 and 12, 24 reserved
// bytes, the index length at 40, its reserved byte at 44 and the entry count at 45.
Expected<SoundRead> readSound(FieldReader& in) {
    SoundRead result;
    TSND& m = result.model;
    m.type_indicator = in.readstring(4);
    m.version_number = in.readstring(4);
    if (m.type_indicator != "BCLK" || !isKnownVersion(m.version_number)) {
        return in.errorHere(std::string("Format error ") + kSoundFileName);
    }
    const std::uint64_t size = in.size();
    // After this check size is at least 46, so the subtraction in the entry count message cannot
    // underflow.
    if (size < kSoundEntriesAt) {
        return Error{in.name(), size, "SoundIndex",
                     fmt::format("{} ends inside its header ({} of {} bytes)", kSoundFileName, size, kSoundEntriesAt)};
    }
    m.SoundData_start_address = in.readlword();
    m.ExtensionData_start_address = in.readlword();
    for (auto& b : m.reserved) b = in.readbyte();
    m.index.length = in.readlword();
    m.index.reserved = in.readbyte();
    m.index.number_of_sound_entries = in.readbyte();

    // Every count, length and address is checked against the file before
    // anything is taken from it: a file that does not hold what it announces
    // is refused whole, so that nothing of it can be written back damaged.
    const std::size_t n = m.index.number_of_sound_entries;
    // End of the entry table: 46 + 10 n, e.g. 76 for three entries.
    const std::uint64_t tableEnd = kSoundEntriesAt + std::uint64_t{kSoundEntrySize} * n;
    if (tableEnd > size) {
        // Number of complete 10-byte slots in the file, e.g. a 70-byte file holds (70 - 46) / 10 =
        // 2.
        const std::size_t present = (size - kSoundEntriesAt) / kSoundEntrySize;
        return Error{in.name(), size, entryPath(present),
                     fmt::format("{} ends before its last sound entry ({} announced, {} present)", kSoundFileName, n,
                                 present)};
    }
    // The length counts from after its own 4 bytes, so three entries with no tail need length 32
    // and indexEnd is 40 + 4 + 32 = 76.
    const std::uint64_t indexEnd = kSoundIndexAt + 4 + std::uint64_t{m.index.length};
    if (indexEnd < tableEnd) {
        return Error{in.name(), kSoundIndexAt, "SoundIndex",
                     fmt::format("SoundIndex length {} of {} is too small for its {} sound entries ({} bytes needed)",
                                 m.index.length, kSoundFileName, n, tableEnd - kSoundIndexAt - 4)};
    }
    if (indexEnd > size) {
        return Error{in.name(), kSoundIndexAt, "SoundIndex",
                     fmt::format("SoundIndex length {} runs beyond the end of {} ({} bytes)", m.index.length,
                                 kSoundFileName, size)};
    }
    const std::uint64_t dataStart = m.SoundData_start_address;
    // Together with the check below, this keeps indexEnd <= dataStart <= size, which makes the
    // tail and gap copies valid.
    if (dataStart < indexEnd) {
        return Error{in.name(), 8, "SoundData_start_address",
                     fmt::format("SoundData_start_address ${:08X} of {} lies inside the SoundIndex (which ends at ${:08X})",
                                 dataStart, kSoundFileName, indexEnd)};
    }
    if (dataStart > size) {
        return Error{in.name(), 8, "SoundData_start_address",
                     fmt::format("SoundData_start_address ${:08X} lies beyond the end of {} ({} bytes)", dataStart,
                                 kSoundFileName, size)};
    }

    auto& entries = m.index.entries;
    entries.resize(n);  // at most 255: the count is one byte
    for (std::size_t i = 0; i < n; ++i) {
        auto& e = entries[i];
        // The high nibble holds the channel configuration and the low nibble the sampling
        // frequency; the second byte packs 2 bits per sample above 6 reserved bits.
        const std::uint8_t format = in.readbyte();
        e.channel_configuration = format >> 4;
        e.sampling_frequency = format & 0x0F;
        const std::uint8_t bits = in.readbyte();
        e.bits_per_sample = bits >> 6;
        e.reserved = bits & 0x3F;
        e.sound_data_start_address = in.readlword();
        e.sound_data_length = in.readlword();
        // Offset of this entry's slot; +2 is its start address field and +6 its length field,
        // which is where the errors point.
        const std::uint64_t at = kSoundEntriesAt + std::uint64_t{kSoundEntrySize} * i;
        if (e.sound_data_length == 0) {
            return Error{in.name(), at + 6, entryPath(i),
                         fmt::format("Sound entry {} of {} is empty (sound_data_length 0)", i, kSoundFileName)};
        }
        // Start addresses are relative to SoundData_start_address; both are 32-bit, so the 64-bit
        // sum cannot overflow.
        const std::uint64_t begin = dataStart + e.sound_data_start_address;
        if (begin + e.sound_data_length > size) {
            return Error{in.name(), at + 2, entryPath(i),
                         fmt::format("{} ends inside the data of sound entry {} (${:08X} + {} bytes, file of {} bytes)",
                                     kSoundFileName, i, begin, e.sound_data_length, size)};
        }
    }
    m.index.tail = bytesBetween(in, tableEnd, indexEnd);
    m.gap = bytesBetween(in, indexEnd, dataStart);

    // The data in file order: no two entries may share bytes.
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Stable, so entries with equal start addresses keep entry order. Since every length is
    // nonzero, two equal starts are reported as an overlap.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return entries[a].sound_data_start_address < entries[b].sound_data_start_address;
    });
    // In address order with no overlap, each end is at least the previous one, so after the loop
    // this is the end of all the data (dataStart when there are no entries).
    std::uint64_t dataEnd = dataStart;
    for (std::size_t k = 0; k < n; ++k) {
        const auto& e = entries[order[k]];
        const std::uint64_t begin = dataStart + e.sound_data_start_address;
        if (k > 0 && begin < dataEnd) {
            return Error{in.name(), kSoundEntriesAt + std::uint64_t{kSoundEntrySize} * order[k] + 2, entryPath(order[k]),
                         fmt::format("The data of sound entries {} and {} overlap in {}", std::min(order[k - 1], order[k]),
                                     std::max(order[k - 1], order[k]), kSoundFileName)};
        }
        dataEnd = begin + e.sound_data_length;
    }

    std::uint64_t afterData = size;
    if (m.ExtensionData_start_address != 0) {
        const std::uint64_t ext = m.ExtensionData_start_address;
        if (ext < dataEnd) {
            return Error{in.name(), 12, "ExtensionData_start_address",
                         fmt::format("ExtensionData_start_address ${:08X} of {} lies inside the sound data (which ends at ${:08X})",
                                     ext, kSoundFileName, dataEnd)};
        }
        // ExtensionData() must at least hold its 4-byte length field inside the file.
        if (ext + 4 > size) {
            return Error{in.name(), 12, "ExtensionData_start_address",
                         fmt::format("ExtensionData_start_address ${:08X} lies beyond the end of {} ({} bytes)", ext,
                                     kSoundFileName, size)};
        }
        afterData = ext;
    }

    // Each entry keeps the bytes up to the next entry's data; the last one in
    // the file keeps its alignment to four bytes, and the rest up to
    // ExtensionData() (or the end) is the file's trailing bytes.
    std::uint64_t position = dataStart;
    // Padding is taken in file order. Because the writer emits each entry's data followed by its
    // padding, the padding travels with its entry. With no entries, lead stays empty and
    // everything from dataStart to afterData becomes trailing.
    for (std::size_t k = 0; k < n; ++k) {
        auto& e = entries[order[k]];
        const std::uint64_t begin = dataStart + e.sound_data_start_address;
        if (k == 0) m.lead = bytesBetween(in, dataStart, begin);
        const std::uint64_t end = begin + e.sound_data_length;
        e.data = bytesBetween(in, begin, end);
        // The last entry's alignment is measured from dataStart, as the writer places it. For
        // example, data ending 10 bytes after dataStart takes 2 padding bytes, cut short if
        // ExtensionData() or the end of the file comes first.
        const std::uint64_t next = k + 1 < n ? dataStart + entries[order[k + 1]].sound_data_start_address
                                             : std::min(afterData, end + alignmentAfter(end - dataStart));
        e.padding = bytesBetween(in, end, next);
        position = std::max(end, next);
    }
    m.trailing = bytesBetween(in, position, afterData);

    // The spans are recorded in entry order with their file offsets; the header span covers bytes
    // 0 to 40.
    result.spans.add("header", 0, kSoundIndexAt);
    result.spans.add("SoundIndex", kSoundIndexAt, indexEnd);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t at = kSoundEntriesAt + std::uint64_t{kSoundEntrySize} * i;
        result.spans.add(entryPath(i), at, at + kSoundEntrySize);
        const std::uint64_t begin = dataStart + entries[i].sound_data_start_address;
        result.spans.add(fmt::format("SoundData/entry[{}]", i), begin, begin + entries[i].sound_data_length);
    }

    // A block that runs past the end still leaves the read successful: the model keeps the block
    // as read, truncated is set, and its spans are not recorded.
    if (m.ExtensionData_start_address != 0) {
        in.seek(m.ExtensionData_start_address);
        m.extension = ReadExtensionData(in);
        const std::uint64_t available = size - m.ExtensionData_start_address;
        if (in.overrun() || std::uint64_t{m.extension.length} + 4 > available) {
            result.truncated = Error{in.name(), size, "ExtensionData",
                                     fmt::format("{} ends inside its ExtensionData()", kSoundFileName)};
        } else {
            addExtensionDataSpans(result.spans, m.ExtensionData_start_address, m.extension, size);
        }
    }
    return result;
}

// The casts narrow without checking, so a count above 255 or addresses beyond 32 bits wrap here;
// writeSound is where such a model is refused.
void layOutSound(TSND& m) {
    const Layout l = computeLayout(m);
    auto& entries = m.index.entries;
    m.index.number_of_sound_entries = static_cast<std::uint8_t>(entries.size());
    m.index.length = static_cast<std::uint32_t>(l.indexLength);
    m.SoundData_start_address = static_cast<std::uint32_t>(l.dataStart);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].sound_data_start_address = static_cast<std::uint32_t>(l.starts[i]);
        entries[i].sound_data_length = static_cast<std::uint32_t>(entries[i].data.size());
    }
    m.ExtensionData_start_address = static_cast<std::uint32_t>(l.extensionStart);
}

Expected<std::vector<std::uint8_t>> writeSound(const TSND& m) {
    const auto& entries = m.index.entries;
    // Error offset 45 is the entry count byte.
    if (entries.size() > kMaxSoundEntries) {
        return Error{kSoundFileName, 45, "SoundIndex",
                     fmt::format("{} not written: {} sound entries, at most {} fit", kSoundFileName, entries.size(),
                                 kMaxSoundEntries)};
    }
    // ExtensionData() starts at dataEnd, so this check also keeps its address within 32 bits.
    const Layout l = computeLayout(m);
    // Every address the file holds is 32 bits wide.
    if (l.dataEnd > std::numeric_limits<std::uint32_t>::max()) {
        return Error{kSoundFileName, 0, "SoundData",
                     fmt::format("{} not written: its sound data would end beyond 4 GiB", kSoundFileName)};
    }

    BlockOutput out;
    RecordBuffer head;
    // The head covers the fixed header and the entry table; the reserved bytes at 16 to 39 end
    // just before the index at 40.
    head.setLength(kSoundEntriesAt + kSoundEntrySize * entries.size());
    head.writestr(m.type_indicator, 0, 4);
    head.writestr(m.version_number, 4, 4);
    head.writelong(static_cast<std::uint32_t>(l.dataStart), 8);
    head.writelong(static_cast<std::uint32_t>(l.extensionStart), 12);
    for (std::size_t i = 0; i < m.reserved.size(); ++i) head.writebyte(m.reserved[i], 16 + i);
    head.writelong(static_cast<std::uint32_t>(l.indexLength), kSoundIndexAt);
    head.writebyte(m.index.reserved, 44);
    head.writebyte(static_cast<std::uint32_t>(entries.size()), 45);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        const std::size_t o = kSoundEntriesAt + kSoundEntrySize * i;
        // Values are masked to their bit widths so that a value too large for its field cannot
        // spill into the neighbouring bits.
        head.writebyte(((e.channel_configuration & 0x0Fu) << 4) | (e.sampling_frequency & 0x0Fu), o);
        head.writebyte(((e.bits_per_sample & 0x03u) << 6) | (e.reserved & 0x3Fu), o + 1);
        // Starts and lengths come from the layout and from data.size(), not from the entry's own
        // fields.
        head.writelong(static_cast<std::uint32_t>(l.starts[i]), o + 2);
        head.writelong(static_cast<std::uint32_t>(e.data.size()), o + 6);
    }
    // The bytes are written in the order computeLayout counts them, so the addresses just written
    // match the positions.
    out.append(head);
    out.append(m.index.tail);
    out.append(m.gap);
    out.append(m.lead);
    for (const auto& e : entries) {
        out.append(e.data);
        out.append(e.padding);
    }
    out.append(m.trailing);
    if (l.extensionStart != 0) WriteExtensionData(m.extension, out);
    return out.take();
}

std::string soundFoundLine(std::size_t entries) {
    // Only counts above 1 take "entries", so both 0 and 1 read "entry".
    return fmt::format(" Found [b]{}[/b] sound entr{}", entries, entries > 1 ? "ies" : "y");
}

}  // namespace navelo
