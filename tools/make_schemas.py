#!/usr/bin/env python3
"""Writes schemas/<kind>.schema.json from the field tables below.

Every field of every JSON model is described here once; run this after
changing a model and commit the regenerated files with it.
"""
import json
import pathlib
import sys

HEX = "^([0-9A-F]{2})*$"


def U(d, maximum=None):
    s = {"type": "integer", "minimum": 0, "description": d}
    if maximum is not None:
        s["maximum"] = maximum
    return s


def I(d):
    return {"type": "integer", "description": d}


def S(d):
    return {"type": "string", "description": d}


def H(d):
    return {"type": "string", "pattern": HEX, "description": d + " (upper-case hexadecimal, two digits a byte)"}


def B(d):
    return {"type": "boolean", "description": d}


def E(d):
    return {"$ref": "#/$defs/coded", "description": d}


def REF(name, d):
    return {"$ref": "#/$defs/" + name, "description": d}


class Opt:
    def __init__(self, s):
        self.s = s


def O(d, fields):
    props, req = {}, []
    for k, v in fields.items():
        if isinstance(v, Opt):
            props[k] = v.s
        else:
            props[k] = v
            req.append(k)
    return {"type": "object", "description": d, "properties": props, "required": req, "additionalProperties": False}


def A(d, item):
    return {"type": "array", "description": d, "items": item}


CODED = O("A coded field: the number as stored and its name from the shared name tables",
          {"value": U("The number as the file stores it"),
           "name": S("Its name; empty when the tables have no name for it")})

EXTENSION = O("The ExtensionData() block, kept whole", {
    "length": U("Bytes of the block after this field; 0: no block or an empty one"),
    "data_block_start_address": U("Start of the data blocks, from the start of ExtensionData()"),
    "number_of_ext_data_entries": U("Entries in the table", 255),
    "entries": A("The entry table", O("One ext_data_entry", {
        "ID1": U("First identifier of the extension"),
        "ID2": U("Second identifier of the extension"),
        "ext_data_start_address": U("Start of its data, from the start of ExtensionData()"),
        "ext_data_length": U("Bytes of its data")})),
    "data": H("Every byte after the entry table up to the end of the file")})

UO_WORD1 = [
    "secondary_audio_stream_number_change", "secondary_audio_enable_disable",
    "secondary_video_stream_number_change", "secondary_video_enable_disable",
    "PG_textST_stream_number_change", "PG_textST_enable_disable", "popup_off", "popup_on",
    "angle_number_change", "reserved_9", "primary_audio_stream_number_change",
    "select_button_and_activate", "activate_button", "select_button", "move_right_selected_button",
    "move_left_selected_button", "move_down_selected_button", "move_up_selected_button", "resume",
    "backward_play", "forward_play", "still_off", "pause_off", "pause_on", "stop", "play_first_play",
    "skip_to_previous_point", "skip_to_next_point", "time_search", "chapter_search", "title_search",
    "menu_call"]
masked = {name: B(f"UO{n} ({name.replace('_', ' ')}): true when the user operation is masked (bit {n} of word1)")
          for n, name in enumerate(UO_WORD1)}
masked["PiP_PG_textST_stream_number_change"] = B("UO2_30: PiP PG/textST stream number change masked (bit 30 of word2)")
UO_MASK = O("The user-operation mask table: two words and each defined bit by name", {
    "word1": U("First word as stored; bit n is UOn"),
    "word2": U("Second word as stored; only bit 30 is defined"),
    "masked": O("The defined bits as named booleans", masked)})

COMMAND = O("One HDMV navigation command: its three words, the fields they decode to and its text", {
    "opword": U("First word: operand count, group, sub-group, immediate flags, options"),
    "destination": U("Second word: operand 1"),
    "source": U("Third word: operand 2"),
    "operand_count": U("Bits 31-29 of the opword"),
    "group": E("Bits 28-27 of the opword: Branch, Compare or Set"),
    "sub_group": E("Bits 26-24 of the opword"),
    "option": E("The option of the command's group (branch, compare or set option)"),
    "immediate_destination": B("Operand 1 is an immediate value, not a register"),
    "immediate_source": B("Operand 2 is an immediate value, not a register"),
    "valid": B("The opword is a command the player knows"),
    "forbidden": B("Valid, but not allowed where it stands (movie object or button)"),
    "text": S("The command as the command grid renders it")})

