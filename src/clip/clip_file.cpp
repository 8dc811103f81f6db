#include "clip/clip_file.h"

#include <fmt/format.h>

#include "core/code_tables.h"
#include "core/field_reader.h"
#include "core/text.h"

namespace navelo {
namespace {

void readISRC(FieldReader& in) {
    // Four texts of 2, 3, 2 and 5 characters: read past, never shown.
    in.skip(12);
}

class ClipReader {
public:
    explicit ClipReader(FieldReader& in) : in_(in) {}

    void header(TCLPI& m) {
        m.SequenceInfo_start_address = in_.readlword();
        m.ProgramInfo_start_address = in_.readlword();
        m.CPI_start_address = in_.readlword();
        m.ClipMark_start_address = in_.readlword();
        m.ExtensionData_start_address = in_.readlword();
        in_.skip(12);
    }

    void clipInfo(TClipInfo& c) {
        c.length = in_.readlword();
        in_.readword();
        c.Clip_stream_type = in_.readbyte();
        c.application_type = in_.readbyte();
        c.is_ATC_delta = in_.readlword() & 1u;
        c.TS_recording_rate = in_.readlword();
        c.number_of_source_packets = in_.readlword();
        in_.skip(128);
        c.TS_type_info_length = in_.readword();
        c.validity_flags = in_.readbyte();
        c.format_identifier = in_.readstring(4);
        in_.skip(9 + 16);
        if (!ok("ClipInfo")) return;
        if (c.is_ATC_delta == 1) {
            in_.readbyte();
            c.number_of_ATC_delta_entries = in_.readbyte();
            for (int i = 0; i < c.number_of_ATC_delta_entries; ++i) {
                TATC_delta_entries e;
                e.ATC_delta = in_.readlword();
                e.following_Clip_Information_file_name = in_.readstring(5);
                e.Clip_codec_identifier = in_.readstring(4);
                in_.readbyte();
                if (!ok(fmt::format("ClipInfo/ATC_delta[{}]", i))) return;
                c.ATC_delta_entries.push_back(std::move(e));
            }
        }
        if (c.application_type == kTextSubtitleApplication) {
            in_.readbyte();
            c.number_of_font_files = in_.readbyte();
            for (int i = 0; i < c.number_of_font_files; ++i) {
                TFont_files f;
                f.font_file_name = in_.readstring(5);
                in_.readbyte();
                if (!ok(fmt::format("ClipInfo/font_file[{}]", i))) return;
                c.font_files.push_back(std::move(f));
            }
        }
    }

    void sequenceInfo(std::uint32_t start, TSequenceInfo& s) {
        in_.seek(start);
        s.length = in_.readlword();
        in_.readbyte();
        s.number_of_ATC_sequences = in_.readbyte();
        if (!ok("SequenceInfo")) return;
        for (int a = 0; a < s.number_of_ATC_sequences; ++a) {
            TATC_sequences atc;
            atc.SPN_ATC_start = in_.readlword();
            atc.number_of_STC_sequences = in_.readbyte();
            atc.offset_STC_id = in_.readbyte();
            if (!ok(fmt::format("SequenceInfo/ATC_sequence[{}]", a))) return;
            for (int t = 0; t < atc.number_of_STC_sequences; ++t) {
                TSTC_sequences stc;
                stc.PCR_PID = in_.readword();
                stc.SPN_STC_start = in_.readlword();
                stc.presentation_start_time = in_.readlword();
                stc.presentation_end_time = in_.readlword();
                if (!ok(fmt::format("SequenceInfo/ATC_sequence[{}]/STC_sequence[{}]", a, t))) break;
                atc.STC_sequences.push_back(stc);
            }
            s.ATC_sequences.push_back(std::move(atc));
            if (failed_) return;
        }
    }

    void programInfo(std::uint32_t start, TProgramInfo& p) {
        in_.seek(start);
        p.length = in_.readlword();
        p.number_of_program_sequences = static_cast<std::uint8_t>(in_.readword() & 0xFF);
        if (!ok("ProgramInfo")) return;
        for (int q = 0; q < p.number_of_program_sequences; ++q) {
            TProgram_sequences ps;
            ps.SPN_program_sequence_start = in_.readlword();
            ps.program_map_PID = in_.readword();
            ps.number_of_streams_in_ps = in_.readbyte();
            in_.readbyte();
            if (!ok(fmt::format("ProgramInfo/program_sequence[{}]", q))) return;
            for (int i = 0; i < ps.number_of_streams_in_ps; ++i) {
                TStreams_in_ps st;
                st.stream_PID = in_.readword();
                st.coding_info_length = in_.readbyte();
                const std::uint64_t attributesStart = in_.position();
                st.stream_coding_type = in_.readbyte();
                if (auto details = streamDetails(st.stream_coding_type, in_)) {
                    st.details = std::move(*details);
                    st.hasDetails = true;
                }
                // The length byte counts the coding information after itself;
                // following it keeps the next stream in step whatever the type.
                in_.seek(attributesStart + st.coding_info_length);
                if (!ok(fmt::format("ProgramInfo/program_sequence[{}]/stream[{}]", q, i))) break;
                ps.streams.push_back(std::move(st));
            }
            p.program_sequences.push_back(std::move(ps));
            if (failed_) return;
        }
    }

