/*
 * Reads MPLS PlayList files into a TMPLS model and writes such a model back to bytes. readPlayList
 * checks the type indicator, version and start addresses, then PlayListReader walks the header,
 * AppInfoPlayList, PlayList, PlayListMark and ExtensionData blocks in that order. As it goes it
 * records a byte span for each path it reads, and it stops at the first block the file is too
 * short for, leaving the partial model and an error in truncated. writePlayList first runs
 * checkWritable, because every later write trusts that counts match the held lists and that stored
 * lengths cover their content. It then lays the blocks back to back into a BlockOutput, followed
 * by any trailing bytes the reader kept.
 */
#include "playlist/playlist_file.h"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "core/extension_data_spans.h"
#include "core/field_reader.h"
#include "core/file_io.h"
#include "core/record_buffer.h"
#include "core/text.h"
#include "core/code_tables.h"

namespace navelo {

namespace {

// The smallest records of their kind, used to refuse counts the rest of the
// file cannot hold before anything is sized by them.
constexpr std::uint64_t kMinPlayItemSize = 34 + 16;  // fixed fields and an empty STN table
// A SubPath's fixed fields before its SubPlayItems: length 4, reserved 1, type 1, repeat 2,
// reserved 1 and count 1.
constexpr std::uint64_t kMinSubPathSize = 10;
// A SubPlayItem without multi-clip entries: 2+5+4+4+1+4+4+2+4 bytes. The reader uses it as a
// minimum, and the writer uses it as the step past such an item.
constexpr std::uint64_t kSubPlayItemSize = 30;
// Clip file name 5, codec identifier 4 and STC id 1.
constexpr std::uint64_t kClipRefSize = 10;
// Each mark is reserved 1, type 1, PlayItem id 2, time stamp 4, PID 2 and duration 4. Both the
// bounds check and the span of each mark use this width.
constexpr std::uint64_t kMarkSize = 14;
// reserved 1, playback type 1, playback count 2, UO mask 8 and flags 2. The writer places these at
// offsets 4 to 17 of a buffer of length + 4 bytes.
constexpr std::uint64_t kAppInfoFields = 14;  // AppInfoPlayList bytes after its length that carry fields

// Fixed-width texts end at their first zero byte.
std::string textOf(const std::uint8_t* bytes, std::size_t width) {
    // Stops at width bytes even when no zero is found, so a full-width text keeps all its bytes. A
    // zero at index 1 gives a one-character string.
    std::string s;
    for (std::size_t i = 0; i < width && bytes[i] != 0; ++i) s.push_back(static_cast<char>(bytes[i]));
    return s;
}

// Big-endian pairing: hi 0x12 and lo 0x34 give 0x1234.
std::uint16_t word(std::uint8_t hi, std::uint8_t lo) { return static_cast<std::uint16_t>((hi << 8) | lo); }

// Reads one PlayList file into a PlayListRead, stopping at the first place
// where the file turns out to be shorter than what it announces.
class PlayListReader {
public:
    // Holds references only, so the FieldReader and the PlayListRead must outlive the reader.
    PlayListReader(FieldReader& in, PlayListRead& out) : in_(in), out_(out) {}

    // Expects the FieldReader to stand at offset 8, where the start addresses begin; readPlayList
    // seeks there before calling.
    void read();

private:
    // Records the truncation at the current position, clamped to the file size because reads may
    // have run past the end. It always returns false so that callers can return its result
    // directly. Every caller returns as soon as it gets false, so only one error is recorded per
    // read.
    bool ended(std::string path, std::string_view block) {
        out_.truncated = Error{in_.name(), std::min(in_.position(), in_.size()), std::move(path),
                               fmt::format("{} ends before the end of its {}", in_.name(), block)};
        return false;
    }
    // True when `bytes` more bytes follow the position; the caller has not
    // sized anything by the count yet.
    bool holds(std::uint64_t bytes, std::string path, std::string_view block) {
        return bytes <= in_.remaining() ? true : ended(std::move(path), block);
    }
    // Used after a run of fixed-width reads that were not bounded first: it reports whether any of
    // them went past the end.
    bool complete(std::string path, std::string_view block) {
        return in_.overrun() ? ended(std::move(path), block) : true;
    }
    // A block whose stored length runs past the end of the file is cut short
    // (and would make the writer invent the missing bytes).
    bool fits(std::uint64_t start, std::uint32_t length, std::string_view block) {
        // start is 64-bit, so adding a 32-bit length cannot wrap. With start 40 and length 100,
        // the file needs at least 144 bytes.
        return start + 4 + length <= in_.size() ? true : ended(std::string(block), block);
    }

    TClipRef readClipRef();
    TStreamEntry readEntry();
    TStreamAttributes readAttributes();
    TStreamItem readStreamItem();
    bool readRefs(std::uint8_t count, std::vector<std::uint8_t>& refs, const std::string& path);
    bool readSTN(TSTN& stn, const std::string& path);
    bool readPlayItem(TPlayItem& item, const std::string& path);
    bool readSubPath(TSubPath& subPath, const std::string& path);
    bool readPlayList();
    bool readMarks();
    void keepTrailingBytes();