COMMON_DEFS = {"coded": CODED, "extension_data": EXTENSION, "uo_mask": UO_MASK, "command": COMMAND}


def top(kind, d, fields, defs=()):
    s = O(d, {"navelo_schema": {"const": f"{kind}/1", "description": "Kind and version of this model"}, **fields})
    schema = {"$schema": "https://json-schema.org/draft/2020-12/schema",
              "$id": f"https://navelo.invalid/schemas/{kind}.schema.json", "title": f"Navelo {kind} model"}
    schema.update(s)
    schema["$defs"] = {k: COMMON_DEFS[k] for k in defs}
    return schema


EXT = REF("extension_data", "The file's ExtensionData() block")


def index_title(d, first):
    f = {"object_type": E("1 HDMV, 2 BD-J"),
         "access_type": E("Title access type (2 bits)"),
         "playback_type": E("HDMV: 0 Movie, 1 Interactive; BD-J: 2 Movie, 3 Interactive"),
         "mobj_id_ref": Opt(U("HDMV only: the movie object number as stored (65535: none), even past the last object")),
         "object_exists": Opt(B("HDMV only, when MovieObject.bdmv was read: mobj_id_ref names one of its objects")),
         "bdjo_file_name": Opt(S("BD-J only: the BD-J object's five-character name"))}
    if first:
        f["shown_on"] = B("What the window's on/off switch shows: off for an HDMV entry without an existing object")
    else:
        f = {"title_number": U("1-based title number (not stored; the position in the list)"), **f}
    return O(d, f)


INDEX = top("index", "index.bdmv: first playback, top menu and titles", {
    "type_indicator": S("\"INDX\""),
    "version_number": S("\"0100\", \"0200\" or \"0300\""),
    "Indexes_start_address": U("Byte offset of Indexes()"),
    "ExtensionData_start_address": U("Byte offset of ExtensionData(); 0: none"),
    "reserved": H("The 24 reserved bytes of the header"),
    "AppInfoBDMV": O("AppInfoBDMV()", {
        "length": U("Bytes after the length field"),
        "flags": U("The flag word (initial output mode and the like) as stored"),
        "content_provider_user_data": S("The 32-byte user text, cut at the first zero byte"),
        "padding": H("Bytes between AppInfoBDMV() and Indexes()")}),
    "Indexes": O("Indexes()", {
        "length": U("Bytes after the length field"),
        "FirstPlayback": index_title("First playback entry", True),
        "TopMenu": index_title("Top menu entry", True),
        "number_of_Titles": U("Title count as stored"),
        "Titles": A("The titles in file order", index_title("One title", False))}),
    "padding": H("Bytes between the last title and ExtensionData() (or the end of the file)"),
    "ExtensionData": EXT,
    "trailing": H("Bytes after an empty ExtensionData() block")}, ["coded", "extension_data"])

MOVIE_OBJECT = top("movie_object", "MovieObject.bdmv: the HDMV movie objects and their commands", {
    "type_indicator": S("\"MOBJ\""),
    "version_number": S("\"0100\", \"0200\" or \"0300\""),
    "ExtensionData_start_address": U("Byte offset of ExtensionData(); 0: none"),
    "reserved": H("The 28 reserved bytes of the header"),
    "MovieObjects": O("MovieObjects()", {
        "length": U("Bytes after the length field up to the end of the last object"),
        "reserved": U("The reserved word before the object count"),
        "number_of_mobjs": U("Object count as stored"),
        "mobjs": A("The movie objects; the position is the object number", O("One movie object", {
            "resume_intention_flag": E("0 discard, 1 suspend"),
            "menu_call_mask": E("0 enable, 1 disable"),
            "title_search_mask": E("0 enable, 1 disable"),
            "number_of_navigation_commands": U("Command count as stored"),
            "navigation_commands": A("The commands in program order", REF("command", "One command"))}))}),
    "padding": H("Bytes between the last object and ExtensionData() (or the end of the file)"),
    "ExtensionData": EXT,
    "trailing": H("Bytes after an empty ExtensionData() block")}, ["coded", "extension_data", "command"])

CLIP_REF = O("A clip reference", {
    "Clip_Information_file_name": S("The clip's five-character name"),
    "Clip_codec_identifier": S("\"M2TS\""),
    "ref_to_STC_id": U("The STC sequence of the clip")})
