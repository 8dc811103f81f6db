/*
 * Turns a PlayList model into a JSON model, one nested object per file structure, in the order the
 * file lays them out. playListJson is the entry point: it walks the PlayItems, SubPaths and marks
 * and hands each to a builder that flattens its fields. playItemJson goes through stnJson and
 * streamItemJson for the stream tables, and both PlayItems and AppInfoPlayList go through
 * uoMaskJson for their masks. Counts and lengths are written as the model holds them, next to the
 * lists actually present, so a model cut short on reading shows both. Coded fields pass through
 * codedJson with a name from the shared code tables, and raw byte runs become hex text.
 */
#include "playlist/playlist_json.h"

#include <array>
#include <string_view>

#include "core/code_tables.h"
#include "core/json_model.h"
#include "playlist/playlist_rows.h"

namespace navelo {

namespace {

// Key of bit n of the first mask word (UOn); these names are part of the model and do not change.
constexpr std::array<std::string_view, 32> kUONames{
    "secondary_audio_stream_number_change",
    "secondary_audio_enable_disable",
    "secondary_video_stream_number_change",
    "secondary_video_enable_disable",
    "PG_textST_stream_number_change",
    "PG_textST_enable_disable",
    "popup_off",
    "popup_on",
    "angle_number_change",
    "reserved_9",
    "primary_audio_stream_number_change",
    "select_button_and_activate",
    "activate_button",
    "select_button",
    "move_right_selected_button",
    "move_left_selected_button",
    "move_down_selected_button",
    "move_up_selected_button",
    "resume",
    "backward_play",
    "forward_play",
    "still_off",
    "pause_off",
    "pause_on",
    "stop",
    "play_first_play",
    "skip_to_previous_point",
    "skip_to_next_point",
    "time_search",
    "chapter_search",
    "title_search",
    "menu_call",
};

// 1 sequential, 2 random, 3 shuffle.
std::string_view playbackTypeName(std::uint8_t type) {
    // Type 2 reads index 1 of the table; 0 and any value past the table's end give an empty name,
    // which is passed on to codedJson as it is.
    return type >= 1 && type <= kPlayListPlaybackTypeItems.size() ? kPlayListPlaybackTypeItems[type - 1u] : std::string_view{};
}

// Used both for the angles of a multi-angle PlayItem and for the clip entries of a SubPlayItem, so
// both show the same three keys.
JsonModel clipRefJson(const TClipRef& c) {
    return jsonObject({{"Clip_Information_file_name", textJson(c.Clip_Information_file_name)},
                       {"Clip_codec_identifier", textJson(c.Clip_codec_identifier)},
                       {"ref_to_STC_id", c.ref_to_STC_id}});
}

// Builds the two nested objects a stream item holds; stnJson reuses it for secondary entries and
// adds their reference fields to the same object. Every reference field is written whatever the
// stream_type, so fields a type does not use appear with the values the model holds.
JsonModel streamItemJson(const TStreamItem& item) {
    const TStreamEntry& e = item.entry;
    const TStreamAttributes& a = item.attributes;
    return jsonObject({{"stream_entry",
                        jsonObject({{"length", e.length},
                                    {"stream_type", codedJson(e.stream_type, streamEntryTypeName(e.stream_type))},
                                    {"ref_to_stream_PID_of_mainClip", e.ref_to_stream_PID_of_mainClip},
                                    {"ref_to_stream_PID_of_subClip", e.ref_to_stream_PID_of_subClip},
                                    {"ref_to_SubPath_id", e.ref_to_SubPath_id},
                                    {"ref_to_subClip_entry_id", e.ref_to_subClip_entry_id},
                                    {"unknown", hexBytes(e.unknown)}})},
                       {"stream_attributes",
                        jsonObject({{"length", a.length},
                                    {"stream_coding_type", codedJson(a.stream_coding_type, codingTypeName(a.stream_coding_type))},
                                    {"video_format", codedJson(a.video_format, videoFormatName(a.video_format))},
                                    {"frame_rate", codedJson(a.frame_rate, frameRateName(a.frame_rate))},
                                    {"audio_presentation_type", codedJson(a.audio_presentation_type, audioPresentationName(a.audio_presentation_type))},
                                    {"sampling_frequency", codedJson(a.sampling_frequency, samplingFrequencyName(a.sampling_frequency))},
                                    {"language_code", textJson(a.language_code)},
                                    {"character_code", a.character_code},
                                    {"unknown", hexBytes(a.unknown)}})}});
}

// Emits items from index from, stopping after count items or at the list's end, whichever comes
// first: from 2 and count 5 over a 4-item list gives items 2 and 3, and a from at or past the end
// gives an empty array.
JsonModel itemsJson(const std::vector<TStreamItem>& items, std::size_t from, std::size_t count) {
    JsonModel list = JsonModel::array();
    for (std::size_t i = from; i < from + count && i < items.size(); ++i) list.push_back(streamItemJson(items[i]));
    return list;
}

JsonModel stnJson(const TSTN& s) {
    JsonModel secondaryAudio = JsonModel::array();
    // Secondary entries are a stream item plus reference lists; their keys are merged into the
    // item's own object rather than nested under a separate key.
    for (const auto& a : s.secondary_audio) {
        JsonModel j = streamItemJson(a.item);
        // The entry count is written as held beside the id list, so the two may disagree in a
        // model read from a damaged file.
        j["number_of_primary_audio_ref_entries"] = a.number_of_primary_audio_ref_entries;
        j["reserved"] = a.reserved;
        j["primary_audio_stream_id_refs"] = a.primary_audio_stream_id_refs;
        secondaryAudio.push_back(std::move(j));
    }
    JsonModel secondaryVideo = JsonModel::array();
    for (const auto& v : s.secondary_video) {
        JsonModel j = streamItemJson(v.item);
        j["number_of_secondary_audio_ref_entries"] = v.number_of_secondary_audio_ref_entries;
        j["reserved"] = v.reserved;
        j["secondary_audio_stream_id_refs"] = v.secondary_audio_stream_id_refs;
        j["number_of_PiP_PG_textST_ref_entries"] = v.number_of_PiP_PG_textST_ref_entries;
        j["PiP_PG_textST_stream_id_refs"] = v.PiP_PG_textST_stream_id_refs;
        secondaryVideo.push_back(std::move(j));
    }
    // The file holds the PiP PG/textST items right after the PG/textST ones.
    const std::size_t pg = s.number_of_PG_textST_stream_entries;
    // With number_of_PG_textST_stream_entries 2 and five items in PG_textST, items 0 and 1 go to
    // PG_textST and items 2 to 4 to PiP_PG_textST; if the list holds no more items than that
    // count, as after a cut-off read, PiP_PG_textST is empty. The other lists are written by their
    // size, so they may differ from their counts.
    return jsonObject({{"length", s.length},
                       {"reserved", s.reserved},
                       {"number_of_primary_video_stream_entries", s.number_of_primary_video_stream_entries},
                       {"number_of_primary_audio_stream_entries", s.number_of_primary_audio_stream_entries},
                       {"number_of_PG_textST_stream_entries", s.number_of_PG_textST_stream_entries},
                       {"number_of_IG_stream_entries", s.number_of_IG_stream_entries},
                       {"number_of_secondary_audio_stream_entries", s.number_of_secondary_audio_stream_entries},
                       {"number_of_secondary_video_stream_entries", s.number_of_secondary_video_stream_entries},
                       {"number_of_PiP_PG_textST_stream_entries", s.number_of_PiP_PG_textST_stream_entries},
                       {"primary_video", itemsJson(s.primary_video, 0, s.primary_video.size())},
                       {"primary_audio", itemsJson(s.primary_audio, 0, s.primary_audio.size())},
                       {"PG_textST", itemsJson(s.PG_textST, 0, pg)},
                       {"PiP_PG_textST", itemsJson(s.PG_textST, pg, s.PG_textST.size() > pg ? s.PG_textST.size() - pg : 0)},
                       {"IG", itemsJson(s.IG, 0, s.IG.size())},
                       {"secondary_audio", std::move(secondaryAudio)},
                       {"secondary_video", std::move(secondaryVideo)}});
}

// The angles array comes from multi_clip.angles whatever is_multi_angle holds, so it is empty when
// the model has no angle records. IN_time and OUT_time stay as raw ticks.
JsonModel playItemJson(const TPlayItem& p) {
    JsonModel angles = JsonModel::array();
    for (const auto& a : p.multi_clip.angles) angles.push_back(clipRefJson(a));
    return jsonObject({{"length", p.length},
                       {"Clip_Information_file_name", textJson(p.Clip_Information_file_name)},
                       {"Clip_codec_identifier", textJson(p.Clip_codec_identifier)},
                       {"is_multi_angle", p.is_multi_angle},
                       {"connection_condition", p.connection_condition},
                       {"ref_to_STC_id", p.ref_to_STC_id},
                       {"IN_time", p.IN_time},
                       {"OUT_time", p.OUT_time},
                       {"UO_mask_table", uoMaskJson(p.UO_mask_table)},
                       {"PlayItem_random_access_flag", p.PlayItem_random_access_flag},
                       {"still_mode", p.still_mode},
                       {"still_time", p.still_time},
                       {"multi_clip",
                        jsonObject({{"number_of_angles", p.multi_clip.number_of_angles},
                                    {"is_different_audios", p.multi_clip.is_different_audios},
                                    {"is_seamless_angle_change", p.multi_clip.is_seamless_angle_change},
                                    {"angles", std::move(angles)}})},
                       {"STN_table", stnJson(p.STN_table)}});
}

// Each SubPlayItem becomes one object with its clip entries nested under clips, in list order.
JsonModel subPathJson(const TSubPath& s) {
    JsonModel items = JsonModel::array();
    for (const auto& i : s.SubPlayItems) {
        JsonModel clips = JsonModel::array();
        for (const auto& c : i.clips) clips.push_back(clipRefJson(c));
        items.push_back(jsonObject({{"length", i.length},
                                    {"Clip_Information_file_name", textJson(i.Clip_Information_file_name)},
                                    {"Clip_codec_identifier", textJson(i.Clip_codec_identifier)},
                                    {"SubPath_connection_condition", i.SubPath_connection_condition},
                                    {"is_multi_Clip_entries", i.is_multi_Clip_entries},
                                    {"ref_to_STC_id", i.ref_to_STC_id},
                                    {"IN_time", i.IN_time},
                                    {"OUT_time", i.OUT_time},
                                    {"sync_PlayItem_id", i.sync_PlayItem_id},
                                    {"sync_start_PTS_of_PlayItem", i.sync_start_PTS_of_PlayItem},
                                    {"number_of_Clip_entries", i.number_of_Clip_entries},
                                    {"reserved", i.reserved},
                                    {"clips", std::move(clips)}}));
    }
    // is_repeat_SubPath is derived from bit 0 of repeat alone: repeat 3 gives true and repeat 2
    // gives false, while repeat itself is written as held.
    return jsonObject({{"length", s.length},
                       {"reserved1", s.reserved1},
                       {"SubPath_type", codedJson(s.SubPath_type, subPathTypeName(s.SubPath_type))},
                       {"repeat", s.repeat},
                       {"is_repeat_SubPath", (s.repeat & 1u) != 0},
                       {"reserved2", s.reserved2},
                       {"number_of_SubPlayItems", s.number_of_SubPlayItems},
                       {"SubPlayItems", std::move(items)}});
}

}  // namespace

// Each of the 32 keys of masked tests one bit of word1, bit n for the nth name, so a word1 of
// 0x00000001 sets only secondary_audio_stream_number_change. The last key tests bit 30 of word2
// and is set by a word2 of 0x40000000. The raw words are written too, so either form can be read.
JsonModel uoMaskJson(const TUOMaskTable& mask) {
    // Appended in place: the names are distinct, and [] would look each one up.
    JsonModel bits = JsonModel::object();
    // The object's own storage is appended to directly, so the keys keep the order of the appends,
    // which is the bit order of word1.
    auto& named = bits.get_ref<JsonModel::object_t&>();
    // One slot per word1 name plus one for the word2 key, so the appends below need no further
    // growth.
    named.reserve(kUONames.size() + 1);
    for (std::size_t n = 0; n < kUONames.size(); ++n) named.emplace_back(std::string(kUONames[n]), ((mask.word1 >> n) & 1u) != 0);
    // Only bit 30 of word2 has a name; its other bits appear only in the raw word2.
    named.emplace_back("PiP_PG_textST_stream_number_change", ((mask.word2 >> 30) & 1u) != 0);
    return jsonObject({{"word1", mask.word1}, {"word2", mask.word2}, {"masked", std::move(bits)}});
}

// The schema tag comes first, then the header fields and each block in file order, ending with any
// bytes found after the last block as trailing.
JsonModel playListJson(const TMPLS& m) {
    const TAppInfoPlayList& a = m.AppInfoPlayList;
    JsonModel items = JsonModel::array();
    for (const auto& p : m.PlayList.PlayItems) items.push_back(playItemJson(p));
    JsonModel paths = JsonModel::array();
    for (const auto& s : m.PlayList.SubPaths) paths.push_back(subPathJson(s));
    JsonModel marks = JsonModel::array();
    // Marks are flattened here rather than by a helper; each mark_type is paired with its name
    // like the other coded fields.
    for (const auto& k : m.PlayListMark.marks) {
        marks.push_back(jsonObject({{"reserved", k.reserved},
                                    {"mark_type", codedJson(k.mark_type, markTypeName(k.mark_type))},
                                    {"ref_to_PlayItem_id", k.ref_to_PlayItem_id},
                                    {"mark_time_stamp", k.mark_time_stamp},
                                    {"entry_ES_PID", k.entry_ES_PID},
                                    {"duration", k.duration}}));
    }
    // PlayList_start_address and the other start addresses are written as held, not recomputed
    // from the blocks' lengths.
    return jsonObject({{"navelo_schema", jsonSchemaTag("playlist")},
                       {"type_indicator", textJson(m.type_indicator)},
                       {"version_number", textJson(m.version_number)},
                       {"PlayList_start_address", m.PlayList_start_address},
                       {"PlayListMark_start_address", m.PlayListMark_start_address},
                       {"ExtensionData_start_address", m.ExtensionData_start_address},
                       {"reserved", hexBytes(m.reserved)},
                       {"AppInfoPlayList",
                        jsonObject({{"length", a.length},
                                    {"reserved", a.reserved},
                                    {"PlayList_playback_type", codedJson(a.PlayList_playback_type, playbackTypeName(a.PlayList_playback_type))},
                                    {"playback_count", a.playback_count},
                                    {"UO_mask_table", uoMaskJson(a.UO_mask_table)},
                                    {"PlayList_random_access_flag", a.PlayList_random_access_flag},
                                    {"audio_mix_app_flag", a.audio_mix_app_flag},
                                    {"lossless_may_bypass_mixer_flag", a.lossless_may_bypass_mixer_flag}})},
                       {"PlayList",
                        jsonObject({{"length", m.PlayList.length},
                                    {"reserved", m.PlayList.reserved},
                                    {"number_of_PlayItems", m.PlayList.number_of_PlayItems},
                                    {"number_of_SubPaths", m.PlayList.number_of_SubPaths},
                                    {"PlayItems", std::move(items)},
                                    {"SubPaths", std::move(paths)}})},
                       {"PlayListMark",
                        jsonObject({{"length", m.PlayListMark.length},
                                    {"number_of_PlayList_marks", m.PlayListMark.number_of_PlayList_marks},
                                    {"marks", std::move(marks)}})},
                       {"ExtensionData", extensionDataJson(m.ExtensionData)},
                       {"trailing", hexBytes(m.trailing)}});
}

}  // namespace navelo