    // The file being read; its position moves with every read and seek below.
    FieldReader& in_;
    // Receives the model, the spans and any truncation error.
    PlayListRead& out_;
};

TClipRef PlayListReader::readClipRef() {
    // Reads 10 unchecked bytes; callers bound the number of clip refs with holds first.
    TClipRef c;
    c.Clip_Information_file_name = in_.readstring(5);
    c.Clip_codec_identifier = in_.readstring(4);
    c.ref_to_STC_id = in_.readbyte();
    return c;
}

// Always 10 bytes: an entry of a type without a layout keeps the file in step
// and its bytes are held unchanged.
TStreamEntry PlayListReader::readEntry() {
    TStreamEntry e;
    e.length = in_.readbyte();
    e.stream_type = in_.readbyte();
    // For the three known types only the bytes named below are stored. The rest of the eight are
    // not kept, and the writer sets only those same offsets.
    std::array<std::uint8_t, 8> b{};
    for (auto& x : b) x = in_.readbyte();
    switch (e.stream_type) {
        case 1:
            // Type 1 carries only a main-clip PID in its first two bytes.
            e.ref_to_stream_PID_of_mainClip = word(b[0], b[1]);
            break;
        case 2:
            e.ref_to_SubPath_id = b[0];
            e.ref_to_subClip_entry_id = b[1];
            e.ref_to_stream_PID_of_subClip = word(b[2], b[3]);
            break;
        case 3:
            e.ref_to_SubPath_id = b[0];
            e.ref_to_stream_PID_of_mainClip = word(b[1], b[2]);
            break;
        default:
            // Unknown types keep all eight bytes so that writeentry can put them back unchanged.
            e.unknown = b;
            break;
    }
    return e;
}

// Always 6 bytes, for the same reason as the entries.
TStreamAttributes PlayListReader::readAttributes() {
    TStreamAttributes a;
    a.length = in_.readbyte();
    a.stream_coding_type = in_.readbyte();
    std::array<std::uint8_t, 4> b{};
    for (auto& x : b) x = in_.readbyte();
    // The coding type decides how the four bytes split. Video packs format and frame rate into one
    // byte: 0x61 gives format 6 and rate 1, and writeattrib rebuilds it as 6*16+1.
    switch (codingTypeClass(a.stream_coding_type)) {
        case CodingClass::Video:
            a.video_format = b[0] >> 4;
            a.frame_rate = b[0] & 0x0F;
            break;
        case CodingClass::Audio:
            a.audio_presentation_type = b[0] >> 4;
            a.sampling_frequency = b[0] & 0x0F;
            a.language_code = textOf(&b[1], 3);
            break;
        case CodingClass::Graphics:
            // Graphics has the language at bytes 0 to 2, one byte earlier than audio and text
            // subtitles.
            a.language_code = textOf(&b[0], 3);
            break;
        case CodingClass::TextSubtitle:
            a.character_code = b[0];
            a.language_code = textOf(&b[1], 3);
            break;
        case CodingClass::None:
            a.unknown = b;
            break;
    }
    return a;
}

// An entry followed by its attributes; writeStreamItem writes them back at offsets 0 and 10.
TStreamItem PlayListReader::readStreamItem() {
    TStreamItem item;
    item.entry = readEntry();
    item.attributes = readAttributes();
    return item;
}

// A reference list and its pad byte when the count is odd.
bool PlayListReader::readRefs(std::uint8_t count, std::vector<std::uint8_t>& refs, const std::string& path) {
    // The pad makes an odd count cost one more byte: 3 references need 4 bytes. The check comes
    // before resize so that a count the file cannot hold sizes nothing.
    if (!holds(count + (count & 1u), path, "PlayList")) return false;
    refs.resize(count);
    for (auto& r : refs) r = in_.readbyte();
    // The pad byte is not kept; writeRefs writes a zero in its place.
    if (count & 1) in_.readbyte();
    return true;
}

bool PlayListReader::readSTN(TSTN& stn, const std::string& path) {
    // The 16-byte STN header is made of length, reserved, seven counts and five skipped bytes. The
    // counts are stored in a different order from the one the lists are read in.
    stn.length = in_.readword();
    stn.reserved = in_.readword();
    stn.number_of_primary_video_stream_entries = in_.readbyte();
    stn.number_of_primary_audio_stream_entries = in_.readbyte();
    stn.number_of_PG_textST_stream_entries = in_.readbyte();
    stn.number_of_IG_stream_entries = in_.readbyte();
    stn.number_of_secondary_audio_stream_entries = in_.readbyte();
    stn.number_of_secondary_video_stream_entries = in_.readbyte();
    stn.number_of_PiP_PG_textST_stream_entries = in_.readbyte();
    in_.skip(5);
    // The header reads were unchecked, so an overrun there ends the read before the counts are
    // trusted.
    if (!complete(path, "PlayList")) return false;
    // The sum is taken in 64 bits, so even seven counts of 255 cannot wrap. This covers the stream
    // items only; the reference lists of the secondary entries are checked one by one in readRefs.
    const std::uint64_t items = std::uint64_t{stn.number_of_primary_video_stream_entries} +
                                stn.number_of_primary_audio_stream_entries + stn.number_of_PG_textST_stream_entries +
                                stn.number_of_PiP_PG_textST_stream_entries + stn.number_of_IG_stream_entries +
                                stn.number_of_secondary_audio_stream_entries + stn.number_of_secondary_video_stream_entries;
    if (!holds(items * kStreamItemSize, path, "PlayList")) return false;

    // Records a span for each item, from its start to the position after it, under a path such as
    // .../primary_audio[2].
    auto readItems = [&](std::vector<TStreamItem>& list, std::size_t count, std::string_view kind) {
        list.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t at = in_.position();
            list.push_back(readStreamItem());
            out_.spans.add(fmt::format("{}/{}[{}]", path, kind, i), at, in_.position());
        }
    };
    readItems(stn.primary_video, stn.number_of_primary_video_stream_entries, "primary_video");
    readItems(stn.primary_audio, stn.number_of_primary_audio_stream_entries, "primary_audio");
    // PG_textST and PiP PG_textST entries are kept in one list, sized by the sum of both counts.
    // checkSTN compares against the same sum, and writeSTN writes the list as one run.
    readItems(stn.PG_textST,
              std::size_t{stn.number_of_PG_textST_stream_entries} + stn.number_of_PiP_PG_textST_stream_entries,
              "PG_textST");
    readItems(stn.IG, stn.number_of_IG_stream_entries, "IG");
    stn.secondary_audio.reserve(stn.number_of_secondary_audio_stream_entries);
    // Each secondary audio entry is a stream item, a reference count, a reserved byte and the
    // padded references. Its span is added only after the references have been read.
    for (std::size_t i = 0; i < stn.number_of_secondary_audio_stream_entries; ++i) {
        const std::uint64_t start = in_.position();
        TSecAudio a;
        a.item = readStreamItem();
        a.number_of_primary_audio_ref_entries = in_.readbyte();
        a.reserved = in_.readbyte();
        if (!readRefs(a.number_of_primary_audio_ref_entries, a.primary_audio_stream_id_refs,
                      fmt::format("{}/secondary_audio[{}]", path, i))) {
            return false;
        }
        stn.secondary_audio.push_back(std::move(a));
        out_.spans.add(fmt::format("{}/secondary_audio[{}]", path, i), start, in_.position());
    }
    stn.secondary_video.reserve(stn.number_of_secondary_video_stream_entries);
    for (std::size_t i = 0; i < stn.number_of_secondary_video_stream_entries; ++i) {
        TSecVideo v;
        const std::string at = fmt::format("{}/secondary_video[{}]", path, i);
        const std::uint64_t start = in_.position();
        v.item = readStreamItem();
        v.number_of_secondary_audio_ref_entries = in_.readbyte();
        v.reserved = in_.readbyte();
        if (!readRefs(v.number_of_secondary_audio_ref_entries, v.secondary_audio_stream_id_refs, at)) return false;
        v.number_of_PiP_PG_textST_ref_entries = in_.readbyte();
        // A byte between the two reference lists that is not kept; writeRefs writes a zero there.
        in_.readbyte();
        if (!readRefs(v.number_of_PiP_PG_textST_ref_entries, v.PiP_PG_textST_stream_id_refs, at)) return false;
        stn.secondary_video.push_back(std::move(v));
        out_.spans.add(at, start, in_.position());
    }
    // The reference count bytes above were read without a bound, so a last overrun check is needed
    // before the table counts as complete.
    return complete(path, "PlayList");
}

bool PlayListReader::readPlayItem(TPlayItem& p, const std::string& path) {
    // The fixed part runs to offset 34 and matches the offsets writePlayItem uses.
    p.length = in_.readword();
    p.Clip_Information_file_name = in_.readstring(5);
    p.Clip_codec_identifier = in_.readstring(4);
    const std::uint16_t flags = in_.readword();
    // Bit 4 is the multi-angle flag and the low nibble is the connection condition: 0x0015 gives
    // multi-angle 1 and condition 5.
    p.is_multi_angle = (flags >> 4) & 1;
    p.connection_condition = flags & 0x0F;
    p.ref_to_STC_id = in_.readbyte();
    p.IN_time = in_.readlword();
    p.OUT_time = in_.readlword();
    p.UO_mask_table.word1 = in_.readlword();
    p.UO_mask_table.word2 = in_.readlword();
    // Only the top bit of this byte is kept.
    p.PlayItem_random_access_flag = in_.readbyte() >> 7;
    p.still_mode = in_.readbyte();
    p.still_time = in_.readword();
    if (p.is_multi_angle == 1) {
        Tmulti_clip& mc = p.multi_clip;
        mc.number_of_angles = in_.readbyte();
        const std::uint8_t angleFlags = in_.readbyte();
        mc.is_different_audios = (angleFlags >> 1) & 1;
        mc.is_seamless_angle_change = angleFlags & 1;
        // With no angles at all there is no entry 0 to hold the PlayItem's own clip: the list stays empty.
        if (mc.number_of_angles > 0) {
            // The file holds one clip ref fewer than number_of_angles, because entry 0 is the
            // PlayItem's own clip: 3 angles need 20 bytes.
            if (!holds((mc.number_of_angles - 1u) * kClipRefSize, path + "/angles", "PlayList")) return false;
            mc.angles.reserve(mc.number_of_angles);
            // Entry 0 is built from fields already read, so the list length equals
            // number_of_angles, which checkWritable later compares.
            mc.angles.push_back({p.Clip_Information_file_name, p.Clip_codec_identifier, p.ref_to_STC_id});
            for (std::size_t i = 1; i < mc.number_of_angles; ++i) mc.angles.push_back(readClipRef());
        }
    }
    // Catches overruns in the unchecked fixed fields before the STN table is read.
    if (!complete(path, "PlayList")) return false;
    const std::uint64_t stnAt = in_.position();
    if (!readSTN(p.STN_table, path + "/STN_table")) return false;
    // The STN span is added only after the whole table has read, so a truncated table leaves no
    // span.
    out_.spans.add(path + "/STN_table", stnAt, in_.position());
    return true;
}

bool PlayListReader::readSubPath(TSubPath& sp, const std::string& path) {
    // The fixed 10 bytes counted by kMinSubPathSize.
    sp.length = in_.readlword();
    sp.reserved1 = in_.readbyte();
    sp.SubPath_type = in_.readbyte();
    sp.repeat = in_.readword();
    sp.reserved2 = in_.readbyte();
    sp.number_of_SubPlayItems = in_.readbyte();
    if (!complete(path, "PlayList")) return false;
    // Each SubPlayItem takes at least 30 bytes, so a count the file cannot hold is refused before
    // reserve.
    if (!holds(sp.number_of_SubPlayItems * kSubPlayItemSize, path, "PlayList")) return false;
    sp.SubPlayItems.reserve(sp.number_of_SubPlayItems);
    for (std::size_t k = 0; k < sp.number_of_SubPlayItems; ++k) {
        const std::string at = fmt::format("{}/SubPlayItem[{}]", path, k);
        const std::uint64_t start = in_.position();
        TSubPlayItem s;
        s.length = in_.readword();
        s.Clip_Information_file_name = in_.readstring(5);
        s.Clip_codec_identifier = in_.readstring(4);
        // Bit 0 is the multi-clip flag, and the bits above go into an 8-bit condition. 0x0000000B
        // gives multi-clip 1 and condition 5; writeSubPath rebuilds it as 5*2+1.
        const std::uint32_t connection = in_.readlword();
        s.is_multi_Clip_entries = connection & 1;
        s.SubPath_connection_condition = static_cast<std::uint8_t>(connection >> 1);
        s.ref_to_STC_id = in_.readbyte();
        s.IN_time = in_.readlword();
        s.OUT_time = in_.readlword();
        s.sync_PlayItem_id = in_.readword();
        s.sync_start_PTS_of_PlayItem = in_.readlword();
        if (s.is_multi_Clip_entries == 1) {
            s.number_of_Clip_entries = in_.readbyte();
            s.reserved = in_.readbyte();
            if (s.number_of_Clip_entries > 0) {
                // As with angles, entry 0 repeats the SubPlayItem's own clip, so only
                // number_of_Clip_entries - 1 refs follow in the file.
                if (!holds((s.number_of_Clip_entries - 1u) * kClipRefSize, at, "PlayList")) return false;
                s.clips.reserve(s.number_of_Clip_entries);
                s.clips.push_back({s.Clip_Information_file_name, s.Clip_codec_identifier, s.ref_to_STC_id});
                for (std::size_t i = 1; i < s.number_of_Clip_entries; ++i) s.clips.push_back(readClipRef());
            }
        }
        // The 30 fixed bytes of each item were read unchecked, so each item is checked for overrun
        // before it is kept.
        if (!complete(at, "PlayList")) return false;
        sp.SubPlayItems.push_back(std::move(s));
        out_.spans.add(at, start, in_.position());
    }
    return true;
}

bool PlayListReader::readPlayList() {
    TPlayList& pl = out_.model.PlayList;
    // readPlayList has already refused a PlayList address at or past the end of the file.
    in_.seek(out_.model.PlayList_start_address);
    pl.length = in_.readlword();
    pl.reserved = in_.readword();
    pl.number_of_PlayItems = in_.readword();
    pl.number_of_SubPaths = in_.readword();
    if (!complete("PlayList", "PlayList")) return false;
    // The whole block must fit by its stored length before any counts are used.
    if (!fits(out_.model.PlayList_start_address, pl.length, "PlayList")) return false;
    // A lower bound from the smallest possible items. PlayItems and SubPaths also grow by angles,
    // STN content and clips, and those are checked where they are read.
    if (!holds(pl.number_of_PlayItems * kMinPlayItemSize + pl.number_of_SubPaths * kMinSubPathSize, "PlayList",
               "PlayList")) {
        return false;
    }
    pl.PlayItems.reserve(pl.number_of_PlayItems);
    for (std::size_t i = 0; i < pl.number_of_PlayItems; ++i) {
        TPlayItem p;
        const std::string path = fmt::format("PlayList/PlayItem[{}]", i);
        const std::uint64_t start = in_.position();
        if (!readPlayItem(p, path)) return false;
        pl.PlayItems.push_back(std::move(p));
        out_.spans.add(path, start, in_.position());
    }
    pl.SubPaths.reserve(pl.number_of_SubPaths);
    for (std::size_t j = 0; j < pl.number_of_SubPaths; ++j) {
        TSubPath sp;
        const std::string path = fmt::format("PlayList/SubPath[{}]", j);
        const std::uint64_t start = in_.position();
        if (!readSubPath(sp, path)) return false;
        pl.SubPaths.push_back(std::move(sp));
        out_.spans.add(path, start, in_.position());
    }
    // The block's span follows its stored length, not the bytes consumed. This covers any padding
    // after the last SubPath.
    const std::uint64_t at = out_.model.PlayList_start_address;
    out_.spans.add("PlayList", at, at + 4 + pl.length);
    return true;
}

bool PlayListReader::readMarks() {
    TPlayListMark& plm = out_.model.PlayListMark;
    // readPlayList has already checked this address against the file size when it is non-zero;
    // read calls this only when it is non-zero.
    in_.seek(out_.model.PlayListMark_start_address);
    plm.length = in_.readlword();
    plm.number_of_PlayList_marks = in_.readword();
    if (!complete("PlayListMark", "PlayListMark")) return false;
    if (!fits(out_.model.PlayListMark_start_address, plm.length, "PlayListMark")) return false;
    // Each mark is exactly 14 bytes, so this one check bounds the unchecked reads in the loop
    // below.
    if (!holds(plm.number_of_PlayList_marks * kMarkSize, "PlayListMark", "PlayListMark")) return false;
    plm.marks.resize(plm.number_of_PlayList_marks);
    const std::uint64_t at = out_.model.PlayListMark_start_address;
    out_.spans.add("PlayListMark", at, at + 4 + plm.length);
    for (auto& k : plm.marks) {
        // The index is taken from the element's place in the vector, and the span is recorded
        // before the mark's bytes are read.
        out_.spans.add(fmt::format("PlayListMark/mark[{}]", &k - plm.marks.data()), in_.position(),
                       in_.position() + kMarkSize);
        k.reserved = in_.readbyte();
        k.mark_type = in_.readbyte();
        k.ref_to_PlayItem_id = in_.readword();
        k.mark_time_stamp = in_.readlword();
        k.entry_ES_PID = in_.readword();
        k.duration = in_.readlword();
    }
    return true;
}

// Whatever follows the last block (and is not ExtensionData, which runs to
// the end of the file by itself) is held so that it is written back.
void PlayListReader::keepTrailingBytes() {
    const TMPLS& m = out_.model;
    // When a non-empty ExtensionData was read, nothing after it is kept.
    if (m.ExtensionData_start_address != 0 && !m.ExtensionData.empty()) return;
    std::uint64_t end = in_.position();
    // The end is the furthest of the read position and the stored ends of the blocks. For example,
    // a PlayList at 58 with length 200 ends at 262.
    end = std::max(end, std::uint64_t{m.PlayList_start_address} + 4 + m.PlayList.length);
    if (m.PlayListMark_start_address != 0) {
        end = std::max(end, std::uint64_t{m.PlayListMark_start_address} + 4 + m.PlayListMark.length);
    }
    // Trailing bytes are kept only when something lies past that end.
    if (end < in_.size()) {
        in_.seek(end);
        out_.model.trailing = in_.readRest();
    }
}

void PlayListReader::read() {
    TMPLS& m = out_.model;
    // Start addresses at offsets 8, 12 and 16. The PlayList and PlayListMark blocks are reached by
    // seeking to them, so gaps between blocks are allowed on read.
    m.PlayList_start_address = in_.readlword();
    m.PlayListMark_start_address = in_.readlword();
    m.ExtensionData_start_address = in_.readlword();
    for (auto& b : m.reserved) b = in_.readbyte();

    TAppInfoPlayList& a = m.AppInfoPlayList;
    a.length = in_.readlword();
    a.reserved = in_.readbyte();
    a.PlayList_playback_type = in_.readbyte();
    a.playback_count = in_.readword();
    a.UO_mask_table.word1 = in_.readlword();
    a.UO_mask_table.word2 = in_.readlword();
    // Flag bits 15, 14 and 13; the writer rebuilds the word from these three bits only.
    const std::uint16_t flags = in_.readword();
    a.PlayList_random_access_flag = (flags >> 15) & 1;
    a.audio_mix_app_flag = (flags >> 14) & 1;
    a.lossless_may_bypass_mixer_flag = (flags >> 13) & 1;
    if (!complete("AppInfoPlayList", "AppInfoPlayList")) return;
    // AppInfoPlayList is taken to start at 40 whatever the addresses say, so its stored length
    // must fit from there.
    if (!fits(40, a.length, "AppInfoPlayList")) return;
    out_.spans.add("header", 0, 40);
    // 44 is the 40-byte header plus the 4-byte length field.
    out_.spans.add("AppInfoPlayList", 40, 44 + std::uint64_t{a.length});

    // A truncated PlayList leaves the marks and ExtensionData unread, with the error already set
    // in truncated.
    if (!readPlayList()) return;
    // Without a PlayListMark block the model holds no marks at all (not even
    // the block's count field), which the writer refuses rather than invent one.
    if (m.PlayListMark_start_address == 0) m.PlayListMark = TPlayListMark{0, 0, {}};
    else if (!readMarks()) return;
    if (m.ExtensionData_start_address != 0) {
        // The address was checked against the file size in readPlayList before the reader ran.
        in_.seek(m.ExtensionData_start_address);
        m.ExtensionData = ReadExtensionData(in_);
        if (!complete("ExtensionData", "ExtensionData")) return;
        if (!fits(m.ExtensionData_start_address, m.ExtensionData.length, "ExtensionData")) return;
        // The file size is passed along with the start address and the data that was read.
        addExtensionDataSpans(out_.spans, m.ExtensionData_start_address, m.ExtensionData, in_.size());
    }
    // Runs only when every block read in full, since each failure above returns first.
    keepTrailingBytes();
}

// ---- Writer ----

std::optional<Error> notWritten(std::string path, std::string reason) {
    // The error carries no file name or position, and its message says the file was not written.
    return Error{{}, 0, std::move(path), "PlayList not written: " + std::move(reason)};
}

std::optional<Error> countMismatch(const std::string& path, std::string_view field, std::uint64_t count,
                                   std::size_t held, std::string_view what) {
    // Counts are widened to 64 bits, so a sum of two 8-bit counts compares without wrapping.
    if (count == held) return std::nullopt;
    return notWritten(path, fmt::format("{} {} does not match the {} {} held", field, count, held, what));
}

std::optional<Error> checkSTN(const TSTN& stn, const std::string& path) {
    struct Count {
        std::string_view field;
        std::uint64_t count;
        std::size_t held;
    };
    // Six checks cover seven counts, because the PG_textST and PiP PG_textST counts share one
    // list.
    const std::array<Count, 6> counts{{
        {"number_of_primary_video_stream_entries", stn.number_of_primary_video_stream_entries, stn.primary_video.size()},
        {"number_of_primary_audio_stream_entries", stn.number_of_primary_audio_stream_entries, stn.primary_audio.size()},
        {"number_of_PG_textST_stream_entries + number_of_PiP_PG_textST_stream_entries",
         std::uint64_t{stn.number_of_PG_textST_stream_entries} + stn.number_of_PiP_PG_textST_stream_entries,
         stn.PG_textST.size()},
        {"number_of_IG_stream_entries", stn.number_of_IG_stream_entries, stn.IG.size()},
        {"number_of_secondary_audio_stream_entries", stn.number_of_secondary_audio_stream_entries,
         stn.secondary_audio.size()},
        {"number_of_secondary_video_stream_entries", stn.number_of_secondary_video_stream_entries,
         stn.secondary_video.size()},
    }};
    for (const auto& c : counts) {
        if (auto e = countMismatch(path, c.field, c.count, c.held, "stream items")) return e;
    }
    // The reference counts are written as stored, while the references come from the vectors, so
    // the two must agree for the padding to land right.
    for (std::size_t i = 0; i < stn.secondary_audio.size(); ++i) {
        const auto& a = stn.secondary_audio[i];
        if (auto e = countMismatch(fmt::format("{}/secondary_audio[{}]", path, i), "number_of_primary_audio_ref_entries",
                                   a.number_of_primary_audio_ref_entries, a.primary_audio_stream_id_refs.size(),
                                   "references")) {
            return e;
        }
    }
    for (std::size_t i = 0; i < stn.secondary_video.size(); ++i) {
        const auto& v = stn.secondary_video[i];
        const std::string at = fmt::format("{}/secondary_video[{}]", path, i);
        if (auto e = countMismatch(at, "number_of_secondary_audio_ref_entries", v.number_of_secondary_audio_ref_entries,
                                   v.secondary_audio_stream_id_refs.size(), "references")) {
            return e;
        }
        if (auto e = countMismatch(at, "number_of_PiP_PG_textST_ref_entries", v.number_of_PiP_PG_textST_ref_entries,
                                   v.PiP_PG_textST_stream_id_refs.size(), "references")) {
            return e;
        }
    }
    return std::nullopt;
}

// Everything the writer needs from the model before it lays out a byte.
std::optional<Error> checkWritable(const TMPLS& m) {
    // A smaller length would make the 14 field bytes fall past the end of the AppInfoPlayList
    // buffer.
    if (m.AppInfoPlayList.length < kAppInfoFields) {
        return notWritten("AppInfoPlayList", fmt::format("the AppInfoPlayList length {} is smaller than its content ({} bytes)",
                                                         m.AppInfoPlayList.length, kAppInfoFields));
    }
    const TPlayList& pl = m.PlayList;
    if (auto e = countMismatch("PlayList", "number_of_PlayItems", pl.number_of_PlayItems, pl.PlayItems.size(), "PlayItems")) {
        return e;
    }
    if (auto e = countMismatch("PlayList", "number_of_SubPaths", pl.number_of_SubPaths, pl.SubPaths.size(), "SubPaths")) {
        return e;
    }
    for (std::size_t i = 0; i < pl.PlayItems.size(); ++i) {
        const auto& p = pl.PlayItems[i];
        const std::string at = fmt::format("PlayList/PlayItem[{}]", i);
        // A PlayItem that is not multi-angle has its multi_clip ignored by the writer, so it is
        // not checked.
        if (p.is_multi_angle == 1) {
            if (auto e = countMismatch(at, "number_of_angles", p.multi_clip.number_of_angles, p.multi_clip.angles.size(),
                                       "angle entries")) {
                return e;
            }
        }
        if (auto e = checkSTN(p.STN_table, at + "/STN_table")) return e;
    }
    for (std::size_t j = 0; j < pl.SubPaths.size(); ++j) {
        const auto& sp = pl.SubPaths[j];
        const std::string at = fmt::format("PlayList/SubPath[{}]", j);
        if (auto e = countMismatch(at, "number_of_SubPlayItems", sp.number_of_SubPlayItems, sp.SubPlayItems.size(),
                                   "SubPlayItems")) {
            return e;
        }
        for (std::size_t k = 0; k < sp.SubPlayItems.size(); ++k) {
            const auto& s = sp.SubPlayItems[k];
            // Only multi-clip SubPlayItems write a clip count and clip entries.
            if (s.is_multi_Clip_entries != 1) continue;
            if (auto e = countMismatch(fmt::format("{}/SubPlayItem[{}]", at, k), "number_of_Clip_entries",
                                       s.number_of_Clip_entries, s.clips.size(), "clip entries")) {
                return e;
            }
        }
    }
    // The PlayList content is the length that the held PlayItems and SubPaths need.
    std::uint64_t content = playListContentLength(pl);
    // An odd size is rounded up by one: 301 bytes of content need a length of at least 302.
    content += content & 1;  // the pad byte before the PlayListMark block
    // The body buffer is sized from the stored length, and the marks are written at 4 + length. A
    // shorter length would make the PlayList content overlap the marks.
    if (pl.length < content) {
        return notWritten("PlayList",
                          fmt::format("the PlayList length {} is smaller than its content ({} bytes)", pl.length, content));
    }
    const TPlayListMark& plm = m.PlayListMark;
    // The reader fills an empty PlayListMark when the address is 0, so such files can be read but
    // not saved.
    if (m.PlayListMark_start_address == 0) {
        return notWritten("PlayListMark", "it has no PlayListMark block (PlayListMark_start_address is 0)");
    }
    if (auto e = countMismatch("PlayListMark", "number_of_PlayList_marks", plm.number_of_PlayList_marks, plm.marks.size(),
                               "marks")) {
        return e;
    }
    if (plm.length < playListMarkContentLength(plm)) {
        return notWritten("PlayListMark", fmt::format("the PlayListMark length {} is smaller than its content ({} bytes)",
                                                      plm.length, playListMarkContentLength(plm)));
    }
    const TExtensionData& x = m.ExtensionData;
    std::uint64_t extension = 0;
    if (m.ExtensionData_start_address != 0) {
        if (!x.empty()) {
            if (auto e = countMismatch("ExtensionData", "number_of_ext_data_entries", x.number_of_ext_data_entries,
                                       x.entries.size(), "entries")) {
                return e;
            }
        }
        // Counts the larger of the stored length + 4 and the 12-byte header plus 12 per entry plus
        // data. With length 100, 2 entries and 50 data bytes this is max(104, 86) = 104. An empty
        // block counts as 4.
        extension = x.empty() ? 4 : std::max<std::uint64_t>(std::uint64_t{x.length} + 4, 12 + 12 * x.entries.size() + x.data.size());
    }
    // The header is 40 bytes. Each block adds its length plus 4 for its length field, and the
    // trailing bytes come last.
    const std::uint64_t total = 40 + (std::uint64_t{m.AppInfoPlayList.length} + 4) +
                                (std::uint64_t{pl.length} + plm.length + 8) + extension + m.trailing.size();
    // Summed in 64 bits, so the limit is checked before any of it is cast to the 32-bit addresses
    // in the header.
    if (total > kMaxStructureFileSize) {
        return notWritten({}, fmt::format("its lengths make a file of {} bytes, more than a PlayList file may have", total));
    }
    return std::nullopt;
}

// Writes the same 10-byte layout that readClipRef reads.
void writeClipRef(RecordBuffer& buf, const TClipRef& c, std::size_t o) {
    buf.writestr(c.Clip_Information_file_name, o, 5);
    buf.writestr(c.Clip_codec_identifier, o + 5, 4);
    buf.writebyte(c.ref_to_STC_id, o + 9);
}

// stream_entry: always 10 bytes.
void writeentry(RecordBuffer& buf, const TStreamEntry& e, std::size_t o) {
    buf.writebyte(e.length, o);
    buf.writebyte(e.stream_type, o + 1);
    // Uses the same offsets per type as readEntry, so a read followed by a write keeps the stored
    // fields in place.
    switch (e.stream_type) {
        case 1:
            buf.writeword(e.ref_to_stream_PID_of_mainClip, o + 2);
            break;
        case 2:
            buf.writebyte(e.ref_to_SubPath_id, o + 2);
            buf.writebyte(e.ref_to_subClip_entry_id, o + 3);
            buf.writeword(e.ref_to_stream_PID_of_subClip, o + 4);
            break;
        case 3:
            buf.writebyte(e.ref_to_SubPath_id, o + 2);
            buf.writeword(e.ref_to_stream_PID_of_mainClip, o + 3);
            break;
        default:
            // Puts back the eight bytes kept for a type without a known layout.
            buf.writeBytes(e.unknown, o + 2);
            break;
    }
}

// stream_attributes: always 6 bytes.
void writeattrib(RecordBuffer& buf, const TStreamAttributes& a, std::size_t o) {
    buf.writebyte(a.length, o);
    buf.writebyte(a.stream_coding_type, o + 1);
    switch (codingTypeClass(a.stream_coding_type)) {
        case CodingClass::Video:
            // Rebuilds the byte that readAttributes split into nibbles.
            buf.writebyte(a.video_format * 16u + a.frame_rate, o + 2);
            break;
        case CodingClass::Audio:
            buf.writebyte(a.audio_presentation_type * 16u + a.sampling_frequency, o + 2);
            buf.writestr(a.language_code, o + 3, 3);
            break;
        case CodingClass::Graphics:
            buf.writestr(a.language_code, o + 2, 3);
            // Graphics has no byte after its language, so a zero fills the sixth byte.
            buf.writebyte(0, o + 5);
            break;
        case CodingClass::TextSubtitle:
            buf.writebyte(a.character_code, o + 2);
            buf.writestr(a.language_code, o + 3, 3);
            break;
        case CodingClass::None:
            buf.writeBytes(a.unknown, o + 2);
            break;
    }
}

// Returns the offset just past the item, so calls can be chained.
std::size_t writeStreamItem(RecordBuffer& buf, const TStreamItem& item, std::size_t o) {
    writeentry(buf, item.entry, o);
    writeattrib(buf, item.attributes, o + 10);
    return o + kStreamItemSize;
}

// A reference count, a zero byte, the references and a zero byte when their number is odd.
std::size_t writeRefs(RecordBuffer& buf, std::uint8_t count, const std::vector<std::uint8_t>& refs, std::size_t o) {
    buf.writebyte(count, o);
    buf.writebyte(0, o + 1);
    o += 2;
    for (std::uint8_t r : refs) buf.writebyte(r, o++);
    if (refs.size() & 1) buf.writebyte(0, o++);
    return o;
}

// Writes the stored length and counts unchanged; only the content after the header is laid out
// from the lists. Bytes 11 to 15 are zero.
std::size_t writeSTN(RecordBuffer& buf, const TSTN& stn, std::size_t s) {
    buf.writeword(stn.length, s);
    buf.writeword(stn.reserved, s + 2);
    buf.writebyte(stn.number_of_primary_video_stream_entries, s + 4);
    buf.writebyte(stn.number_of_primary_audio_stream_entries, s + 5);
    buf.writebyte(stn.number_of_PG_textST_stream_entries, s + 6);
    buf.writebyte(stn.number_of_IG_stream_entries, s + 7);
    buf.writebyte(stn.number_of_secondary_audio_stream_entries, s + 8);
    buf.writebyte(stn.number_of_secondary_video_stream_entries, s + 9);
    buf.writebyte(stn.number_of_PiP_PG_textST_stream_entries, s + 10);
    for (std::size_t i = 11; i < 16; ++i) buf.writebyte(0, s + i);
    std::size_t q = s + 16;
    // The same list order the reader uses, so a model that was read comes back with its items in
    // place.
    for (const auto* list : {&stn.primary_video, &stn.primary_audio, &stn.PG_textST, &stn.IG}) {
        for (const auto& item : *list) q = writeStreamItem(buf, item, q);
    }
    for (const auto& a : stn.secondary_audio) {
        q = writeStreamItem(buf, a.item, q);
        q = writeRefs(buf, a.number_of_primary_audio_ref_entries, a.primary_audio_stream_id_refs, q);
    }
    for (const auto& v : stn.secondary_video) {
        q = writeStreamItem(buf, v.item, q);
        q = writeRefs(buf, v.number_of_secondary_audio_ref_entries, v.secondary_audio_stream_id_refs, q);
        q = writeRefs(buf, v.number_of_PiP_PG_textST_ref_entries, v.PiP_PG_textST_stream_id_refs, q);
    }
    // Returns the end of the written content, which can be less than s + 2 + length when the
    // stored length counts extra bytes.
    return q;
}

std::size_t writePlayItem(RecordBuffer& buf, const TPlayItem& p, std::size_t o) {
    buf.writeword(p.length, o);
    buf.writestr(p.Clip_Information_file_name, o + 2, 5);
    buf.writestr(p.Clip_codec_identifier, o + 7, 4);
    // Rebuilds the flags word: multi-angle 1 and condition 5 give 0x0015.
    buf.writeword(p.is_multi_angle * 16u + p.connection_condition, o + 11);
    buf.writebyte(p.ref_to_STC_id, o + 13);
    buf.writelong(p.IN_time, o + 14);
    buf.writelong(p.OUT_time, o + 18);
    buf.writelong(p.UO_mask_table.word1, o + 22);
    buf.writelong(p.UO_mask_table.word2, o + 26);
    // The flag goes back into the top bit of its byte.
    buf.writebyte(p.PlayItem_random_access_flag * 128u, o + 30);
    buf.writebyte(p.still_mode, o + 31);
    buf.writeword(p.still_time, o + 32);
    std::size_t s = o + 34;
    if (p.is_multi_angle == 1) {
        const Tmulti_clip& mc = p.multi_clip;
        buf.writebyte(mc.number_of_angles, o + 34);
        buf.writebyte(mc.is_different_audios * 2u + mc.is_seamless_angle_change, o + 35);
        // The clip refs start after the angle count and flag byte.
        s = o + 36;
        // Entry 0 is the PlayItem's own clip, written above.
        for (std::size_t i = 1; i < mc.angles.size(); ++i, s += kClipRefSize) writeClipRef(buf, mc.angles[i], s);
    }
    return writeSTN(buf, p.STN_table, s);
}

std::size_t writeSubPath(RecordBuffer& buf, const TSubPath& sp, std::size_t o) {
    buf.writelong(sp.length, o);
    buf.writebyte(sp.reserved1, o + 4);
    buf.writebyte(sp.SubPath_type, o + 5);
    buf.writeword(sp.repeat, o + 6);
    buf.writebyte(sp.reserved2, o + 8);
    buf.writebyte(sp.number_of_SubPlayItems, o + 9);
    // The SubPlayItems follow the 10-byte header.
    std::size_t p = o + 10;
    for (const auto& s : sp.SubPlayItems) {
        buf.writeword(s.length, p);
        buf.writestr(s.Clip_Information_file_name, p + 2, 5);
        buf.writestr(s.Clip_codec_identifier, p + 7, 4);
        // Bit 0 carries the multi-clip flag and the condition sits in the bits above it.
        buf.writelong(s.SubPath_connection_condition * 2u + s.is_multi_Clip_entries, p + 11);
        buf.writebyte(s.ref_to_STC_id, p + 15);
        buf.writelong(s.IN_time, p + 16);
        buf.writelong(s.OUT_time, p + 20);
        buf.writeword(s.sync_PlayItem_id, p + 24);
        buf.writelong(s.sync_start_PTS_of_PlayItem, p + 26);
        if (s.is_multi_Clip_entries == 1) {
            buf.writebyte(s.number_of_Clip_entries, p + 30);
            buf.writebyte(s.reserved, p + 31);
            // Clip entries start after the count and reserved bytes at offsets 30 and 31. Entry 0
            // is skipped, since it repeats the item's own clip written above.
            std::size_t q = p + 32;
            for (std::size_t i = 1; i < s.clips.size(); ++i, q += kClipRefSize) writeClipRef(buf, s.clips[i], q);
            p = q;
        } else {
            // Without multi-clip entries an item is exactly kSubPlayItemSize bytes.
            p += kSubPlayItemSize;
        }
    }
    return p;
}

// The PlayList's own ExtensionData writer: exactly length + 4 bytes, the
// header and entries zero-filled up to the size the data array leaves them.
void writeExtension(const TExtensionData& x, BlockOutput& out) {
    // 12 header bytes plus 12 per entry.
    const std::uint64_t header = 12 + 12 * x.entries.size();
    const std::uint64_t whole = std::uint64_t{x.length} + 4;
    // Falls back to WriteExtensionData when the block is empty or when the stored length leaves
    // too little room for the header, the entries and the data.
    if (x.empty() || whole < header + x.data.size()) {
        // A data array larger than the length leaves room for would cut the
        // header short: the block is written in full instead, as read.
        WriteExtensionData(x, out);
        return;
    }
    RecordBuffer buf;
    // The buffer takes the whole block minus the data, so the data appended after it ends at
    // length + 4. With length 100 and 40 data bytes the buffer is 64 bytes.
    buf.setLength(static_cast<std::size_t>(whole - x.data.size()));
    placeExtensionHeader(x, buf);
    out.append(buf);
    out.append(x.data);
}

}  // namespace