STREAM_ITEM = O("A stream entry and its attributes", {
    "stream_entry": O("stream_entry()", {
        "length": U("Bytes after the length field"),
        "stream_type": E("1 PlayItem clip, 2 SubPath clip, 3 in-mux SubPath"),
        "ref_to_stream_PID_of_mainClip": U("PID in the main clip (types 1 and 3)"),
        "ref_to_stream_PID_of_subClip": U("PID in the SubPath clip (type 2)"),
        "ref_to_SubPath_id": U("SubPath (types 2 and 3)"),
        "ref_to_subClip_entry_id": U("Clip entry of the SubPlayItem (type 2)"),
        "unknown": H("Bytes 2-9 of an entry of an unknown stream_type, as read; zero otherwise")}),
    "stream_attributes": O("stream_attributes(); the fields of other coding classes are 0", {
        "length": U("Bytes after the length field"),
        "stream_coding_type": E("Coding type (0x1B AVC, 0x80 LPCM, 0x90 PG, 0x91 IG, ...)"),
        "video_format": E("Video: format code (4 bits)"),
        "frame_rate": E("Video: frame-rate code (4 bits)"),
        "audio_presentation_type": E("Audio: channel layout code (4 bits)"),
        "sampling_frequency": E("Audio: sampling frequency code (4 bits)"),
        "language_code": S("Audio, PG, IG, text subtitle: ISO 639-2 code"),
        "character_code": U("Text subtitle: character code"),
        "unknown": H("Bytes 2-5 of attributes of a coding type without a known class, as read")})})


def with_fields(base, d, extra):
    s = json.loads(json.dumps(base))
    s["description"] = d
    for k, v in extra.items():
        s["properties"][k] = v
        s["required"].append(k)
    return s


STN = O("STN_table(): the streams a PlayItem may select", {
    "length": U("Bytes after the length field"),
    "reserved": U("The reserved word"),
    "number_of_primary_video_stream_entries": U("Count as stored"),
    "number_of_primary_audio_stream_entries": U("Count as stored"),
    "number_of_PG_textST_stream_entries": U("Count as stored"),
    "number_of_IG_stream_entries": U("Count as stored"),
    "number_of_secondary_audio_stream_entries": U("Count as stored"),
    "number_of_secondary_video_stream_entries": U("Count as stored"),
    "number_of_PiP_PG_textST_stream_entries": U("Count as stored"),
    "primary_video": A("Primary video streams", STREAM_ITEM),
    "primary_audio": A("Primary audio streams", STREAM_ITEM),
    "PG_textST": A("PG and text subtitle streams", STREAM_ITEM),
    "PiP_PG_textST": A("PiP PG and text subtitle streams (stored right after PG_textST)", STREAM_ITEM),
    "IG": A("Interactive graphics streams", STREAM_ITEM),
    "secondary_audio": A("Secondary audio streams", with_fields(STREAM_ITEM, "A secondary audio stream", {
        "number_of_primary_audio_ref_entries": U("Count as stored"),
        "reserved": U("Reserved byte"),
        "primary_audio_stream_id_refs": A("Primary audio streams it mixes with", U("Stream number"))})),
    "secondary_video": A("Secondary video streams", with_fields(STREAM_ITEM, "A secondary video stream", {
        "number_of_secondary_audio_ref_entries": U("Count as stored"),
        "reserved": U("Reserved byte"),
        "secondary_audio_stream_id_refs": A("Secondary audio streams", U("Stream number")),
        "number_of_PiP_PG_textST_ref_entries": U("Count as stored"),
        "PiP_PG_textST_stream_id_refs": A("PiP PG/text subtitle streams", U("Stream number"))}))})

