/*
 * Reads and writes index.bdmv between its bytes and a TINDX model. readIndex checks the type and
 * version words, then reads the header and AppInfoBDMV, keeping any bytes before
 * Indexes_start_address. It reads first playback, top menu and the titles through readEntry,
 * recording a span for each, and hands the rest to readTrailer for padding, ExtensionData and
 * trailing bytes. writeIndex lays the same parts out again through writeEntry and recomputes both
 * start addresses from what it writes. Both helpers share one 12-byte entry layout, so a change to
 * one needs the same change in the other.
 */
#include "navigation/index_file.h"

#include <fmt/format.h>

#include "core/extension_data_spans.h"
#include "core/field_reader.h"
#include "core/text.h"
#include "core/record_buffer.h"

namespace navelo {

namespace {

// Splits the stored version word into four characters, most significant byte first, which is the
// order they lie in the file, so isKnownVersion can compare it as text.
std::string versionText(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// Where Indexes() starts when AppInfoBDMV() has no padding: the 40-byte header plus the 4-byte
// length, 2-byte flags and 32-byte user data, 40 + 38 = 78.
constexpr std::uint32_t kIndexesAt = 78;

// Reads one 12-byte entry. A 32-bit word holds the object type in its top two bits and, for titles
// only, the access type in the next two. A 16-bit word holds the playback type in its top two
// bits. Six more bytes hold either a 16-bit object id and four skipped bytes (HDMV) or a
// five-character file name and one skipped byte. The caller supplies title_number, which the file
// does not store.
TIndexTitle readEntry(FieldReader& in, bool isTitle, std::int32_t number) {
    TIndexTitle e;
    e.title_number = number;
    const std::uint32_t word = in.readlword();
    e.object_type = static_cast<std::uint8_t>(word >> 30);
    e.access_type = isTitle ? static_cast<std::uint8_t>((word >> 28) & 3) : 0;
    e.playback_type = static_cast<std::uint8_t>(in.readword() >> 14);
    if (e.isHdmv()) {
        e.mobj_id_ref = in.readword();
        in.readlword();
    } else {
        e.mobj_id_ref = kNoObject;
        e.bdjo_file_name = in.readstring(5);
        in.readbyte();
    }
    return e;
}

// Writes an entry at offset o of buf in the layout readEntry reads. The bytes readEntry skips are
// written as zero, so whatever they held in the file read is not kept.
void writeEntry(const TIndexTitle& e, bool isTitle, RecordBuffer& buf, std::size_t o) {
    buf.writelong((static_cast<std::uint32_t>(e.object_type) << 30) | (isTitle ? static_cast<std::uint32_t>(e.access_type & 3) << 28 : 0), o);
    buf.writeword(static_cast<std::uint32_t>(e.playback_type) << 14, o + 4);
    if (e.isHdmv()) {
        buf.writeword(e.mobj_id_ref, o + 6);
        buf.writelong(0, o + 8);
    } else {
        buf.writestr(e.bdjo_file_name, o + 6, 5);
        buf.writebyte(0, o + 11);
    }
}

// The on/off switch keeps an HDMV reference only when it names a loaded object.
void takeReferenceFromObjectList(TIndexTitle& e, std::optional<std::size_t> objectCount) {
    // Nothing changes without an object count, for a non-HDMV entry, or when the entry already
    // names no object. Example: with 3 loaded objects, a reference of 3 or more becomes kNoObject,
    // while 0 to 2 stay.
    if (!objectCount || !e.isHdmv() || e.mobj_id_ref == kNoObject) return;
    if (e.mobj_id_ref >= *objectCount) e.mobj_id_ref = kNoObject;
}

}  // namespace

Expected<IndexRead> readIndex(FieldReader& in, std::optional<std::size_t> movieObjectCount) {
    IndexRead result;
    TINDX& m = result.model;
    m.type_indicator = in.readlword();
    m.version_number = in.readlword();
    // Both the type word and the version text must match before any other field is read. The error
    // is placed at the reader's position, which is 8 after the two words.
    if (m.type_indicator != kIndexTypeIndicator || !isKnownVersion(versionText(m.version_number))) {
        return in.errorHere(fmt::format("{} format error at ${:08X}", kIndexFileName, in.position()));
    }
    m.Indexes_start_address = in.readlword();
    m.ExtensionData_start_address = in.readlword();
    for (auto& b : m.reserved) b = in.readbyte();
    m.appinfo_length = in.readlword();
    m.AppInfoBDMV_flags = in.readword();
    m.content_provider_user_data = in.readstring(32);
    // When Indexes() starts later than the reader stands, the bytes in between are kept as
    // appinfo_padding so writeIndex can put them back. An address that points backwards or past
    // the end of the file only moves the reader and keeps no padding.
    if (in.position() != m.Indexes_start_address) {
        if (m.Indexes_start_address > in.position() && m.Indexes_start_address <= in.size()) {
            m.appinfo_padding = in.readBytes(m.Indexes_start_address - in.position());
        } else {
            in.seek(m.Indexes_start_address);
        }
    }

    result.spans.add("header", 0, 40);
    // The AppInfoBDMV span runs from 40 to the reader's position, so it includes any padding kept
    // above.
    result.spans.add("AppInfoBDMV", 40, in.position());
    TIndexes& x = m.indexes;
    const std::uint64_t indexesAt = in.position();
    x.length = in.readlword();
    // The span covers the 4-byte length field plus the length it announces, not what is actually
    // read.
    result.spans.add("Indexes", indexesAt, indexesAt + 4 + x.length);
    result.spans.add("Indexes/FirstPlayback", in.position(), in.position() + 12);
    // First playback is numbered 0xFFFF and top menu 0. Titles get 1-based numbers in the loop
    // below.
    x.FirstPlayback = readEntry(in, false, 0xFFFF);
    takeReferenceFromObjectList(x.FirstPlayback, movieObjectCount);
    result.spans.add("Indexes/TopMenu", in.position(), in.position() + 12);
    x.TopMenu = readEntry(in, false, 0);
    takeReferenceFromObjectList(x.TopMenu, movieObjectCount);

    const std::uint16_t count = in.readword();
    // A count above kMaxTitles stops the read here. The model keeps no titles and no trailer, and
    // the count is reported through titleCountError.
    if (count > kMaxTitles) {
        result.titleCountError = count;
        x.number_of_Titles = 0;
        return result;
    }
    x.number_of_Titles = count;
    x.Titles.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        result.spans.add(fmt::format("Indexes/Title[{}]", i + 1), in.position(), in.position() + 12);
        x.Titles.push_back(readEntry(in, true, i + 1));
    }
    // Entries are read without bounds checks of their own. The result always holds count entries,
    // and overrun() afterwards marks a file that ended inside them as truncated.
    if (in.overrun()) {
        result.truncated = Error{in.name(), in.size(), "Indexes",
                                 fmt::format("{} ends before its last title", kIndexFileName)};
    }

