/*
 * Turns a PlayList model into the text the UI shows: one row of strings per record for each grid,
 * the text of single fields, and read-progress positions. Each Grid function pairs a control name
 * with its header table and calls the matching Row function for each record in the model's lists,
 * so rows follow the list sizes; only stnGrid shows the count fields. Stream entries are grouped
 * by StreamKind through streamKindItems, which splits the shared PG list by its count. Time fields
 * go through time2str, and clip names and language codes are converted from Latin-1 to UTF-8.
 */
#include "playlist/playlist_rows.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/extension_data.h"
#include "core/text.h"
#include "core/code_tables.h"
#include "playlist/time_text.h"

namespace navelo {

namespace {

// Copies a fixed header table into the string vector a GridText stores.
template <std::size_t N>
std::vector<std::string> headerOf(const std::array<std::string_view, N>& h) {
    return {h.begin(), h.end()};
}

bool isVideoKind(StreamKind k) { return k == StreamKind::PrimaryVideo || k == StreamKind::SecondaryVideo; }
bool isAudioKind(StreamKind k) { return k == StreamKind::PrimaryAudio || k == StreamKind::SecondaryAudio; }

// SubPath and subClip ids: two decimal digits for the video kinds and
// secondary audio, two hexadecimal digits for the others.
bool decimalIds(StreamKind k) { return isVideoKind(k) || k == StreamKind::SecondaryAudio; }

// Id 10 shows as 10 for the video kinds and secondary audio, and as 0A for the others.
std::string idText(StreamKind k, std::uint8_t id) { return decimalIds(k) ? zeroPad(id, 2) : hexUpper(id, 2); }

// Clip names are held as the bytes read; they are shown as Latin-1 converted to UTF-8.
std::string clipName(const std::string& s) { return latin1ToUtf8(s); }

}  // namespace

// Indexes the STN header by the enum's value, so StreamKind's order has to match the column order
// of kSTNGridHeader.
std::string_view streamKindHeader(StreamKind kind) { return kSTNGridHeader[static_cast<std::size_t>(kind)]; }

// Returns the count field as read, not the size of the list; after a cut-off read the two may
// differ.
std::size_t streamKindCount(const TSTN& stn, StreamKind kind) {
    switch (kind) {
        case StreamKind::PrimaryVideo: return stn.number_of_primary_video_stream_entries;
        case StreamKind::PrimaryAudio: return stn.number_of_primary_audio_stream_entries;
        case StreamKind::PG_textST: return stn.number_of_PG_textST_stream_entries;
        case StreamKind::IG: return stn.number_of_IG_stream_entries;
        case StreamKind::SecondaryVideo: return stn.number_of_secondary_video_stream_entries;
        case StreamKind::SecondaryAudio: return stn.number_of_secondary_audio_stream_entries;
        case StreamKind::PiP_PG_textST: return stn.number_of_PiP_PG_textST_stream_entries;
    }
    // Reached only for a value outside the named kinds.
    return 0;
}

// Returns pointers into stn, valid only while stn lives and its lists are not resized.
std::vector<const TStreamItem*> streamKindItems(const TSTN& stn, StreamKind kind) {
    std::vector<const TStreamItem*> items;
    auto all = [&](const std::vector<TStreamItem>& list) {
        for (const auto& i : list) items.push_back(&i);
    };
    // The shared PG list: its first number_of_PG_textST_stream_entries items are PG/textST.
    const std::size_t pg = std::min<std::size_t>(stn.number_of_PG_textST_stream_entries, stn.PG_textST.size());
    switch (kind) {
        case StreamKind::PrimaryVideo: all(stn.primary_video); break;
        case StreamKind::PrimaryAudio: all(stn.primary_audio); break;
        // pg is clamped to the list size, so a count of 3 over a 2-item list puts both items under
        // PG_textST and leaves PiP_PG_textST empty, while a count of 1 over 4 items gives
        // PiP_PG_textST items 1 to 3.
        case StreamKind::PG_textST:
            for (std::size_t i = 0; i < pg; ++i) items.push_back(&stn.PG_textST[i]);
            break;
        case StreamKind::PiP_PG_textST:
            for (std::size_t i = pg; i < stn.PG_textST.size(); ++i) items.push_back(&stn.PG_textST[i]);
            break;
        case StreamKind::IG: all(stn.IG); break;
        case StreamKind::SecondaryVideo:
            for (const auto& v : stn.secondary_video) items.push_back(&v.item);
            break;
        case StreamKind::SecondaryAudio:
            for (const auto& a : stn.secondary_audio) items.push_back(&a.item);
            break;
    }
    return items;
}

// The index column starts at 000; the duration column is OUT_time minus IN_time through time2str.
// Only is_multi_angle equal to 1 shows number_of_angles; any other value shows 0.
std::vector<std::string> playItemRow(std::size_t index, const TPlayItem& p) {
    return {zeroPad(index, 3),
            clipName(p.Clip_Information_file_name),
            clipName(p.Clip_codec_identifier),
            time2str(p.IN_time),
            time2str(p.OUT_time),
            time2str(p.OUT_time - p.IN_time),
            uoMaskText(p.UO_mask_table.word1),
            uoMaskText(p.UO_mask_table.word2),
            p.is_multi_angle == 1 ? std::to_string(p.multi_clip.number_of_angles) : std::string("0")};
}

// Numbered from 1, unlike the PlayItem, SubPath and mark rows, which start at 000.
std::vector<std::string> clipRefRow(std::size_t index, const TClipRef& c) {
    return {std::to_string(index + 1), clipName(c.Clip_Information_file_name), clipName(c.Clip_codec_identifier),
            std::to_string(c.ref_to_STC_id)};
}

// Video kinds show coding type, format and rate; audio kinds show coding type, presentation,
// sampling frequency and language; the remaining kinds show only the language code.
std::string streamAttributesText(StreamKind kind, const TStreamAttributes& a) {
    if (isVideoKind(kind) && a.stream_coding_type == kHevcCodingType) {
        // Ultra HD: the bytes are kept as read; format and rate, then dynamic range and colour space, then the flags.
        UhdVideoAttributes uhd;
        // An unknown[1] of 0x21 gives dynamic_range_type 2 and colour_space 1; bit 7 of unknown[2]
        // sets cr_flag and bit 6 sets hdr_plus_flag.
        uhd.dynamic_range_type = static_cast<std::uint8_t>(a.unknown[1] >> 4);
        uhd.colour_space = static_cast<std::uint8_t>(a.unknown[1] & 0x0F);
        uhd.cr_flag = (a.unknown[2] & 0x80u) != 0;
        uhd.hdr_plus_flag = (a.unknown[2] & 0x40u) != 0;
        // For HEVC video the format and rate come from the high and low nibbles of unknown[0], not
        // from video_format and frame_rate: 0x61 gives format 6 and rate 1.
        return fmt::format("{}, {}, {}, {}", codingTypeName(a.stream_coding_type), videoFormatName(a.unknown[0] >> 4),
                           frameRateName(a.unknown[0] & 0x0F), uhdVideoText(uhd));
    }
    if (isVideoKind(kind)) {
        return fmt::format("{}, {}, {}", codingTypeName(a.stream_coding_type), videoFormatName(a.video_format),
                           frameRateName(a.frame_rate));
    }
    if (isAudioKind(kind)) {
        return fmt::format("{}, {}, {}, {}", codingTypeName(a.stream_coding_type),
                           audioPresentationName(a.audio_presentation_type), samplingFrequencyName(a.sampling_frequency),
                           latin1ToUtf8(a.language_code));
    }
    return latin1ToUtf8(a.language_code);
}

// Seven columns: number from 001, type name, main-Clip PID, SubPath id, subClip id, subClip PID
// and attributes; the reference columns a type does not fill stay empty.
std::vector<std::string> streamEntryRow(std::size_t index, StreamKind kind, const TStreamItem& item) {
    const TStreamEntry& e = item.entry;
    std::vector<std::string> row{zeroPad(index + 1, 3), std::string(streamEntryTypeName(e.stream_type)), {}, {}, {}, {}, {}};
    switch (e.stream_type) {
        case 1:
            // PIDs show as four uppercase hex digits, so 0x1011 shows as 1011.
            row[2] = hexUpper(e.ref_to_stream_PID_of_mainClip, 4);
            break;
        case 2:
            // Type 2 refers to a SubPath and its subClip, so the main-Clip column stays empty.
            row[3] = idText(kind, e.ref_to_SubPath_id);
            row[4] = idText(kind, e.ref_to_subClip_entry_id);
            row[5] = hexUpper(e.ref_to_stream_PID_of_subClip, 4);
            break;
        // Type 3 fills the main-Clip PID and the SubPath id, leaving both subClip columns empty.
        case 3:
            row[2] = hexUpper(e.ref_to_stream_PID_of_mainClip, 4);
            // In the hexadecimal kinds the SubPath id of an IM PIP entry has four digits.
            row[3] = decimalIds(kind) ? zeroPad(e.ref_to_SubPath_id, 2) : hexUpper(e.ref_to_SubPath_id, 4);
            break;
        default:
            // A type without a layout shows no reference.
            break;
    }
    // Attributes are filled for every type, including those that show no reference.
    row[6] = streamAttributesText(kind, item.attributes);
    return row;
}

// Any non-zero repeat shows Yes, so a repeat of 2 shows Yes.
std::vector<std::string> subPathRow(std::size_t index, const TSubPath& sp) {
    return {zeroPad(index, 3), std::string(subPathTypeName(sp.SubPath_type)), sp.repeat == 0 ? "No" : "Yes",
            std::to_string(sp.number_of_SubPlayItems)};
}

// sync_start_PTS_of_PlayItem is shown as a time through time2str, like IN_time and OUT_time.
std::vector<std::string> subPlayItemRow(std::size_t index, const TSubPlayItem& s) {
    return {zeroPad(index, 3),
            clipName(s.Clip_Information_file_name),
            clipName(s.Clip_codec_identifier),
            std::to_string(s.SubPath_connection_condition),
            s.is_multi_Clip_entries == 1 ? "Yes" : "No",
            std::to_string(s.ref_to_STC_id),
            time2str(s.IN_time),
            time2str(s.OUT_time),
            std::to_string(s.sync_PlayItem_id),
            time2str(s.sync_start_PTS_of_PlayItem),
            std::to_string(s.number_of_Clip_entries)};
}

// ref_to_PlayItem_id is padded like the PlayItem grid's index column, so a mark's PlayItem reads
// the same in both grids.
std::vector<std::string> playListMarkRow(std::size_t index, const TMark& k) {
    return {zeroPad(index, 3),           std::string(markTypeName(k.mark_type)), zeroPad(k.ref_to_PlayItem_id, 3),
            time2str(k.mark_time_stamp), hexUpper(k.entry_ES_PID, 4),             std::to_string(k.duration)};
}

// The first member of each GridText is the name of the control it fills; rows follow the list, not
// number_of_PlayItems.
GridText playItemGrid(const TMPLS& model) {
    GridText g{"sgPLitem", headerOf(kPlayItemGridHeader), {}};
    const auto& items = model.PlayList.PlayItems;
    for (std::size_t i = 0; i < items.size(); ++i) g.rows.push_back(playItemRow(i, items[i]));
    return g;
}

GridText angleGrid(const TPlayItem& item) {
    GridText g{"sgPIangles", headerOf(kClipRefGridHeader), {}};
    const auto& angles = item.multi_clip.angles;
    for (std::size_t i = 0; i < angles.size(); ++i) g.rows.push_back(clipRefRow(i, angles[i]));
    return g;
}

GridText stnGrid(const TSTN& stn) {
    // Starts with one empty row, which receives one count per kind in the order of kStreamKinds;
    // that order has to match kSTNGridHeader's columns.
    GridText g{"sgSTN", headerOf(kSTNGridHeader), {{}}};
    for (StreamKind k : kStreamKinds) g.rows[0].push_back(std::to_string(streamKindCount(stn, k)));
    return g;
}

GridText streamEntryGrid(const TSTN& stn, StreamKind kind) {
    GridText g{"sgStreamEntry", headerOf(kStreamEntryGridHeader), {}};
    // Rows are numbered from 001 within the chosen kind, not by an item's place in the shared PG
    // list.
    const auto items = streamKindItems(stn, kind);
    for (std::size_t i = 0; i < items.size(); ++i) g.rows.push_back(streamEntryRow(i, kind, *items[i]));
    return g;
}

GridText subPathGrid(const TMPLS& model) {
    GridText g{"sgSubPath", headerOf(kSubPathGridHeader), {}};
    const auto& paths = model.PlayList.SubPaths;
    for (std::size_t i = 0; i < paths.size(); ++i) g.rows.push_back(subPathRow(i, paths[i]));
    return g;
}

GridText subPlayItemGrid(const TSubPath& subPath) {
    GridText g{"sgSubPlayItem", headerOf(kSubPlayItemGridHeader), {}};
    const auto& items = subPath.SubPlayItems;
    for (std::size_t i = 0; i < items.size(); ++i) g.rows.push_back(subPlayItemRow(i, items[i]));
    return g;
}

GridText clipEntryGrid(const TSubPlayItem& item) {
    GridText g{"sgAngles", headerOf(kClipRefGridHeader), {}};
    for (std::size_t i = 0; i < item.clips.size(); ++i) g.rows.push_back(clipRefRow(i, item.clips[i]));
    return g;
}

GridText playListMarkGrid(const TMPLS& model) {
    GridText g{"sgPlayListMark", headerOf(kPlayListMarkGridHeader), {}};
    const auto& marks = model.PlayListMark.marks;
    for (std::size_t i = 0; i < marks.size(); ++i) g.rows.push_back(playListMarkRow(i, marks[i]));
    return g;
}

// Any non-zero is_multi_angle shows the angle grid, while playItemRow shows the angle count only
// for 1.
bool showsAngleGrid(const TPlayItem& item) { return item.is_multi_angle != 0; }

bool showsClipEntryGrid(const TSubPlayItem& item) { return item.number_of_Clip_entries != 0; }

// Types 0 and 1 keep currentItem; type 2 selects item 1 and type 3 item 2, and a type whose item
// would fall past the table's end gives -1.
int playbackTypeSelection(std::uint8_t playbackType, int currentItem) {
    if (playbackType <= 1) return currentItem;
    const int item = playbackType - 1;
    return item < static_cast<int>(kPlayListPlaybackTypeItems.size()) ? item : -1;
}

// Items out of range, -1 included, give an empty text.
std::string playbackTypeItemText(int item) {
    if (item < 0 || item >= static_cast<int>(kPlayListPlaybackTypeItems.size())) return {};
    return std::string(kPlayListPlaybackTypeItems[static_cast<std::size_t>(item)]);
}

std::string playbackCountText(const TMPLS& model) { return std::to_string(model.AppInfoPlayList.playback_count); }

// Eight uppercase hex digits, so 0x1F shows as 0000001F.
std::string uoMaskText(std::uint32_t word) { return hexUpper(word, 8); }

std::string extensionDataCaption(const TMPLS& model) { return ExtDatCap(model.ExtensionData); }

// The name 00001 gives Save 00001.mpls.
std::string savePlayListHint(std::string_view name) { return fmt::format("Save {}.mpls", name); }

// Gives one position/fileSize text per PlayItem, SubPath and mark, in that order, for the records
// the model holds. Positions are recomputed from the records' content, not taken from their length
// fields, and are summed in 64 bits so large addresses do not wrap.
std::vector<std::string> playListReadProgress(const TMPLS& m, std::uint64_t fileSize) {
    std::vector<std::string> out;
    auto at = [&](std::uint64_t position) { out.push_back(fmt::format("{}/{}", position, fileSize)); };
    // Records follow each other without gaps; their places come from their content.
    std::uint64_t o = std::uint64_t{m.PlayList_start_address} + 10;
    // With a PlayList_start_address of 58 the first PlayItem is reported at 68; if its content
    // length is 80, the next one is at 150.
    for (const auto& p : m.PlayList.PlayItems) {
        at(o);
        o += 2 + playItemContentLength(p);
    }
    for (const auto& sp : m.PlayList.SubPaths) {
        at(o);
        // SubPaths continue right after the last PlayItem, each advancing by 4 plus its content
        // length.
        o += 4 + subPathContentLength(sp);
    }
    // A zero PlayListMark_start_address reports no marks, even if the model holds some.
    if (m.PlayListMark_start_address != 0) {
        // Marks have a fixed size: with an address of 400 they are reported at 406, 420, 434 and
        // so on.
        for (std::size_t i = 0; i < m.PlayListMark.marks.size(); ++i) at(std::uint64_t{m.PlayListMark_start_address} + 6 + 14 * i);
    }
    return out;
}

}  // namespace navelo