Expected<PlayListRead> readPlayList(FieldReader& in) {
    PlayListRead result;
    TMPLS& m = result.model;
    m.type_indicator = in.readstring(4);
    m.version_number = in.readstring(4);
    // Only the 8 bytes of type and version are read before this check, and the error gives the
    // name without its extension.
    if (m.type_indicator != "MPLS" || !isKnownVersion(m.version_number)) {
        return Error{{}, 0, {}, invalidPlayListMessage(withoutExtension(in.name()))};
    }
    // A start address outside the file leaves nothing of its block to read.
    const std::array<std::pair<std::string_view, std::uint64_t>, 3> addresses{{{"PlayList_start_address", 8},
                                                                               {"PlayListMark_start_address", 12},
                                                                               {"ExtensionData_start_address", 16}}};
    // The address is read straight from its offset, independent of the reader's later pass.
    for (const auto& [field, at] : addresses) {
        in.seek(at);
        const std::uint32_t address = in.readlword();
        // The PlayList address is required; a zero at offset 12 or 16 means the block is absent.
        const bool optional = at != 8;
        // An address equal to the size is refused too, since not even its length field would fit.
        if ((address != 0 || !optional) && address >= in.size()) {
            return Error{in.name(), at, std::string(field),
                         fmt::format("{} ${:08X} lies beyond the end of {} ({} bytes)", field, address, in.name(),
                                     in.size())};
        }
    }
    in.seek(8);
    // The read's own failures go into result.truncated, so a truncated file still returns a model
    // together with that error.
    PlayListReader(in, result).read();
    return result;
}