PLAYLIST = top("playlist", "A PlayList (PLAYLIST/xxxxx.mpls); times in 45 kHz ticks", {
    "type_indicator": S("\"MPLS\""),
    "version_number": S("\"0100\", \"0200\" or \"0300\""),
    "PlayList_start_address": U("Byte offset of PlayList()"),
    "PlayListMark_start_address": U("Byte offset of PlayListMark()"),
    "ExtensionData_start_address": U("Byte offset of ExtensionData(); 0: none"),
    "reserved": H("The 20 reserved bytes of the header"),
    "AppInfoPlayList": O("AppInfoPlayList()", {
        "length": U("Bytes after the length field"),
        "reserved": U("Reserved byte"),
        "PlayList_playback_type": E("1 Sequential, 2 Random, 3 Shuffle"),
        "playback_count": U("Random and shuffle playback: PlayItems to play"),
        "UO_mask_table": REF("uo_mask", "User operations masked for the whole PlayList"),
        "PlayList_random_access_flag": U("1: random access (time search and the like) prohibited"),
        "audio_mix_app_flag": U("1: audio mixing with sound.bdmv sounds"),
        "lossless_may_bypass_mixer_flag": U("1: lossless audio may bypass the mixer")}),
    "PlayList": O("PlayList()", {
        "length": U("Bytes after the length field"),
        "reserved": U("Reserved word"),
        "number_of_PlayItems": U("Count as stored"),
        "number_of_SubPaths": U("Count as stored"),
        "PlayItems": A("The PlayItems; the position is the PlayItem id", O("One PlayItem", {
            "length": U("Bytes after the length field"),
            "Clip_Information_file_name": S("The clip's five-character name"),
            "Clip_codec_identifier": S("\"M2TS\""),
            "is_multi_angle": U("1: multi_clip holds the angles"),
            "connection_condition": U("1, 5 or 6: how it joins the previous PlayItem"),
            "ref_to_STC_id": U("The STC sequence of the clip"),
            "IN_time": U("Start, 45 kHz ticks"),
            "OUT_time": U("End, 45 kHz ticks"),
            "UO_mask_table": REF("uo_mask", "User operations masked during the PlayItem"),
            "PlayItem_random_access_flag": U("1: random access prohibited"),
            "still_mode": U("0 none, 1 finite (still_time), 2 infinite"),
            "still_time": U("Still time in seconds (still_mode 1)"),
            "multi_clip": O("The angles of a multi-angle PlayItem", {
                "number_of_angles": U("Count as stored"),
                "is_different_audios": U("1: the angles have different audio"),
                "is_seamless_angle_change": U("1: seamless angle change"),
                "angles": A("Angle clips, angle 1 (the PlayItem's own clip) first", CLIP_REF)}),
            "STN_table": STN})),
        "SubPaths": A("The SubPaths; the position is the SubPath id", O("One SubPath", {
            "length": U("Bytes after the length field"),
            "reserved1": U("Reserved byte"),
            "SubPath_type": E("SubPath type (3 IG menu, 4 text subtitle, 5-7 secondary streams, ...)"),
            "repeat": U("The whole flag word; bit 0 is is_repeat_SubPath"),
            "is_repeat_SubPath": B("Bit 0 of repeat"),
            "reserved2": U("Reserved byte"),
            "number_of_SubPlayItems": U("Count as stored"),
            "SubPlayItems": A("The SubPlayItems", O("One SubPlayItem", {
                "length": U("Bytes after the length field"),
                "Clip_Information_file_name": S("The clip's five-character name"),
                "Clip_codec_identifier": S("\"M2TS\""),
                "SubPath_connection_condition": U("Bits 8-1 of the connection word"),
                "is_multi_Clip_entries": U("1: clips holds several clip entries"),
                "ref_to_STC_id": U("The STC sequence of the clip"),
                "IN_time": U("Start, 45 kHz ticks"),
                "OUT_time": U("End, 45 kHz ticks"),
                "sync_PlayItem_id": U("The PlayItem it synchronises with"),
                "sync_start_PTS_of_PlayItem": U("Start in that PlayItem, 45 kHz ticks"),
                "number_of_Clip_entries": U("Count as stored"),
                "reserved": U("Reserved byte"),
                "clips": A("Clip entries, entry 0 being the SubPlayItem's own clip", CLIP_REF)}))}))}),
    "PlayListMark": O("PlayListMark()", {
        "length": U("Bytes after the length field"),
        "number_of_PlayList_marks": U("Count as stored"),
        "marks": A("The marks in file order", O("One mark", {
            "reserved": U("Reserved byte"),
            "mark_type": E("1 entry-mark (chapter), 2 link point"),
            "ref_to_PlayItem_id": U("The PlayItem the mark lies in"),
            "mark_time_stamp": U("Position, 45 kHz ticks"),
            "entry_ES_PID": U("Elementary stream PID (0xFFFF: none)"),
            "duration": U("Duration, 45 kHz ticks")}))}),
    "ExtensionData": EXT,
    "trailing": H("Bytes after the last block up to the end of the file")},
    ["coded", "extension_data", "uo_mask"])

