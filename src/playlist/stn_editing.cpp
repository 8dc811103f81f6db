/*
 * Edits the stream tables of a PlayList's PlayItems: inserting and deleting stream items per kind,
 * and reading and setting the fields of one item for an editor view. A StreamRef picks a PlayItem,
 * a kind and a row; itemAt resolves it, and each setter goes through editItem, which returns false
 * when the reference does not resolve. The PG/textST and PiP PG/textST kinds share one vector,
 * split by number_of_PG_textST_stream_entries, so both insert and delete recompute that split and
 * all counts with countItems. Insert first asks layout::playItemFits whether the PlayItem can
 * grow; both insert and delete then have layout::resizeSTN shift the model by the item's byte
 * size. Setters keep only the fields the entry type or coding class carries, so what showStream
 * shows matches what is stored.
 */
#include "playlist/stn_editing.h"

#include <algorithm>

#include "core/code_tables.h"
#include "playlist/layout_shift.h"

namespace navelo {

namespace {

// Video kinds show coding, format and frame rate and never a language; showStream and the video
// setters test the kind with this.
bool isVideoKind(StreamKind k) { return k == StreamKind::PrimaryVideo || k == StreamKind::SecondaryVideo; }
// Audio kinds show coding, presentation and frequency; the audio setters refuse any other kind.
bool isAudioKind(StreamKind k) { return k == StreamKind::PrimaryAudio || k == StreamKind::SecondaryAudio; }

// The shared PG list: its first number_of_PG_textST_stream_entries items are
// PG/textST, the rest PiP PG/textST.
std::size_t pgHead(const TSTN& stn) {
    // Clamped to the vector size so the head never reaches past the shared list, and the PiP size
    // in kindSize never goes below zero.
    return std::min<std::size_t>(stn.number_of_PG_textST_stream_entries, stn.PG_textST.size());
}

// Number of rows the editor lists for a kind; the two PG kinds are the head and tail of the same
// vector.
std::size_t kindSize(const TSTN& stn, StreamKind kind) {
    switch (kind) {
        case StreamKind::PrimaryVideo: return stn.primary_video.size();
        case StreamKind::PrimaryAudio: return stn.primary_audio.size();
        case StreamKind::PG_textST: return pgHead(stn);
        case StreamKind::PiP_PG_textST: return stn.PG_textST.size() - pgHead(stn);
        case StreamKind::IG: return stn.IG.size();
        case StreamKind::SecondaryVideo: return stn.secondary_video.size();
        case StreamKind::SecondaryAudio: return stn.secondary_audio.size();
    }
    return 0;
}

// One lookup for the editing and the showing side.
template <typename Stn>
auto itemIn(Stn& stn, StreamKind kind, std::size_t row) -> decltype(&stn.primary_video[0]) {
    // Out-of-range rows give null before any vector is indexed. With a const TSTN the return type,
    // taken from &stn.primary_video[0], is a const pointer, so showStream and the setters share
    // this one lookup.
    if (row >= kindSize(stn, kind)) return nullptr;
    switch (kind) {
        case StreamKind::PrimaryVideo: return &stn.primary_video[row];
        case StreamKind::PrimaryAudio: return &stn.primary_audio[row];
        case StreamKind::PG_textST: return &stn.PG_textST[row];
        // PiP rows count from the end of the PG head: with 3 PG items, PiP row 1 is element 4 of
        // the shared vector.
        case StreamKind::PiP_PG_textST: return &stn.PG_textST[pgHead(stn) + row];
        case StreamKind::IG: return &stn.IG[row];
        // Secondary streams wrap the stream item in another struct; only the wrapped item is
        // handed out.
        case StreamKind::SecondaryVideo: return &stn.secondary_video[row].item;
        case StreamKind::SecondaryAudio: return &stn.secondary_audio[row].item;
    }
    return nullptr;
}

// Resolves a full reference: a PlayItem index beyond the list gives null, as does a row beyond its
// kind.
template <typename Model>
auto itemAt(Model& m, const StreamRef& ref) -> decltype(itemIn(m.PlayList.PlayItems[0].STN_table, ref.kind, ref.row)) {
    auto& items = m.PlayList.PlayItems;
    return ref.playItem < items.size() ? itemIn(items[ref.playItem].STN_table, ref.kind, ref.row) : nullptr;
}

// The counts follow the lists; the PG pair follows the split of the shared list.
void countItems(TSTN& stn, std::size_t pgItems) {
    // Each count is rebuilt from its vector after an edit; pgItems is passed in because the shared
    // vector alone does not tell where PG ends and PiP begins.
    stn.number_of_primary_video_stream_entries = static_cast<std::uint8_t>(stn.primary_video.size());
    stn.number_of_primary_audio_stream_entries = static_cast<std::uint8_t>(stn.primary_audio.size());
    stn.number_of_PG_textST_stream_entries = static_cast<std::uint8_t>(pgItems);
    // Callers pass the PG head already adjusted for the edit, so the PiP count is the rest of the
    // shared vector.
    stn.number_of_PiP_PG_textST_stream_entries = static_cast<std::uint8_t>(stn.PG_textST.size() - pgItems);
    stn.number_of_IG_stream_entries = static_cast<std::uint8_t>(stn.IG.size());
    stn.number_of_secondary_audio_stream_entries = static_cast<std::uint8_t>(stn.secondary_audio.size());
    stn.number_of_secondary_video_stream_entries = static_cast<std::uint8_t>(stn.secondary_video.size());
}

// Upper bound on rows for a kind; stnButtons allows insertion only while the row count is below
// it.
std::size_t insertLimit(const TSTN& stn, StreamKind kind) {
    switch (kind) {
        case StreamKind::PrimaryVideo: return kMaxPrimaryVideoStreams;
        case StreamKind::PrimaryAudio:
        case StreamKind::SecondaryAudio: return kMaxAudioStreams;
        case StreamKind::IG: return kMaxIGStreams;
        case StreamKind::SecondaryVideo: return kMaxSecondaryVideoStreams;
        case StreamKind::PG_textST: return kMaxPGStreams;
        // The PiP items count against the shared list.
        case StreamKind::PiP_PG_textST: return kMaxPGStreams - std::min(kMaxPGStreams, pgHead(stn));
    }
    return 0;
}

// The last primary audio stream stays: a PlayItem plays with some audio.
std::size_t deleteMinimum(StreamKind kind) { return kind == StreamKind::PrimaryAudio ? 2 : 1; }

// Size the STN table loses when this row goes: secondary items are measured with their own size
// functions, every other kind uses kStreamItemSize.
std::uint64_t itemBytes(const TSTN& stn, StreamKind kind, std::size_t row) {
    switch (kind) {
        case StreamKind::SecondaryVideo: return secondaryVideoItemSize(stn.secondary_video[row]);
        case StreamKind::SecondaryAudio: return secondaryAudioItemSize(stn.secondary_audio[row]);
        default: return kStreamItemSize;
    }
}

// Fields of an entry that its type does not carry are cleared: the writer
// would not write them and they would not come back.
void keepCarriedFields(TStreamEntry& e) {
    // Fields each entry type keeps: type 1 the main-clip PID, type 2 the SubPath id, sub-clip
    // entry id and sub-clip PID, type 3 the main-clip PID and SubPath id.
    const std::uint8_t t = e.stream_type;
    if (t != 1 && t != 3) e.ref_to_stream_PID_of_mainClip = 0;
    if (t != 2 && t != 3) e.ref_to_SubPath_id = 0;
    if (t != 2) {
        e.ref_to_subClip_entry_id = 0;
        e.ref_to_stream_PID_of_subClip = 0;
    }
    // The unknown bytes are dropped only for types 1 to 3; any other type keeps them.
    if (t >= 1 && t <= 3) e.unknown = {};
}

void keepCarriedFields(TStreamAttributes& a) {
    // Video keeps format and frame rate, Audio keeps presentation, frequency and language,
    // TextSubtitle keeps character code and language, Graphics keeps language, and None keeps only
    // the unknown bytes.
    const CodingClass c = codingTypeClass(a.stream_coding_type);
    if (c != CodingClass::Video) {
        a.video_format = 0;
        a.frame_rate = 0;
    }
    if (c != CodingClass::Audio) {
        a.audio_presentation_type = 0;
        a.sampling_frequency = 0;
    }
    if (c != CodingClass::TextSubtitle) a.character_code = 0;
    if (c == CodingClass::Video || c == CodingClass::None) a.language_code.clear();
    if (c != CodingClass::None) a.unknown = {};
}

// The same classes that keepCarriedFields leaves a language for; setStreamLanguage refuses items
// of the others.
bool carriesLanguage(CodingClass c) {
    return c == CodingClass::Audio || c == CodingClass::Graphics || c == CodingClass::TextSubtitle;
}

// Runs the edit on the resolved item and returns its result, or false without calling it when the
// reference does not resolve.
template <typename Edit>
bool editItem(TMPLS& m, const StreamRef& ref, Edit edit) {
    TStreamItem* item = itemAt(m, ref);
    return item ? edit(*item) : false;
}

// Bounds check for a choice-list index; negative values, such as the -1 showStream uses for none,
// fail.
bool validItem(int item, std::size_t size) { return item >= 0 && static_cast<std::size_t>(item) < size; }

}  // namespace

// Default item for a new row: stream type 1 unless the kind needs another, and the entry sets only
// the fields its type carries.
TStreamItem newStreamItem(StreamKind kind) {
    TStreamItem item;
    TStreamEntry& e = item.entry;
    TStreamAttributes& a = item.attributes;
    e.stream_type = 1;
    switch (kind) {
        case StreamKind::PrimaryVideo:
            e.ref_to_stream_PID_of_mainClip = 0x1011;
            a.stream_coding_type = 0x1B;  // AVC, 1080p, 23.976
            a.video_format = 6;
            a.frame_rate = 1;
            break;
        case StreamKind::PrimaryAudio:
            e.ref_to_stream_PID_of_mainClip = 0x1100;
            a.stream_coding_type = 0x81;  // DD, multi-channel, 48 kHz
            a.audio_presentation_type = 6;
            a.sampling_frequency = 1;
            a.language_code = "eng";
            break;
        case StreamKind::PG_textST:
        case StreamKind::PiP_PG_textST:
            e.ref_to_stream_PID_of_mainClip = 0x1200;
            a.stream_coding_type = 0x90;
            a.language_code = "eng";
            break;
        case StreamKind::IG:
            // IG defaults to type 2, which carries the sub-clip PID instead of a main-clip PID.
            e.stream_type = 2;
            e.ref_to_stream_PID_of_subClip = 0x1400;
            a.stream_coding_type = 0x91;
            a.language_code = "eng";
            break;
        case StreamKind::SecondaryVideo:
            e.stream_type = 3;  // in-mux picture-in-picture
            e.ref_to_stream_PID_of_mainClip = 0x1B00;
            a.stream_coding_type = 0x1B;  // AVC, 480p, 23.976
            a.video_format = 3;
            a.frame_rate = 1;
            break;
        case StreamKind::SecondaryAudio:
            e.ref_to_stream_PID_of_mainClip = 0x1A00;
            a.stream_coding_type = 0xA1;  // DD+ for secondary audio, stereo, 48 kHz
            a.audio_presentation_type = 3;
            a.sampling_frequency = 1;
            a.language_code = "eng";
            break;
    }
    return item;
}

// Delete needs at least deleteMinimum rows: with one primary audio row remove is false, with one
// IG row it is true.
StnButtons stnButtons(const TSTN& stn, StreamKind kind) {
    const std::size_t n = kindSize(stn, kind);
    return {n < insertLimit(stn, kind), n >= deleteMinimum(kind)};
}

std::optional<std::size_t> insertStream(TMPLS& m, std::size_t playItem, StreamKind kind,
                                        std::optional<std::size_t> selected) {
    auto& items = m.PlayList.PlayItems;
    // A bad PlayItem index or a kind at its limit returns nullopt before anything changes.
    if (playItem >= items.size()) return std::nullopt;
    TPlayItem& p = items[playItem];
    TSTN& stn = p.STN_table;
    if (!stnButtons(stn, kind).insert) return std::nullopt;
    const std::size_t n = kindSize(stn, kind);
    // The new row goes after the selection, clamped to the list, or at the end without one: with 3
    // rows, selection 0 gives 1, selection 7 gives 3, none gives 3.
    const std::size_t at = n == 0 || !selected ? n : std::min(*selected, n - 1) + 1;
    const auto offset = static_cast<std::ptrdiff_t>(at);
    // PG head count before the edit; the PG case raises it so countItems keeps the PiP items after
    // the head.
    std::size_t pg = pgHead(stn);

    // Growth of the STN table; secondary kinds are sized by default-constructed wrappers, the same
    // kind of wrapper built below.
    std::int64_t bytes = static_cast<std::int64_t>(kStreamItemSize);
    if (kind == StreamKind::SecondaryAudio) bytes = static_cast<std::int64_t>(secondaryAudioItemSize(TSecAudio{}));
    if (kind == StreamKind::SecondaryVideo) bytes = static_cast<std::int64_t>(secondaryVideoItemSize(TSecVideo{}));
    // Checked before any vector changes, so a refusal leaves the model as it was.
    if (!layout::playItemFits(p, bytes)) return std::nullopt;

    TStreamItem item = newStreamItem(kind);
    switch (kind) {
        case StreamKind::PrimaryVideo: stn.primary_video.insert(stn.primary_video.begin() + offset, item); break;
        case StreamKind::PrimaryAudio: stn.primary_audio.insert(stn.primary_audio.begin() + offset, item); break;
        case StreamKind::PG_textST:
            // Before the PiP items, which stay at the end of the shared list.
            stn.PG_textST.insert(stn.PG_textST.begin() + offset, item);
            ++pg;
            break;
        case StreamKind::PiP_PG_textST:
            // PiP offsets are relative to the end of the PG head.
            stn.PG_textST.insert(stn.PG_textST.begin() + static_cast<std::ptrdiff_t>(pg) + offset, item);
            break;
        case StreamKind::IG: stn.IG.insert(stn.IG.begin() + offset, item); break;
        case StreamKind::SecondaryVideo: {
            TSecVideo v;
            v.item = item;
            stn.secondary_video.insert(stn.secondary_video.begin() + offset, std::move(v));
            break;
        }
        case StreamKind::SecondaryAudio: {
            TSecAudio a;
            a.item = item;
            stn.secondary_audio.insert(stn.secondary_audio.begin() + offset, std::move(a));
            break;
        }
    }
    // The counts are rebuilt with the new PG split before resizeSTN shifts the layout by the added
    // bytes.
    countItems(stn, pg);
    layout::resizeSTN(m, p, bytes);
    // The row of the new item within its kind, for the editor to select.
    return at;
}

std::optional<StreamDeletion> deleteStream(TMPLS& m, const StreamRef& ref) {
    auto& items = m.PlayList.PlayItems;
    if (ref.playItem >= items.size()) return std::nullopt;
    TPlayItem& p = items[ref.playItem];
    TSTN& stn = p.STN_table;
    const std::size_t n = kindSize(stn, ref.kind);
    // A row past the kind or a kind at its minimum returns nullopt with nothing changed.
    if (ref.row >= n || !stnButtons(stn, ref.kind).remove) return std::nullopt;
    // Measured before erasing, while the row still exists.
    const std::uint64_t bytes = itemBytes(stn, ref.kind, ref.row);
    const auto at = static_cast<std::ptrdiff_t>(ref.row);
    std::size_t pg = pgHead(stn);
    switch (ref.kind) {
        case StreamKind::PrimaryVideo: stn.primary_video.erase(stn.primary_video.begin() + at); break;
        case StreamKind::PrimaryAudio: stn.primary_audio.erase(stn.primary_audio.begin() + at); break;
        case StreamKind::PG_textST:
            stn.PG_textST.erase(stn.PG_textST.begin() + at);
            // Removing from the head shrinks the split so the PiP rows remain the tail.
            --pg;
            break;
        case StreamKind::PiP_PG_textST:
            stn.PG_textST.erase(stn.PG_textST.begin() + static_cast<std::ptrdiff_t>(pg) + at);
            break;
        case StreamKind::IG: stn.IG.erase(stn.IG.begin() + at); break;
        case StreamKind::SecondaryVideo: stn.secondary_video.erase(stn.secondary_video.begin() + at); break;
        case StreamKind::SecondaryAudio: stn.secondary_audio.erase(stn.secondary_audio.begin() + at); break;
    }
    countItems(stn, pg);
    // The layout shrinks by the same bytes the row took.
    layout::resizeSTN(m, p, -static_cast<std::int64_t>(bytes));
    StreamDeletion d;
    d.removedBytes = static_cast<std::uint32_t>(bytes);
    // Selection moves to the row above, or stays at 0: deleting row 2 of 3 selects 1, row 0
    // selects 0; deleting the only row leaves selectRow unset.
    if (n > 1) d.selectRow = ref.row > 0 ? ref.row - 1 : 0;
    return d;
}

// Builds the read-only editor state; an unresolved reference returns the view as
// default-constructed, before shown is set.
StreamEditorView showStream(const TMPLS& m, const StreamRef& ref) {
    StreamEditorView v;
    const TStreamItem* item = itemAt(m, ref);
    if (!item) return v;
    v.shown = true;
    const TStreamEntry& e = item->entry;
    const TStreamAttributes& a = item->attributes;
    // Indices outside their choice lists become -1.
    v.entryTypeIndex = e.stream_type < streamEntryTypeItems().size() ? e.stream_type : -1;
    // The visibility flags follow the same type rules keepCarriedFields applies.
    v.mainPidShown = e.stream_type == 1 || e.stream_type == 3;
    v.subPathShown = e.stream_type == 2 || e.stream_type == 3;
    v.subClipShown = v.subPidShown = e.stream_type == 2;
    v.mainPid = e.ref_to_stream_PID_of_mainClip;
    v.subPath = e.ref_to_SubPath_id;
    v.subClip = e.ref_to_subClip_entry_id;
    v.subPid = e.ref_to_stream_PID_of_subClip;
    auto listIndex = [](std::uint8_t code, std::size_t size) { return code < size ? static_cast<int>(code) : -1; };
    if (isVideoKind(ref.kind)) {
        v.videoShown = true;
        const int coding = videoCodingItem(a.stream_coding_type);
        // An unknown coding code leaves the view's default index in place rather than -1.
        if (coding >= 0) v.videoCodingIndex = coding;
        v.videoFormatIndex = listIndex(a.video_format, videoFormatItems().size());
        v.frameRateIndex = listIndex(a.frame_rate, frameRateItems().size());
    } else if (isAudioKind(ref.kind)) {
        v.audioShown = true;
        v.audioCodingIndex = audioCodingItem(a.stream_coding_type);
        v.presentationIndex = listIndex(a.audio_presentation_type, audioPresentationItems().size());
        v.frequencyIndex = listIndex(a.sampling_frequency, samplingFrequencyItems().size());
    }
    // Every non-video kind shows a language, PG and IG included.
    if (!isVideoKind(ref.kind)) {
        v.languageShown = true;
        v.languageIndex = getlangind(a.language_code);
    }
    return v;
}

bool setStreamEntryType(TMPLS& m, const StreamRef& ref, int item) {
    // The type is checked against the list before the item is looked up; the new type then clears
    // the fields it does not carry.
    if (!validItem(item, streamEntryTypeItems().size())) return false;
    return editItem(m, ref, [&](TStreamItem& s) {
        s.entry.stream_type = static_cast<std::uint8_t>(item);
        keepCarriedFields(s.entry);
        return true;
    });
}

// This and the next setters refuse a field the current entry type does not carry, the same fields
// showStream hides.
bool setStreamMainPid(TMPLS& m, const StreamRef& ref, std::uint32_t value) {
    return editItem(m, ref, [&](TStreamItem& s) {
        if (s.entry.stream_type != 1 && s.entry.stream_type != 3) return false;
        // Only the low 16 bits of value are stored, e.g. 65537 becomes 1.
        s.entry.ref_to_stream_PID_of_mainClip = static_cast<std::uint16_t>(value);
        return true;
    });
}

bool setStreamSubPid(TMPLS& m, const StreamRef& ref, std::uint32_t value) {
    return editItem(m, ref, [&](TStreamItem& s) {
        if (s.entry.stream_type != 2) return false;
        s.entry.ref_to_stream_PID_of_subClip = static_cast<std::uint16_t>(value);
        return true;
    });
}

bool setStreamSubPathId(TMPLS& m, const StreamRef& ref, std::int64_t value) {
    return editItem(m, ref, [&](TStreamItem& s) {
        if (s.entry.stream_type != 2 && s.entry.stream_type != 3) return false;
        // Converted modulo 256, so 300 is stored as 44.
        s.entry.ref_to_SubPath_id = static_cast<std::uint8_t>(value);
        return true;
    });
}

bool setStreamSubClipId(TMPLS& m, const StreamRef& ref, std::int64_t value) {
    return editItem(m, ref, [&](TStreamItem& s) {
        if (s.entry.stream_type != 2) return false;
        s.entry.ref_to_subClip_entry_id = static_cast<std::uint8_t>(value);
        return true;
    });
}

bool setVideoCoding(TMPLS& m, const StreamRef& ref, int item) {
    // No code for the item, or a non-video kind, is refused; a new code outside the Video class
    // then zeroes format and frame rate.
    const auto code = videoCodingFromItem(item);
    if (!code || !isVideoKind(ref.kind)) return false;
    return editItem(m, ref, [&](TStreamItem& s) {
        s.attributes.stream_coding_type = *code;
        keepCarriedFields(s.attributes);
        return true;
    });
}

bool setVideoFormat(TMPLS& m, const StreamRef& ref, int item) {
    if (!isVideoKind(ref.kind) || !validItem(item, videoFormatItems().size())) return false;
    return editItem(m, ref, [&](TStreamItem& s) {
        // Format is refused while the coding type is not of the Video class.
        if (codingTypeClass(s.attributes.stream_coding_type) != CodingClass::Video) return false;
        s.attributes.video_format = static_cast<std::uint8_t>(item);
        return true;
    });
}

bool setFrameRate(TMPLS& m, const StreamRef& ref, int item) {
    if (!isVideoKind(ref.kind) || !validItem(item, frameRateItems().size())) return false;
    return editItem(m, ref, [&](TStreamItem& s) {
        // Frame rate is refused while the coding type is not of the Video class.
        if (codingTypeClass(s.attributes.stream_coding_type) != CodingClass::Video) return false;
        s.attributes.frame_rate = static_cast<std::uint8_t>(item);
        return true;
    });
}

bool setAudioCoding(TMPLS& m, const StreamRef& ref, int item) {
    // No code for the item, or a non-audio kind, is refused; a new code outside the Audio class
    // then zeroes presentation and frequency.
    const auto code = audioCodingFromItem(item);
    if (!code || !isAudioKind(ref.kind)) return false;
    return editItem(m, ref, [&](TStreamItem& s) {
        s.attributes.stream_coding_type = *code;
        keepCarriedFields(s.attributes);
        return true;
    });
}

bool setAudioPresentation(TMPLS& m, const StreamRef& ref, int item) {
    if (!isAudioKind(ref.kind) || !validItem(item, audioPresentationItems().size())) return false;
    return editItem(m, ref, [&](TStreamItem& s) {
        // Presentation is refused while the coding type is not of the Audio class.
        if (codingTypeClass(s.attributes.stream_coding_type) != CodingClass::Audio) return false;
        s.attributes.audio_presentation_type = static_cast<std::uint8_t>(item);
        return true;
    });
}

bool setSamplingFrequency(TMPLS& m, const StreamRef& ref, int item) {
    if (!isAudioKind(ref.kind) || !validItem(item, samplingFrequencyItems().size())) return false;
    return editItem(m, ref, [&](TStreamItem& s) {
        if (codingTypeClass(s.attributes.stream_coding_type) != CodingClass::Audio) return false;
        s.attributes.sampling_frequency = static_cast<std::uint8_t>(item);
        return true;
    });
}

bool setStreamLanguage(TMPLS& m, const StreamRef& ref, int item) {
    // Refused for video kinds, for an index outside the code list, and for items whose coding
    // class carries no language.
    const auto codes = languageCodes();
    if (isVideoKind(ref.kind) || !validItem(item, codes.size())) return false;
    return editItem(m, ref, [&](TStreamItem& s) {
        if (!carriesLanguage(codingTypeClass(s.attributes.stream_coding_type))) return false;
        s.attributes.language_code = std::string(codes[static_cast<std::size_t>(item)]);
        return true;
    });
}

}  // namespace navelo