    const std::uint64_t structureEnd = in.position();
    auto trailer = readTrailer(in, m.ExtensionData_start_address);
    // readTrailer gets the stored ExtensionData address. The block is taken to start after
    // whatever padding it returns, and its spans are laid from there.
    const std::uint64_t extensionAt = structureEnd + trailer.padding.size();
    m.padding = std::move(trailer.padding);
    m.extension = std::move(trailer.extension);
    m.trailing = std::move(trailer.trailing);
    if (m.ExtensionData_start_address != 0) {
        addExtensionDataSpans(result.spans, extensionAt, m.extension, in.size());
    }
    return result;
}

// Output order: the 78-byte header with AppInfoBDMV, the kept padding, the 30-byte Indexes head,
// 12 bytes per title, the padding, and then ExtensionData with its trailing bytes only when the
// model's address is nonzero. appinfo_length, the Indexes length and number_of_Titles are written
// as held, not recomputed.
std::vector<std::uint8_t> writeIndex(const TINDX& m) {
    BlockOutput out;
    RecordBuffer buf;
    buf.setLength(kIndexesAt);
    buf.writelong(m.type_indicator, 0);
    buf.writelong(m.version_number, 4);
    // Indexes() goes right after what is kept of AppInfoBDMV(); the address says
    // where, whatever the file read held (one pointing into the header reads garbage).
    buf.writelong(static_cast<std::uint32_t>(kIndexesAt + m.appinfo_padding.size()), 8);
    // Likewise the ExtensionData() address: where the block really goes.
    std::uint64_t extensionAt = 0;
    if (m.ExtensionData_start_address != 0) {
        // Example: no AppInfo padding, 2 titles and 4 padding bytes put ExtensionData at 78 + 30 +
        // 24 + 4 = 136. The 30 is the length word (4), two 12-byte entries and the 2-byte title
        // count.
        extensionAt = kIndexesAt + m.appinfo_padding.size() + 30 + 12 * m.indexes.Titles.size() + m.padding.size();
    }
    buf.writelong(static_cast<std::uint32_t>(extensionAt), 12);
    for (std::size_t i = 0; i < m.reserved.size(); ++i) buf.writebyte(m.reserved[i], 16 + i);
    buf.writelong(m.appinfo_length, 40);
    buf.writeword(m.AppInfoBDMV_flags, 44);
    buf.writestr(m.content_provider_user_data, 46, 32);
    out.append(buf);
    out.append(m.appinfo_padding);

    const TIndexes& x = m.indexes;
    buf.setLength(30);
    buf.writelong(x.length, 0);
    writeEntry(x.FirstPlayback, false, buf, 4);
    writeEntry(x.TopMenu, false, buf, 16);
    buf.writeword(x.number_of_Titles, 28);
    out.append(buf);

    buf.setLength(12 * x.Titles.size());
    for (std::size_t i = 0; i < x.Titles.size(); ++i) writeEntry(x.Titles[i], true, buf, 12 * i);
    out.append(buf);

    out.append(m.padding);
    if (m.ExtensionData_start_address != 0) {
        WriteExtensionData(m.extension, out);
        out.append(m.trailing);
    }
    return out.take();
}

}  // namespace navelo