EP_MAP = O("The entry points of one stream PID, decoded from the CPI bytes", {
    "EP_fine_table_start_address": Opt(U("Start of the fine table, from the start of this map")),
    "EP_coarse_entries": Opt(A("Coarse entries", O("One coarse entry", {
        "ref_to_EP_fine_id": U("First fine entry of this coarse entry"),
        "PTS_EP_coarse": U("High PTS bits"),
        "SPN_EP_coarse": U("Source packet number")}))),
    "EP_fine_entries": Opt(A("Fine entries", O("One fine entry", {
        "is_angle_change_point": U("1: an angle may change here"),
        "I_end_position_offset": U("End of the I picture, coded"),
        "PTS_EP_fine": U("Low PTS bits"),
        "SPN_EP_fine": U("Low source packet number bits")}))),
    "error": Opt(S("Why the map could not be decoded in full"))})

CLIP = top("clip", "A clip information file (CLIPINF/xxxxx.clpi)", {
    "type_indicator": S("\"HDMV\""),
    "version_number": S("\"0100\", \"0200\" or \"0300\""),
    "SequenceInfo_start_address": U("Byte offset of SequenceInfo()"),
    "ProgramInfo_start_address": U("Byte offset of ProgramInfo()"),
    "CPI_start_address": U("Byte offset of CPI()"),
    "ClipMark_start_address": U("Byte offset of ClipMark()"),
    "ExtensionData_start_address": U("Byte offset of ExtensionData(); 0: none"),
    "reserved": H("The 12 reserved bytes of the header"),
    "ClipInfo": O("ClipInfo()", {
        "length": U("Bytes after the length field"),
        "reserved1": U("Reserved word"),
        "Clip_stream_type": U("1: AV stream"),
        "application_type": E("Clip application type (1 movie, 6 text subtitle, ...)"),
        "is_ATC_delta": U("Bit 0 of the ATC delta word"),
        "ATC_delta_word_reserved": U("Bits 31-1 of that word"),
        "TS_recording_rate": U("Bytes per second"),
        "number_of_source_packets": U("192-byte source packets of the stream file"),
        "reserved2": H("The 128 reserved bytes"),
        "TS_type_info_length": U("Length of TS_type_info_block()"),
        "validity_flags": U("Validity flags byte"),
        "format_identifier": S("\"HDMV\""),
        "network_information": H("9 bytes"),
        "stream_format_name": H("16 bytes"),
        "ATC_delta_reserved": U("Reserved byte"),
        "number_of_ATC_delta_entries": U("Count as stored"),
        "ATC_delta_entries": A("ATC delta entries", O("One ATC delta entry", {
            "ATC_delta": U("Arrival time delta"),
            "following_Clip_Information_file_name": S("The following clip"),
            "Clip_codec_identifier": S("\"M2TS\""),
            "reserved": U("Reserved byte")})),
        "font_files_reserved": U("Reserved byte"),
        "number_of_font_files": U("Count as stored (text subtitle clips)"),
        "font_files": A("Font files", O("One font file", {
            "font_file_name": S("Five-character name"), "reserved": U("Reserved byte")})),
        "rest": H("Bytes of the block after the fields above, up to SequenceInfo()")}),
    "SequenceInfo": O("SequenceInfo()", {
        "length": U("Bytes after the length field"),
        "reserved": U("Reserved byte"),
        "number_of_ATC_sequences": U("Count as stored"),
        "ATC_sequences": A("ATC sequences", O("One ATC sequence", {
            "SPN_ATC_start": U("First source packet"),
            "number_of_STC_sequences": U("Count as stored"),
            "offset_STC_id": U("Number of the first STC sequence"),
            "STC_sequences": A("STC sequences", O("One STC sequence", {
                "PCR_PID": U("PID carrying the PCR"),
                "SPN_STC_start": U("First source packet"),
                "presentation_start_time": U("45 kHz ticks"),
                "presentation_end_time": U("45 kHz ticks")}))})),
        "rest": H("Bytes after the fields up to ProgramInfo()")}),
    "ProgramInfo": O("ProgramInfo()", {
        "length": U("Bytes after the length field"),
        "reserved": U("Reserved byte"),
        "number_of_program_sequences": U("Count as stored"),
        "program_sequences": A("Program sequences", O("One program sequence", {
            "SPN_program_sequence_start": U("First source packet"),
            "program_map_PID": U("PID of the PMT"),
            "number_of_streams_in_ps": U("Count as stored"),
            "reserved": U("Reserved byte"),
            "streams": A("Elementary streams", O("One stream", {
                "stream_PID": U("PID"),
                "coding_info_length": U("Bytes of StreamCodingInfo() after its length"),
                "stream_coding_type": E("Coding type"),
                "coding_info": H("The bytes after the coding type byte"),
                "details": Opt(S("The attributes as the Details cell shows them (known layouts only)"))}))})),
        "rest": H("Bytes after the fields up to CPI()")}),
    "CPI": O("CPI() with the EP map table; the entry points only with --ep-map", {
        "length": U("Bytes after the length field; 0: no CPI"),
        "CPI_type": U("The whole word; the type is its low 4 bits (1: EP map)"),
        "reserved": U("Reserved byte of EP_map()"),
        "number_of_stream_PID_entries": U("Count as stored"),
        "EP_map_entries": A("One entry per stream PID", O("EP map entry", {
            "stream_PID": U("PID of the mapped stream"),
            "EP_stream_type": U("4 bits"),
            "number_of_EP_coarse_entries": U("As the reader takes it"),
            "number_of_EP_fine_entries": U("18 bits"),
            "EP_map_for_one_stream_PID_start_address": U("From the start of EP_map()"),
            "w2_other_bits": U("The entry's second word without EP_stream_type"),
            "EP_map": Opt(EP_MAP)})),
        "rest_length": U("Bytes kept after the entry table up to ClipMark(): the maps and padding"),
        "rest": Opt(H("Those bytes (with --ep-map)"))}),
    "ClipMark": O("ClipMark()", {"length": U("Bytes after the length field"), "data": H("Its bytes")}),
    "padding": H("Bytes after ClipMark() up to ExtensionData() (or the end of the file)"),
    "ExtensionData": EXT,
    "trailing": H("Bytes after an empty ExtensionData() block")}, ["coded", "extension_data"])