    void cpi(std::uint32_t start, TCPI& c) {
        in_.seek(start);
        c.length = in_.readlword();
        if (c.length == 0 || !ok("CPI")) return;
        c.CPI_type = in_.readword();
        in_.readbyte();
        c.number_of_stream_PID_entries = in_.readbyte();
        for (int i = 0; i < c.number_of_stream_PID_entries; ++i) {
            TEP_map_entries e;
            e.stream_PID = in_.readword();
            const std::uint16_t w2 = in_.readword();
            const std::uint16_t w3 = in_.readword();
            const std::uint16_t w4 = in_.readword();
            e.EP_stream_type = static_cast<std::uint8_t>((w2 >> 2) & 0x0F);
            e.number_of_EP_coarse_entries = static_cast<std::uint16_t>(w3 >> 2);
            e.number_of_EP_fine_entries = (static_cast<std::uint32_t>(w3 & 3u) << 16) + w4;
            e.EP_map_for_one_stream_PID_start_address = in_.readlword();
            if (!ok(fmt::format("CPI/EP_map[{}]", i))) return;
            c.EP_map_entries.push_back(e);
        }
    }

    void clipMark(std::uint32_t start, TCLPI& m) {
        in_.seek(start);
        m.ClipMark_length = in_.readlword();
        ok("ClipMark");
    }

    void extension(TCLPI& m) {
        if (m.ExtensionData_start_address == 0) return;
        in_.seek(m.ExtensionData_start_address);
        m.extension = ReadExtensionData(in_);
        ok("ExtensionData");
    }

    std::optional<Error> truncated() const { return truncated_; }

private:
    // False once the file has ended: what follows is not there and is not made up.
    bool ok(const std::string& path) {
        if (in_.overrun() && !truncated_) {
            truncated_ = Error{in_.name(), in_.size(), path,
                               fmt::format("{} ends before {}", in_.name(), path)};
        }
        failed_ = in_.overrun();
        return !failed_;
    }

    FieldReader& in_;
    std::optional<Error> truncated_;
    bool failed_ = false;
};

}  // namespace

std::optional<std::string> streamDetails(std::uint8_t codingType, FieldReader& in) {
    switch (codingTypeClass(codingType)) {
    case CodingClass::Video: {
        const std::uint8_t formatRate = in.readbyte();
        const std::uint8_t aspect = in.readbyte();
        in.skip(2);
        readISRC(in);
        in.skip(4);
        return fmt::format("{}, {}, {}", videoFormatName(formatRate >> 4), frameRateName(formatRate & 0x0F),
                           (aspect >> 4) == 2 ? "4:3" : "16:9");
    }
    case CodingClass::Audio: {
        const std::uint8_t presentationFrequency = in.readbyte();
        const std::string language = in.readstring(3);
        readISRC(in);
        in.skip(4);
        return fmt::format("{}, {}, {}", audioPresentationName(presentationFrequency >> 4),
                           samplingFrequencyName(presentationFrequency & 0x0F), language);
    }
    case CodingClass::Graphics: {
        std::string language = in.readstring(3);
        in.skip(1);
        readISRC(in);
        in.skip(4);
        return language;
    }
    case CodingClass::TextSubtitle: {
        const std::uint8_t characterCode = in.readbyte();
        const std::string language = in.readstring(3);
        readISRC(in);
        in.skip(4);
        return fmt::format("{}, {}", characterCode, language);
    }
    case CodingClass::None:
        break;
    }
    return std::nullopt;
}

Expected<ClipRead> readClip(FieldReader& in) {
    ClipRead result;
    TCLPI& m = result.model;
    m.type_indicator = in.readstring(4);
    m.version_number = in.readstring(4);
    if (in.overrun() || m.type_indicator != "HDMV" || !isKnownVersion(m.version_number)) {
        return Error{in.name(), 0, "header", "Invalid format: " + in.name()};
    }
    ClipReader r(in);
    r.header(m);
    r.clipInfo(m.ClipInfo);
    r.sequenceInfo(m.SequenceInfo_start_address, m.SequenceInfo);
    r.programInfo(m.ProgramInfo_start_address, m.ProgramInfo);
    r.cpi(m.CPI_start_address, m.CPI);
    r.clipMark(m.ClipMark_start_address, m);
    r.extension(m);
    result.truncated = r.truncated();
    return result;
}

void replaceExtensionData(TCLPI& model, const TExtensionData& block) {
    model.extension = block;
    model.ExtensionData_start_address = block.length != 0 ? model.ClipMark_start_address + model.ClipMark_length + 4 : 0;
}

}  // namespace navelo
