#pragma once
// A clip information file (CLIPINF/*.clpi): what the clip's transport stream
// holds and how it is timed. Besides the fields the views show, the model
// keeps every byte it does not interpret (reserved fields, the entry-point
// maps, the rest of each block and the padding after it), so that an
// unchanged clip is written back byte for byte.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/extension_data.h"

namespace navelo {

struct TATC_delta_entries {
    std::uint32_t ATC_delta = 0;
    std::string following_Clip_Information_file_name;  // 5 characters
    std::string Clip_codec_identifier;                 // 4 characters
    std::uint8_t reserved = 0;
    bool operator==(const TATC_delta_entries&) const = default;
};

struct TFont_files {
    std::string font_file_name;  // 5 characters
    std::uint8_t reserved = 0;
    bool operator==(const TFont_files&) const = default;
};

struct TClipInfo {
    std::uint32_t length = 0;
    std::uint16_t reserved1 = 0;
    std::uint8_t Clip_stream_type = 0;
    std::uint8_t application_type = 0;
    std::uint32_t is_ATC_delta = 0;
    std::uint32_t ATC_delta_word_reserved = 0;  // bits 31-1 of the is_ATC_delta word, bit 0 clear
    std::uint32_t TS_recording_rate = 0;
    std::uint32_t number_of_source_packets = 0;
    std::array<std::uint8_t, 128> reserved2{};
    std::uint16_t TS_type_info_length = 0;
    std::uint8_t validity_flags = 0;
    std::string format_identifier;  // 4 characters
    std::array<std::uint8_t, 9> network_information{};
    std::array<std::uint8_t, 16> stream_format_name{};
    std::uint8_t ATC_delta_reserved = 0;
    std::uint8_t number_of_ATC_delta_entries = 0;
    std::vector<TATC_delta_entries> ATC_delta_entries;
    std::uint8_t font_files_reserved = 0;
    std::uint8_t number_of_font_files = 0;
    std::vector<TFont_files> font_files;
    // From the end of the fields above up to SequenceInfo(): the rest of the
    // block (TS_type_info beyond its first fields) and padding.
    std::vector<std::uint8_t> rest;
    bool operator==(const TClipInfo&) const = default;
};

struct TSTC_sequences {
    std::uint16_t PCR_PID = 0;
    std::uint32_t SPN_STC_start = 0;
    std::uint32_t presentation_start_time = 0;
    std::uint32_t presentation_end_time = 0;
    bool operator==(const TSTC_sequences&) const = default;
};

struct TATC_sequences {
    std::uint32_t SPN_ATC_start = 0;
    std::uint8_t number_of_STC_sequences = 0;
    std::uint8_t offset_STC_id = 0;
    std::vector<TSTC_sequences> STC_sequences;
    bool operator==(const TATC_sequences&) const = default;
};

struct TSequenceInfo {
    std::uint32_t length = 0;
    std::uint8_t reserved = 0;
    std::uint8_t number_of_ATC_sequences = 0;
    std::vector<TATC_sequences> ATC_sequences;
    std::vector<std::uint8_t> rest;  // up to ProgramInfo()
    bool operator==(const TSequenceInfo&) const = default;
};

struct TStreams_in_ps {
    std::uint16_t stream_PID = 0;
    std::uint8_t coding_info_length = 0;
    std::uint8_t stream_coding_type = 0;
    // The coding attributes as the Details cell shows them; empty for a coding
    // type without a known attribute layout (hasDetails is then false).
    std::string details;
    bool hasDetails = false;
    // The coding_info_length - 1 bytes after the type byte, as read.
    std::vector<std::uint8_t> coding_info;
    bool operator==(const TStreams_in_ps&) const = default;
};

struct TProgram_sequences {
    std::uint32_t SPN_program_sequence_start = 0;
    std::uint16_t program_map_PID = 0;
    std::uint8_t number_of_streams_in_ps = 0;
    std::uint8_t reserved = 0;
    std::vector<TStreams_in_ps> streams;
    bool operator==(const TProgram_sequences&) const = default;
};

struct TProgramInfo {
    std::uint32_t length = 0;
    std::uint8_t reserved = 0;
    std::uint8_t number_of_program_sequences = 0;
    std::vector<TProgram_sequences> program_sequences;
    std::vector<std::uint8_t> rest;  // up to CPI()
    bool operator==(const TProgramInfo&) const = default;
};

struct TEP_map_entries {
    std::uint16_t stream_PID = 0;
    std::uint8_t EP_stream_type = 0;
    std::uint16_t number_of_EP_coarse_entries = 0;
    std::uint32_t number_of_EP_fine_entries = 0;
    std::uint32_t EP_map_for_one_stream_PID_start_address = 0;
    std::uint16_t w2_other_bits = 0;  // the second word without EP_stream_type (bits 5-2)
    bool operator==(const TEP_map_entries&) const = default;
};

struct TCPI {
    std::uint32_t length = 0;
    std::uint16_t CPI_type = 0;  // the whole word; the type is its low 4 bits
    std::uint8_t reserved = 0;
    std::uint8_t number_of_stream_PID_entries = 0;
    std::vector<TEP_map_entries> EP_map_entries;
    // Up to ClipMark(): the entry-point maps themselves and padding (for an
    // empty CPI, everything after its length field).
    std::vector<std::uint8_t> rest;
    bool operator==(const TCPI&) const = default;
};

struct TCLPI {
    std::string type_indicator = "HDMV";
    std::string version_number = "0200";
    std::uint32_t SequenceInfo_start_address = 0;
    std::uint32_t ProgramInfo_start_address = 0;
    std::uint32_t CPI_start_address = 0;
    std::uint32_t ClipMark_start_address = 0;
    std::uint32_t ExtensionData_start_address = 0;
    std::array<std::uint8_t, 12> reserved{};
    TClipInfo ClipInfo;
    TSequenceInfo SequenceInfo;
    TProgramInfo ProgramInfo;
    TCPI CPI;
    std::uint32_t ClipMark_length = 0;
    std::vector<std::uint8_t> ClipMark_data;  // the ClipMark_length bytes of the block
    // After ClipMark(): up to ExtensionData() (without a block: to the end of
    // the file), and what follows an empty block.
    std::vector<std::uint8_t> padding;
    TExtensionData extension;
    std::vector<std::uint8_t> trailing;
    bool operator==(const TCLPI&) const = default;
};

// Application type 6: a text subtitle clip, the only kind with font files.
inline constexpr std::uint8_t kTextSubtitleApplication = 6;

}  // namespace navelo