SOUND = top("sound", "AUXDATA/sound.bdmv: the menu sounds (sizes, no samples)", {
    "type_indicator": S("\"BCLK\""),
    "version_number": S("\"0100\", \"0200\" or \"0300\""),
    "SoundData_start_address": U("Byte offset of the sound data"),
    "ExtensionData_start_address": U("Byte offset of ExtensionData(); 0: none"),
    "reserved": H("The 24 reserved bytes of the header"),
    "SoundIndex": O("SoundIndex()", {
        "length": U("Bytes after the length field"),
        "reserved": U("Reserved byte"),
        "number_of_sound_entries": U("Count as stored", 255),
        "entries": A("Sound entries; the position is the sound id", O("One sound", {
            "channel_configuration": E("1 mono, 3 stereo"),
            "sampling_frequency": E("1: 48 kHz"),
            "bits_per_sample": E("1: 16 bits"),
            "reserved": U("Low six bits of the entry's second byte"),
            "sound_data_start_address": U("From SoundData_start_address"),
            "sound_data_length": U("Bytes of big-endian PCM samples"),
            "data_bytes": U("Bytes of samples held"),
            "padding": H("Bytes between its data and the next")})),
        "tail": H("Bytes of the SoundIndex after the last entry")}),
    "gap": H("Bytes between the SoundIndex and the sound data"),
    "lead": H("Bytes between SoundData_start_address and the first entry's data"),
    "trailing": H("Bytes after the sound data up to ExtensionData() or the end of the file"),
    "ExtensionData": EXT}, ["coded", "extension_data"])