Expected<std::vector<std::uint8_t>> writePlayList(const TMPLS& m) {
    // Everything below writes at offsets derived from stored lengths and relies on this check to
    // keep those offsets within each buffer.
    if (auto problem = checkWritable(m)) return *problem;
    BlockOutput out;

    RecordBuffer header;
    header.setLength(40);
    header.writestr(m.type_indicator, 0, 4);
    header.writestr(m.version_number, 4, 4);
    // The blocks go back to back, so the addresses are where they go: a file
    // read with gaps between its blocks is saved whole instead of with
    // addresses that point into the wrong bytes. Well-formed files hold these values.
    const std::uint64_t playListAt = 40 + std::uint64_t{m.AppInfoPlayList.length} + 4;
    // With an AppInfoPlayList length of 14 and a PlayList length of 300, the PlayList starts at 58
    // and the marks at 362.
    const std::uint64_t marksAt = playListAt + 4 + m.PlayList.length;
    // ExtensionData keeps a zero address when the model had none, and otherwise follows the marks.
    const std::uint64_t extensionAt = m.ExtensionData_start_address != 0 ? marksAt + 4 + m.PlayListMark.length : 0;
    header.writelong(static_cast<std::uint32_t>(playListAt), 8);
    header.writelong(static_cast<std::uint32_t>(marksAt), 12);
    header.writelong(static_cast<std::uint32_t>(extensionAt), 16);
    out.append(header);

    const TAppInfoPlayList& a = m.AppInfoPlayList;
    RecordBuffer appInfo;
    // Sized from the stored length, so any bytes past the 18 written here are left as setLength
    // leaves them.
    appInfo.setLength(std::size_t{a.length} + 4);
    appInfo.writelong(a.length, 0);
    appInfo.writebyte(a.reserved, 4);
    appInfo.writebyte(a.PlayList_playback_type, 5);
    appInfo.writeword(a.playback_count, 6);
    appInfo.writelong(a.UO_mask_table.word1, 8);
    appInfo.writelong(a.UO_mask_table.word2, 12);
    // Puts back the three flag bits read at bits 15, 14 and 13.
    appInfo.writeword(a.PlayList_random_access_flag * 0x8000u + a.audio_mix_app_flag * 0x4000u +
                          a.lossless_may_bypass_mixer_flag * 0x2000u,
                      16);
    out.append(appInfo);

    const TPlayList& pl = m.PlayList;
    const TPlayListMark& plm = m.PlayListMark;
    RecordBuffer body;
    // PlayList and PlayListMark share one buffer, each taking its length plus 4.
    body.setLength(std::size_t{pl.length} + plm.length + 8);
    body.writelong(pl.length, 0);
    body.writeword(pl.reserved, 4);
    body.writeword(pl.number_of_PlayItems, 6);
    body.writeword(pl.number_of_SubPaths, 8);
    // PlayItems start after the 10-byte PlayList header.
    std::size_t o = 10;
    for (const auto& p : pl.PlayItems) o = writePlayItem(body, p, o);
    for (const auto& sp : pl.SubPaths) o = writeSubPath(body, sp, o);
    // The marks start where the PlayList length says its block ends: bytes it
    // holds past its content (a pad byte, or more) come back as zeros.
    o = 4 + std::size_t{pl.length};
    body.writelong(plm.length, o);
    body.writeword(plm.number_of_PlayList_marks, o + 4);
    // Each mark is 14 bytes after the 6-byte PlayListMark header.
    std::size_t k = o + 6;
    for (const auto& mark : plm.marks) {
        body.writebyte(mark.reserved, k);
        body.writebyte(mark.mark_type, k + 1);
        body.writeword(mark.ref_to_PlayItem_id, k + 2);
        body.writelong(mark.mark_time_stamp, k + 4);
        body.writeword(mark.entry_ES_PID, k + 8);
        body.writelong(mark.duration, k + 10);
        k += kMarkSize;
    }
    out.append(body);

    // extensionAt in the header was set from the same condition, so the address and the block
    // agree.
    if (m.ExtensionData_start_address != 0) writeExtension(m.ExtensionData, out);
    // Trailing bytes the reader kept follow the last block, as checkWritable counted them.
    out.append(m.trailing);
    return out.take();
}

// The file name is given without its extension, and the message adds .mpls.
std::string invalidPlayListMessage(std::string_view name) { return fmt::format("Invalid format: {}.mpls", name); }

// The name is wrapped in the bracketed tags used by the other messages.
std::string readingPlayListMessage(std::string_view name) { return fmt::format("Reading [bl]{}.mpls[/bl]", name); }

std::string savingPlayListMessage(std::string_view name) { return fmt::format("Saving {}.mpls", name); }

// Reports the stored counts rather than the sizes of the held lists.
std::string playListFoundMessage(const TMPLS& m) {
    return fmt::format("[b]{}[/b] PlayItem(s), [b]{}[/b] SubPath(s) and [b]{}[/b] PlayListMark(s) found.",
                       m.PlayList.number_of_PlayItems, m.PlayList.number_of_SubPaths,
                       m.PlayListMark.number_of_PlayList_marks);
}

}  // namespace navelo
