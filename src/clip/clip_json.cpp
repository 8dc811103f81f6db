/*
 * Turns a TCLPI model into a JsonModel tree. Each helper builds one block's object, with its
 * fields in model order and the bytes it keeps in hex. clipJson then puts these objects under the
 * header fields. Strings go through textJson, byte arrays through hexBytes, and coded bytes
 * through codedJson with a name from the code tables. When options.epMap is set, cpiJson also
 * decodes each stream's coarse and fine entry points from the CPI's rest bytes: every offset taken
 * from the file is checked first, and an "error" key is written instead of reading past those
 * bytes.
 */
#include "clip/clip_json.h"

#include "core/code_tables.h"
#include "core/json_model.h"

namespace navelo {

namespace {

// Reads `size` bytes starting at `at` as an unsigned big-endian number, first byte highest; for
// example, bytes 01 02 with size 2 give 258. It checks no bounds, so each caller tests at + size
// against b.size() before calling.
std::uint32_t bigEndian(const std::vector<std::uint8_t>& b, std::size_t at, int size) {
    std::uint32_t v = 0;
    for (int i = 0; i < size; ++i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

// The coarse and fine entries of one stream PID. `rest` starts right after
// the entry table of EP_map(), which sits `restAt` bytes into EP_map(); the
// counts and addresses come from the file, so every read is checked first.
JsonModel epMapJson(const TEP_map_entries& e, const std::vector<std::uint8_t>& rest, std::size_t restAt) {
    JsonModel j = JsonModel::object();
    const std::uint64_t start = e.EP_map_for_one_stream_PID_start_address;
    // The coarse count has 18 bits: the two low bits of w2_other_bits sit above the 16-bit field.
    // For example, w2_other_bits & 3 = 1 with number_of_EP_coarse_entries = 5 gives 16384 + 5 =
    // 16389.
    const std::uint32_t coarseCount = (static_cast<std::uint32_t>(e.w2_other_bits & 3u) << 14) | e.number_of_EP_coarse_entries;
    // start counts from the beginning of EP_map() and rest begins restAt bytes in, so the block
    // must start inside rest and leave room for its 4-byte fine table address. The subtraction
    // only runs once start >= restAt holds; otherwise the object carries nothing but "error".
    if (start < restAt || start - restAt + 4 > rest.size()) {
        j["error"] = "EP_map_for_one_stream_PID_start_address lies outside the CPI";
        return j;
    }
    const std::size_t base = static_cast<std::size_t>(start - restAt);
    const std::uint32_t fineStart = bigEndian(rest, base, 4);
    j["EP_fine_table_start_address"] = fineStart;
    JsonModel coarse = JsonModel::array();
    // Coarse entries are 8 bytes each and follow the 4-byte fine table address. A rest too short
    // stops the loop with an error but keeps the entries already read.
    for (std::uint32_t i = 0; i < coarseCount; ++i) {
        const std::size_t at = base + 4 + 8 * std::size_t{i};
        if (at + 8 > rest.size()) {
            j["error"] = "EP_coarse entries run past the CPI";
            break;
        }
        const std::uint32_t w = bigEndian(rest, at, 4);
        // First word: ref_to_EP_fine_id is bits 31-14 and PTS_EP_coarse is bits 13-0; the second
        // word is SPN_EP_coarse.
        coarse.push_back({{"ref_to_EP_fine_id", w >> 14}, {"PTS_EP_coarse", w & 0x3FFF}, {"SPN_EP_coarse", bigEndian(rest, at + 4, 4)}});
    }
    JsonModel fine = JsonModel::array();
    for (std::uint32_t i = 0; i < e.number_of_EP_fine_entries; ++i) {
        // The fine table starts fineStart bytes after the block start, with 4-byte entries. The
        // sum is taken in 64 bits so that a large fineStart from the file cannot wrap around
        // before the size check.
        const std::uint64_t at = base + std::uint64_t{fineStart} + 4 * std::uint64_t{i};
        if (at + 4 > rest.size()) {
            j["error"] = "EP_fine entries run past the CPI";
            break;
        }
        const std::uint32_t w = bigEndian(rest, static_cast<std::size_t>(at), 4);
        // Bit 31 is the angle change flag, bits 30-28 I_end_position_offset, bits 27-17
        // PTS_EP_fine and bits 16-0 SPN_EP_fine. For example, 0x80020001 gives 1, 0, 1 and 1.
        fine.push_back({{"is_angle_change_point", w >> 31},
                        {"I_end_position_offset", (w >> 28) & 7},
                        {"PTS_EP_fine", (w >> 17) & 0x7FF},
                        {"SPN_EP_fine", w & 0x1FFFF}});
    }
    // Both arrays are set even after an error, holding the entries decoded before it.
    j["EP_coarse_entries"] = std::move(coarse);
    j["EP_fine_entries"] = std::move(fine);
    return j;
}

JsonModel clipInfoJson(const TClipInfo& c) {
    JsonModel deltas = JsonModel::array();
    for (const auto& d : c.ATC_delta_entries) {
        deltas.push_back({{"ATC_delta", d.ATC_delta},
                          {"following_Clip_Information_file_name", textJson(d.following_Clip_Information_file_name)},
                          {"Clip_codec_identifier", textJson(d.Clip_codec_identifier)},
                          {"reserved", d.reserved}});
    }
    JsonModel fonts = JsonModel::array();
    for (const auto& f : c.font_files) fonts.push_back({{"font_file_name", textJson(f.font_file_name)}, {"reserved", f.reserved}});
    // Each count stands beside its list as read, so a count that disagrees with its list shows up
    // in the JSON. rest is the uninterpreted tail of the block, up to SequenceInfo().
    return {{"length", c.length},
            {"reserved1", c.reserved1},
            {"Clip_stream_type", c.Clip_stream_type},
            {"application_type", codedJson(c.application_type, applicationTypeName(c.application_type))},
            {"is_ATC_delta", c.is_ATC_delta},
            {"ATC_delta_word_reserved", c.ATC_delta_word_reserved},
            {"TS_recording_rate", c.TS_recording_rate},
            {"number_of_source_packets", c.number_of_source_packets},
            {"reserved2", hexBytes(c.reserved2)},
            {"TS_type_info_length", c.TS_type_info_length},
            {"validity_flags", c.validity_flags},
            {"format_identifier", textJson(c.format_identifier)},
            {"network_information", hexBytes(c.network_information)},
            {"stream_format_name", hexBytes(c.stream_format_name)},
            {"ATC_delta_reserved", c.ATC_delta_reserved},
            {"number_of_ATC_delta_entries", c.number_of_ATC_delta_entries},
            {"ATC_delta_entries", std::move(deltas)},
            {"font_files_reserved", c.font_files_reserved},
            {"number_of_font_files", c.number_of_font_files},
            {"font_files", std::move(fonts)},
            {"rest", hexBytes(c.rest)}};
}

JsonModel sequenceInfoJson(const TSequenceInfo& s) {
    JsonModel atcs = JsonModel::array();
    for (const auto& a : s.ATC_sequences) {
        JsonModel stcs = JsonModel::array();
        for (const auto& t : a.STC_sequences) {
            stcs.push_back({{"PCR_PID", t.PCR_PID},
                            {"SPN_STC_start", t.SPN_STC_start},
                            {"presentation_start_time", t.presentation_start_time},
                            {"presentation_end_time", t.presentation_end_time}});
        }
        atcs.push_back({{"SPN_ATC_start", a.SPN_ATC_start},
                        {"number_of_STC_sequences", a.number_of_STC_sequences},
                        {"offset_STC_id", a.offset_STC_id},
                        {"STC_sequences", std::move(stcs)}});
    }
    return {{"length", s.length},
            {"reserved", s.reserved},
            {"number_of_ATC_sequences", s.number_of_ATC_sequences},
            {"ATC_sequences", std::move(atcs)},
            {"rest", hexBytes(s.rest)}};
}

JsonModel programInfoJson(const TProgramInfo& p) {
    JsonModel sequences = JsonModel::array();
    for (const auto& ps : p.program_sequences) {
        JsonModel streams = JsonModel::array();
        for (const auto& s : ps.streams) {
            JsonModel j = {{"stream_PID", s.stream_PID},
                                {"coding_info_length", s.coding_info_length},
                                {"stream_coding_type", codedJson(s.stream_coding_type, codingTypeName(s.stream_coding_type))},
                                {"coding_info", hexBytes(s.coding_info)}};
            // A coding type with no known attribute layout gets no "details" key at all, rather
            // than an empty string.
            if (s.hasDetails) j["details"] = textJson(s.details);
            streams.push_back(std::move(j));
        }
        sequences.push_back({{"SPN_program_sequence_start", ps.SPN_program_sequence_start},
                             {"program_map_PID", ps.program_map_PID},
                             {"number_of_streams_in_ps", ps.number_of_streams_in_ps},
                             {"reserved", ps.reserved},
                             {"streams", std::move(streams)}});
    }
    return {{"length", p.length},
            {"reserved", p.reserved},
            {"number_of_program_sequences", p.number_of_program_sequences},
            {"program_sequences", std::move(sequences)},
            {"rest", hexBytes(p.rest)}};
}

JsonModel cpiJson(const TCPI& c, bool epMap) {
    // EP_map() starts after the length and CPI_type words; its entry table after two more bytes.
    const std::size_t restAt = 2 + 12 * c.EP_map_entries.size();
    JsonModel entries = JsonModel::array();
    for (const auto& e : c.EP_map_entries) {
        JsonModel j = {{"stream_PID", e.stream_PID},
                            {"EP_stream_type", e.EP_stream_type},
                            {"number_of_EP_coarse_entries", e.number_of_EP_coarse_entries},
                            {"number_of_EP_fine_entries", e.number_of_EP_fine_entries},
                            {"EP_map_for_one_stream_PID_start_address", e.EP_map_for_one_stream_PID_start_address},
                            {"w2_other_bits", e.w2_other_bits}};
        if (epMap) j["EP_map"] = epMapJson(e, c.rest, restAt);
        entries.push_back(std::move(j));
    }
    JsonModel j = {{"length", c.length},
                        {"CPI_type", c.CPI_type},
                        {"reserved", c.reserved},
                        {"number_of_stream_PID_entries", c.number_of_stream_PID_entries},
                        {"EP_map_entries", std::move(entries)}};
    // The entry points are only decoded on request; the bytes always stand here.
    j["rest_length"] = c.rest.size();
    // The hex dump of rest is also only written when epMap is set; without it, only rest_length
    // describes those bytes.
    if (epMap) j["rest"] = hexBytes(c.rest);
    return j;
}

}  // namespace

JsonModel clipJson(const TCLPI& m, ClipJsonOptions options) {
    // options.epMap only changes the CPI object. ClipMark's length and data, held as two flat
    // model fields, become one nested object here.
    return {{"navelo_schema", jsonSchemaTag("clip")},
            {"type_indicator", textJson(m.type_indicator)},
            {"version_number", textJson(m.version_number)},
            {"SequenceInfo_start_address", m.SequenceInfo_start_address},
            {"ProgramInfo_start_address", m.ProgramInfo_start_address},
            {"CPI_start_address", m.CPI_start_address},
            {"ClipMark_start_address", m.ClipMark_start_address},
            {"ExtensionData_start_address", m.ExtensionData_start_address},
            {"reserved", hexBytes(m.reserved)},
            {"ClipInfo", clipInfoJson(m.ClipInfo)},
            {"SequenceInfo", sequenceInfoJson(m.SequenceInfo)},
            {"ProgramInfo", programInfoJson(m.ProgramInfo)},
            {"CPI", cpiJson(m.CPI, options.epMap)},
            {"ClipMark", {{"length", m.ClipMark_length}, {"data", hexBytes(m.ClipMark_data)}}},
            {"padding", hexBytes(m.padding)},
            {"ExtensionData", extensionDataJson(m.extension)},
            {"trailing", hexBytes(m.trailing)}};
}

}  // namespace navelo