KEYS = ["Play", "Stop", "FFW", "REW", "Next", "Prev.", "Pause", "Still off", "sec.audio", "sec.video", "PG TextST"]
BDJO = top("bdjo", "A BD-J object (BDJO/xxxxx.bdjo)", {
    "type_indicator": S("\"BDJO\""),
    "version_number": S("\"0100\", \"0200\" or \"0300\""),
    "TerminalInfo_start_address": U("As stored (TerminalInfo follows the header)"),
    "AppCacheInfo_start_address": U("Byte offset"),
    "TableOfAccessiblePlayLists_start_address": U("Byte offset"),
    "ApplicationManagementTable_start_address": U("Byte offset"),
    "KeyInterestTable_start_address": U("Byte offset"),
    "FileAccessInfo_start_address": U("Byte offset"),
    "TerminalInfo": O("TerminalInfo()", {
        "length": U("Bytes after the length field"),
        "default_font_file_name": S("Five-character font name"),
        "initial_HAVi_configuration_id": U("4 bits"),
        "menu_call_mask": U("1: menu call masked"),
        "title_search_mask": U("1: title search masked")}),
    "AppCacheInfo": O("AppCacheInfo()", {
        "length": U("Bytes after the length field"),
        "number_of_entries": U("Count as stored"),
        "entries": A("Cache entries", O("One entry", {
            "entry_type": U("1 JAR file, 2 directory"),
            "ref_to_name": S("Five-character name"),
            "language_code": S("ISO 639-2 code")}))}),
    "TableOfAccessiblePlayLists": O("TableOfAccessiblePlayLists()", {
        "length": U("Bytes after the length field"),
        "number_of_accessible_PlayLists": U("11 bits"),
        "access_to_all_flag": U("1: every PlayList is accessible"),
        "autostart_first_PlayList_flag": U("1: the first PlayList starts"),
        "PlayList_file_names": A("Accessible PlayLists", S("Five-character name"))}),
    "ApplicationManagementTable": O("ApplicationManagementTable()", {
        "length": U("Bytes after the length field"),
        "number_of_applications": U("Count as stored"),
        "applications": A("Applications", O("One application", {
            "application_control_code": U("1 autostart, 2 present, ..."),
            "application_type": U("Application type"),
            "organization_id": U("Organisation id"),
            "application_id": U("Application id"),
            "descriptor_tag": U("Descriptor tag"),
            "descriptor_length": U("Descriptor length"),
            "number_of_profiles": U("4 bits"),
            "profiles": A("Profiles", O("One profile", {
                "application_profile": U("Profile"), "major": U("Version major"),
                "minor": U("Version minor"), "micro": U("Version micro")})),
            "application_priority": U("Priority"),
            "application_binding": U("2 bits"),
            "visibility": U("2 bits"),
            "application_names_length": U("Bytes of the names"),
            "names": A("Names", O("One name", {
                "language_code": S("ISO 639-2 code"), "name_length": U("Bytes"), "name": S("The name")})),
            "icon_locator_length": U("Bytes"),
            "icon_locator": S("Icon locator"),
            "icon_flags": U("Icon flags"),
            "base_directory_length": U("Bytes"),
            "base_directory": S("Base directory"),
            "classpath_extension_length": U("Bytes"),
            "classpath_extension": S("Class path extension"),
            "initial_class_name_length": U("Bytes"),
            "initial_class_name": S("Initial class"),
            "parameters_length": U("Bytes of the parameters"),
            "parameters": A("Parameters", O("One parameter", {"length": U("Bytes"), "text": S("Its text")}))}))}),
    "KeyInterestTable": O("KeyInterestTable()", {
        "word": U("The key flags, from bit 31 down"),
        "keys": O("Each key by its caption", {k: B(f"Key '{k}' of interest") for k in KEYS})}),
    "FileAccessInfo": O("FileAccessInfo()", {
        "length": U("Bytes after the length field"),
        "directory_paths": S("Accessible directories")})})

EFFECTS = O("An effect sequence", {
    "number_of_windows": U("Count as stored"),
    "windows": A("Windows (two at most are held)", O("One window", {
        "window_id": U("Id"), "window_horizontal_position": U("Pixels"), "window_vertical_position": U("Pixels"),
        "window_width": U("Pixels"), "window_height": U("Pixels")})),
    "number_of_effects": U("Count as stored"),
    "effects": A("Effects", O("One effect", {
        "effect_duration": U("90 kHz ticks"),
        "palette_id_ref": U("Palette"),
        "composition_objects": A("Objects drawn", O("One composition object", {
            "object_id_ref": U("Object"), "window_id_ref": U("Window"),
            "object_flags": U("2: cropped, 1: forced on"),
            "composition_object_horizontal_position": U("Pixels"),
            "composition_object_vertical_position": U("Pixels"),
            "object_cropping_horizontal_position": U("Pixels"),
            "object_cropping_vertical_position": U("Pixels"),
            "object_cropping_width": U("Pixels"),
            "object_cropping_height": U("Pixels")}))}))})

BUTTON = O("One button", {
    "button_id": U("Id"),
    "button_numeric_select_value": U("Number key selecting it (0xFFFF: none)"),
    "auto_action_flag": U("1: activated when selected"),
    "button_horizontal_position": U("Pixels"),
    "button_vertical_position": U("Pixels"),
    "upper_button_id_ref": U("Neighbour above"),
    "lower_button_id_ref": U("Neighbour below"),
    "left_button_id_ref": U("Neighbour to the left"),
    "right_button_id_ref": U("Neighbour to the right"),
    "normal_start_object_id_ref": U("First object, normal state"),
    "normal_end_object_id_ref": U("Last object, normal state"),
    "normal_repeat_flag": U("1: animation repeats"),
    "selected_state_sound_id_ref": U("Sound when selected (0xFF: none)"),
    "selected_start_object_id_ref": U("First object, selected state"),
    "selected_end_object_id_ref": U("Last object, selected state"),
    "selected_repeat_flag": U("1: animation repeats"),
    "activated_state_sound_id_ref": U("Sound when activated (0xFF: none)"),
    "activated_start_object_id_ref": U("First object, activated state"),
    "activated_end_object_id_ref": U("Last object, activated state"),
    "number_of_navigation_commands": U("Count as stored"),
    "navigation_commands": A("Button commands", REF("command", "One command"))})

IG_MENU = top("ig_menu", "An Interactive Graphics menu stream of a clip", {
    "video_width": U("Pixels"),
    "video_height": U("Pixels"),
    "frame_rate": U("Frame-rate code"),
    "composition_number": U("Composition number"),
    "composition_state": U("Composition state"),
    "interactive_composition_length": U("Bytes"),
    "stream_model": U("0: multiplexed, 1: preloaded"),
    "composition_time_out_pts": U("90 kHz ticks"),
    "selection_time_out_pts": U("90 kHz ticks"),
    "user_time_out_duration": U("90 kHz ticks"),
    "number_of_pages": U("Count as stored"),
    "composition_segments": U("Interactive composition segments seen"),
    "composition": U("Which composition of the stream the pages, objects and palettes are of, from 0"),
    "compositions": A("Every composition of the stream kept, in stream order", O("One composition", {
        "pts": {"type": ["integer", "null"], "minimum": 0,
                "description": "PTS of the PES packet that carried it, 90 kHz ticks; null when it had none"},
        "composition_number": U("composition_number as stored"),
        "composition_state": U("composition_state as stored: 0 normal case, 1 acquisition point, 2 epoch start"),
        "number_of_pages": U("number_of_pages as stored")})),
    "compositions_not_kept": U("Compositions of the stream left out once the memory limit was reached"),
    "pages": A("Pages", O("One page", {
        "page_id": U("Id"),
        "page_version_number": U("Version"),
        "UO_mask_table": REF("uo_mask", "User operations masked on the page"),
        "in_effects": EFFECTS,
        "out_effects": EFFECTS,
        "animation_frame_rate_code": U("Animation rate"),
        "default_selected_button_id_ref": U("Button selected first (0xFFFF: none)"),
        "default_activated_button_id_ref": U("Button activated at once (0xFFFF: none)"),
        "palette_id_ref": U("Palette"),
        "number_of_BOGs": U("Count as stored"),
        "BOGs": A("Button overlap groups", O("One BOG", {
            "default_valid_button_id_ref": U("Button shown first (0xFFFF: none)"),
            "number_of_buttons": U("Count as stored"),
            "buttons": A("Buttons", BUTTON)}))})),
    "objects": A("Objects that occurred", O("One object", {
        "object_id": U("Id"), "object_data_length": U("Bytes of its RLE data"),
        "object_width": U("Pixels"), "object_height": U("Pixels"),
        "fragment_count": U("Object segments seen, repeats included")})),
    "palettes": A("Palettes that occurred", O("One palette", {
        "palette_id": U("Id"), "palette_version_number": U("Version"),
        "number_of_entries": U("Entries"),
        "entries": A("Entries", O("One entry", {
            "palette_entry_id": U("Index"), "Y_value": U("Luma"), "Cr_value": U("Red difference"),
            "Cb_value": U("Blue difference"), "T_value": U("Opacity")}))})),
    "problems": A("What the parser could not take", S("One problem"))},
    ["uo_mask", "command", "coded"])

SCHEMAS = {"index": INDEX, "movie_object": MOVIE_OBJECT, "playlist": PLAYLIST, "clip": CLIP, "sound": SOUND,
           "bdjo": BDJO, "ig_menu": IG_MENU}

EXTRA = pathlib.Path(__file__).with_name("make_schemas_disc.py")
if EXTRA.exists():
    exec(EXTRA.read_text())

out = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "schemas")
out.mkdir(exist_ok=True)
for kind, schema in SCHEMAS.items():
    (out / f"{kind}.schema.json").write_text(json.dumps(schema, indent=2, ensure_ascii=False) + "\n")
