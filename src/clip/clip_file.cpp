/*
 * Reads and writes clip information files, and decodes stream attributes for display. readClip
 * checks the "HDMV" type and the version. ClipReader then reads the header's start addresses and
 * each block in file order, seeking to each stored address. The bytes between the last field read
 * and the next block's address are kept as that block's rest, so unread data survives a rewrite.
 * While reading, ClipReader records a byte span for each structure, the first point where the file
 * ended, and the first layout that cannot be rebuilt. writeClip first checks that every stored
 * count matches what the model holds. It then lays the blocks back to back and fills in the
 * 40-byte header last, with the offsets where the blocks actually landed.
 */
#include "clip/clip_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

#include "core/code_tables.h"
#include "core/extension_data_spans.h"
#include "core/field_reader.h"
#include "core/record_buffer.h"
#include "core/text.h"

namespace navelo {
namespace {

// The field is 12 bytes in all: 2 + 3 + 2 + 5.
void readISRC(FieldReader& in) {
    // Four texts of 2, 3, 2 and 5 characters: read past, never shown.
    in.skip(12);
}

// Reads one clip file through a FieldReader it does not own, so the reader must outlive it. Once
// the file ends, each step returns early through failed_. The first truncation, the first
// irregularity and all field spans accumulate for readClip to collect after the last block.
class ClipReader {
public:
    explicit ClipReader(FieldReader& in) : in_(in) {}

    // Reading continues from the type and version just read. Five 32-bit addresses take bytes 8 to
    // 28, and the reserved bytes follow up to byte 40, where the writer places them.
    void header(TCLPI& m) {
        m.SequenceInfo_start_address = in_.readlword();
        m.ProgramInfo_start_address = in_.readlword();
        m.CPI_start_address = in_.readlword();
        m.ClipMark_start_address = in_.readlword();
        m.ExtensionData_start_address = in_.readlword();
        for (auto& b : m.reserved) b = in_.readbyte();
    }

    // No seek is done, so ClipInfo is read from wherever the header left off. The fixed part is
    // 180 bytes, laid out as writeClipInfo writes it.
    void clipInfo(TClipInfo& c) {
        const std::uint64_t at = in_.position();
        c.length = in_.readlword();
        block("ClipInfo", at, c.length);
        c.reserved1 = in_.readword();
        c.Clip_stream_type = in_.readbyte();
        c.application_type = in_.readbyte();
        // Only bit 0 is the ATC delta flag. The other bits are kept as read so they write back
        // unchanged. For example, 0x80000001 gives is_ATC_delta 1 and a reserved part of
        // 0x80000000.
        const std::uint32_t flags = in_.readlword();
        c.is_ATC_delta = flags & 1u;
        c.ATC_delta_word_reserved = flags & ~1u;
        c.TS_recording_rate = in_.readlword();
        c.number_of_source_packets = in_.readlword();
        for (auto& b : c.reserved2) b = in_.readbyte();
        c.TS_type_info_length = in_.readword();
        c.validity_flags = in_.readbyte();
        c.format_identifier = in_.readstring(4);
        for (auto& b : c.network_information) b = in_.readbyte();
        for (auto& b : c.stream_format_name) b = in_.readbyte();
        // If the fixed part already ran past the end of the file, the optional lists are not
        // attempted.
        if (!ok("ClipInfo")) return;
        // Each ATC delta entry is 14 bytes: 4 + 5 + 4 + 1.
        if (c.is_ATC_delta == 1) {
            c.ATC_delta_reserved = in_.readbyte();
            c.number_of_ATC_delta_entries = in_.readbyte();
            for (int i = 0; i < c.number_of_ATC_delta_entries; ++i) {
                const std::uint64_t entryAt = in_.position();
                TATC_delta_entries e;
                e.ATC_delta = in_.readlword();
                e.following_Clip_Information_file_name = in_.readstring(5);
                e.Clip_codec_identifier = in_.readstring(4);
                e.reserved = in_.readbyte();
                // An entry cut off by the end of the file is dropped and gets no span. The count
                // mismatch then stops checkWritable.
                if (!ok(fmt::format("ClipInfo/ATC_delta[{}]", i))) return;
                spans_.add(fmt::format("ClipInfo/ATC_delta[{}]", i), entryAt, in_.position());
                c.ATC_delta_entries.push_back(std::move(e));
            }
        }
        // Font files are read only for the text subtitle application, 6 bytes each. No spans are
        // recorded for them.
        if (c.application_type == kTextSubtitleApplication) {
            c.font_files_reserved = in_.readbyte();
            c.number_of_font_files = in_.readbyte();
            for (int i = 0; i < c.number_of_font_files; ++i) {
                TFont_files f;
                f.font_file_name = in_.readstring(5);
                f.reserved = in_.readbyte();
                if (!ok(fmt::format("ClipInfo/font_file[{}]", i))) return;
                c.font_files.push_back(std::move(f));
            }
        }
    }

    // Seeking to the stored address means any gap before it was already consumed by restUpTo.
    void sequenceInfo(std::uint32_t start, TSequenceInfo& s) {
        in_.seek(start);
        s.length = in_.readlword();
        block("SequenceInfo", start, s.length);
        s.reserved = in_.readbyte();
        s.number_of_ATC_sequences = in_.readbyte();
        if (!ok("SequenceInfo")) return;
        for (int a = 0; a < s.number_of_ATC_sequences; ++a) {
            const std::uint64_t atcAt = in_.position();
            TATC_sequences atc;
            atc.SPN_ATC_start = in_.readlword();
            atc.number_of_STC_sequences = in_.readbyte();
            atc.offset_STC_id = in_.readbyte();
            if (!ok(fmt::format("SequenceInfo/ATC_sequence[{}]", a))) return;
            for (int t = 0; t < atc.number_of_STC_sequences; ++t) {
                const std::uint64_t stcAt = in_.position();
                TSTC_sequences stc;
                stc.PCR_PID = in_.readword();
                stc.SPN_STC_start = in_.readlword();
                stc.presentation_start_time = in_.readlword();
                stc.presentation_end_time = in_.readlword();
                // A cut STC sequence is dropped and the loop stops. The ATC sequence below still
                // keeps the STC sequences read before it.
                if (!ok(fmt::format("SequenceInfo/ATC_sequence[{}]/STC_sequence[{}]", a, t))) break;
                atc.STC_sequences.push_back(stc);
                spans_.add(fmt::format("SequenceInfo/ATC_sequence[{}]/STC_sequence[{}]", a, t), stcAt, in_.position());
            }
            // The ATC sequence is kept even when it is partial. Its span is added only when its
            // STC loop finished in full.
            s.ATC_sequences.push_back(std::move(atc));
            if (failed_) return;
            spans_.add(fmt::format("SequenceInfo/ATC_sequence[{}]", a), atcAt, in_.position());
        }
    }

    // Follows the same pattern as sequenceInfo. Program sequences hold streams, and a partial
    // sequence is kept without its span.
    void programInfo(std::uint32_t start, TProgramInfo& p) {
        in_.seek(start);
        p.length = in_.readlword();
        block("ProgramInfo", start, p.length);
        p.reserved = in_.readbyte();
        p.number_of_program_sequences = in_.readbyte();
        if (!ok("ProgramInfo")) return;
        for (int q = 0; q < p.number_of_program_sequences; ++q) {
            const std::uint64_t sequenceAt = in_.position();
            TProgram_sequences ps;
            ps.SPN_program_sequence_start = in_.readlword();
            ps.program_map_PID = in_.readword();
            ps.number_of_streams_in_ps = in_.readbyte();
            ps.reserved = in_.readbyte();
            if (!ok(fmt::format("ProgramInfo/program_sequence[{}]", q))) return;
            for (int i = 0; i < ps.number_of_streams_in_ps; ++i) {
                const std::uint64_t streamAt = in_.position();
                TStreams_in_ps st;
                st.stream_PID = in_.readword();
                st.coding_info_length = in_.readbyte();
                // attributesStart is the offset of the coding-type byte, the first byte that
                // coding_info_length counts.
                const std::uint64_t attributesStart = in_.position();
                st.stream_coding_type = in_.readbyte();
                // streamDetails reads ahead only to build display text. The seeks below set the
                // real position, whatever it consumed.
                if (auto details = streamDetails(st.stream_coding_type, in_)) {
                    st.details = std::move(*details);
                    st.hasDetails = true;
                }
                if (st.coding_info_length == 0) {
                    // The type byte is then the next stream's first byte.
                    irregular(fmt::format("ProgramInfo/program_sequence[{}]/stream[{}]", q, i),
                              "its coding_info_length is 0");
                } else {
                    // coding_info holds the bytes after the type byte. For example, a length of 5
                    // keeps 4 bytes from attributesStart + 1, and the next stream starts at
                    // attributesStart + 5.
                    in_.seek(attributesStart + 1);
                    st.coding_info = in_.readBytes(st.coding_info_length - 1u);
                }
                // The length byte counts the coding information after itself;
                // following it keeps the next stream in step whatever the type.
                in_.seek(attributesStart + st.coding_info_length);
                // A stream cut by the end of the file is dropped, and the sequence is still pushed
                // below with the streams before it.
                if (!ok(fmt::format("ProgramInfo/program_sequence[{}]/stream[{}]", q, i))) break;
                ps.streams.push_back(std::move(st));
                spans_.add(fmt::format("ProgramInfo/program_sequence[{}]/stream[{}]", q, i), streamAt, in_.position());
            }
            p.program_sequences.push_back(std::move(ps));
            if (failed_) return;
            spans_.add(fmt::format("ProgramInfo/program_sequence[{}]", q), sequenceAt, in_.position());
        }
    }

    void cpi(std::uint32_t start, TCPI& c) {
        in_.seek(start);
        c.length = in_.readlword();
        // A zero length means no CPI body: only the length is kept, and no span is recorded. The
        // writer mirrors this by writing just the length.
        if (c.length == 0 || !ok("CPI")) return;
        block("CPI", start, c.length);
        c.CPI_type = in_.readword();
        c.reserved = in_.readbyte();
        c.number_of_stream_PID_entries = in_.readbyte();
        for (int i = 0; i < c.number_of_stream_PID_entries; ++i) {
            const std::uint64_t entryAt = in_.position();
            TEP_map_entries e;
            e.stream_PID = in_.readword();
            const std::uint16_t w2 = in_.readword();
            const std::uint16_t w3 = in_.readword();
            const std::uint16_t w4 = in_.readword();
            // EP_stream_type is bits 2–5 of w2. The other bits are kept so writeCPI can restore
            // them.
            e.EP_stream_type = static_cast<std::uint8_t>((w2 >> 2) & 0x0F);
            e.w2_other_bits = static_cast<std::uint16_t>(w2 & ~0x003Cu);
            // w3 holds the coarse count in its top 14 bits. Its low 2 bits are bits 16–17 of the
            // fine count, which w4 completes. For example, w3 0x0005 and w4 0x0010 give coarse 1
            // and fine 65552.
            e.number_of_EP_coarse_entries = static_cast<std::uint16_t>(w3 >> 2);
            e.number_of_EP_fine_entries = (static_cast<std::uint32_t>(w3 & 3u) << 16) + w4;
            e.EP_map_for_one_stream_PID_start_address = in_.readlword();
            if (!ok(fmt::format("CPI/EP_map[{}]", i))) return;
            spans_.add(fmt::format("CPI/EP_map[{}]", i), entryAt, in_.position());
            c.EP_map_entries.push_back(e);
        }
    }

    void clipMark(std::uint32_t start, TCLPI& m) {
        in_.seek(start);
        m.ClipMark_length = in_.readlword();
        if (!ok("ClipMark")) return;
        block("ClipMark", start, m.ClipMark_length);
        // The ClipMark body is kept raw. readBytes may return fewer bytes than the length asks
        // for, and the size check below catches that.
        m.ClipMark_data = in_.readBytes(m.ClipMark_length);
        if (m.ClipMark_data.size() < m.ClipMark_length) irregular("ClipMark", "its length runs beyond the end of the file");
    }

    void extension(TCLPI& m) {
        if (failed_) return;
        // Without ExtensionData, everything after ClipMark is kept as padding and written back
        // after it.
        if (m.ExtensionData_start_address == 0) {
            m.padding = in_.readRest();
            return;
        }
        // The bytes between the end of ClipMark and the stored address become padding. An address
        // inside ClipMark keeps no padding and marks the file as unwritable.
        if (m.ExtensionData_start_address >= in_.position()) {
            m.padding = in_.readBytes(m.ExtensionData_start_address - in_.position());
        } else {
            irregular("ExtensionData", "it starts inside ClipMark()");
        }
        in_.seek(m.ExtensionData_start_address);
        m.extension = ReadExtensionData(in_);
        // If the block at the stored address reads as empty, the rest of the file is kept as
        // trailing bytes, so it is still written back.
        if (m.extension.empty()) m.trailing = in_.readRest();
        // Spans are added only when the extension block was read without running off the end.
        if (ok("ExtensionData")) addExtensionDataSpans(spans_, m.ExtensionData_start_address, m.extension, in_.size());
    }

    // The bytes from where the fields read end up to the next block: the rest
    // of a block and its padding. A next block that starts earlier overlaps.
    std::vector<std::uint8_t> restUpTo(std::uint32_t next, const char* block) {
        // After a failure nothing more is read, so the rest stays empty.
        if (failed_) return {};
        if (next < in_.position()) {
            irregular(block, "it starts inside the block before it");
            return {};
        }
        // For example, a next block at 0x100 with the reader at 0xF0 keeps 16 bytes.
        return in_.readBytes(next - in_.position());
    }

    std::optional<Error> truncated() const { return truncated_; }
    FieldSpans spans() const { return spans_; }
    std::optional<Error> unwritable() const { return unwritable_; }

private:
    // A block from its length field to the end of what its length counts.
    void block(std::string path, std::uint64_t start, std::uint32_t length) {
        // The length field counts the bytes after itself, so a length of 0x20 at offset 40 spans
        // 40 to 76.
        spans_.add(std::move(path), start, start + 4 + std::uint64_t{length});
    }

    // False once the file has ended: what follows is not there and is not made up.
    bool ok(const std::string& path) {
        // Only the first truncation is kept, named by the structure being read and placed at the
        // file's size.
        if (in_.overrun() && !truncated_) {
            truncated_ = Error{in_.name(), in_.size(), path,
                               fmt::format("{} ends before {}", in_.name(), path)};
        }
        // failed_ follows the reader's overrun state on every call, and later steps test it to
        // skip their work.
        failed_ = in_.overrun();
        return !failed_;
    }

    void irregular(const std::string& path, const std::string& why) {
        // Only the first irregularity is kept, at the reader's current offset.
        if (unwritable_) return;
        unwritable_ = Error{in_.name(), in_.position(), path,
                            fmt::format("{} cannot be written back: {} {}", in_.name(), path, why)};
    }

    FieldReader& in_;
    std::optional<Error> truncated_;
    std::optional<Error> unwritable_;
    bool failed_ = false;
    FieldSpans spans_;
};


// ---- Writer ----

std::optional<Error> notWritten(std::string path, std::string reason) {
    // The error carries no file name and offset 0, because it describes the model, not a read
    // position.
    return Error{{}, 0, std::move(path), "Clip information not written: " + std::move(reason)};
}

// Returns nullopt when the stored count equals the number of items held. Otherwise it names both
// numbers, for example "number_of_ATC_sequences 3 does not match the 2 ATC sequences held".
std::optional<Error> countMismatch(const std::string& path, std::string_view field, std::uint64_t count, std::size_t held,
                                   std::string_view what) {
    if (count == held) return std::nullopt;
    return notWritten(path, fmt::format("{} {} does not match the {} {} held", field, count, held, what));
}

// The writer writes each count field as stored and each list as held, so any mismatch would
// produce a file that contradicts itself. The conditions here mirror the reader's: ATC deltas only
// when the flag is set, font files only for text subtitles, CPI only when its length is nonzero,
// and extension entries only when the block exists. The first mismatch found is returned.
std::optional<Error> checkWritable(const TCLPI& m) {
    const TClipInfo& c = m.ClipInfo;
    if (c.is_ATC_delta == 1) {
        if (auto e = countMismatch("ClipInfo", "number_of_ATC_delta_entries", c.number_of_ATC_delta_entries,
                                   c.ATC_delta_entries.size(), "entries")) {
            return e;
        }
    }
    if (c.application_type == kTextSubtitleApplication) {
        if (auto e = countMismatch("ClipInfo", "number_of_font_files", c.number_of_font_files, c.font_files.size(), "font files")) {
            return e;
        }
    }
    const TSequenceInfo& s = m.SequenceInfo;
    if (auto e = countMismatch("SequenceInfo", "number_of_ATC_sequences", s.number_of_ATC_sequences, s.ATC_sequences.size(),
                               "ATC sequences")) {
        return e;
    }
    for (std::size_t a = 0; a < s.ATC_sequences.size(); ++a) {
        const auto& atc = s.ATC_sequences[a];
        if (auto e = countMismatch(fmt::format("SequenceInfo/ATC_sequence[{}]", a), "number_of_STC_sequences",
                                   atc.number_of_STC_sequences, atc.STC_sequences.size(), "STC sequences")) {
            return e;
        }
    }
    const TProgramInfo& p = m.ProgramInfo;
    if (auto e = countMismatch("ProgramInfo", "number_of_program_sequences", p.number_of_program_sequences,
                               p.program_sequences.size(), "program sequences")) {
        return e;
    }
    for (std::size_t q = 0; q < p.program_sequences.size(); ++q) {
        const auto& ps = p.program_sequences[q];
        const std::string at = fmt::format("ProgramInfo/program_sequence[{}]", q);
        if (auto e = countMismatch(at, "number_of_streams_in_ps", ps.number_of_streams_in_ps, ps.streams.size(), "streams")) {
            return e;
        }
        for (std::size_t i = 0; i < ps.streams.size(); ++i) {
            const auto& st = ps.streams[i];
            // The length counts the type byte plus the coding information, so a length of 5 needs
            // exactly 4 bytes held. A length of 0 is never writable.
            if (st.coding_info_length == 0 || st.coding_info.size() + 1 != st.coding_info_length) {
                return notWritten(fmt::format("{}/stream[{}]", at, i),
                                  fmt::format("coding_info_length {} does not match the {} bytes of coding information held",
                                              st.coding_info_length, st.coding_info.size() + 1));
            }
        }
    }
    if (m.CPI.length != 0) {
        if (auto e = countMismatch("CPI", "number_of_stream_PID_entries", m.CPI.number_of_stream_PID_entries,
                                   m.CPI.EP_map_entries.size(), "entries")) {
            return e;
        }
    }
    // A ClipMark cut short by the end of the file fails here, because it holds fewer bytes than
    // its length field.
    if (auto e = countMismatch("ClipMark", "ClipMark_length", m.ClipMark_length, m.ClipMark_data.size(), "bytes")) return e;
    if (m.ExtensionData_start_address != 0 && !m.extension.empty()) {
        if (auto e = countMismatch("ExtensionData", "number_of_ext_data_entries", m.extension.number_of_ext_data_entries,
                                   m.extension.entries.size(), "entries")) {
            return e;
        }
    }
    return std::nullopt;
}

// Lays out the 180-byte fixed part at the same offsets the reader took, with the length written as
// stored rather than recomputed. The optional lists follow only under the same conditions the
// reader used, and the kept rest comes last.
void writeClipInfo(const TClipInfo& c, BlockOutput& out) {
    RecordBuffer buf;
    buf.setLength(180);
    buf.writelong(c.length, 0);
    buf.writeword(c.reserved1, 4);
    buf.writebyte(c.Clip_stream_type, 6);
    buf.writebyte(c.application_type, 7);
    // Recombines bit 0 with the reserved bits kept apart by the reader.
    buf.writelong(c.ATC_delta_word_reserved | (c.is_ATC_delta & 1u), 8);
    buf.writelong(c.TS_recording_rate, 12);
    buf.writelong(c.number_of_source_packets, 16);
    buf.writeBytes(c.reserved2, 20);
    buf.writeword(c.TS_type_info_length, 148);
    buf.writebyte(c.validity_flags, 150);
    buf.writestr(c.format_identifier, 151, 4);
    buf.writeBytes(c.network_information, 155);
    buf.writeBytes(c.stream_format_name, 164);
    out.append(buf);
    if (c.is_ATC_delta == 1) {
        buf.setLength(0);
        // The block is 2 header bytes plus 14 bytes per entry held.
        buf.setLength(2 + 14 * c.ATC_delta_entries.size());
        buf.writebyte(c.ATC_delta_reserved, 0);
        buf.writebyte(c.number_of_ATC_delta_entries, 1);
        std::size_t o = 2;
        for (const auto& e : c.ATC_delta_entries) {
            buf.writelong(e.ATC_delta, o);
            buf.writestr(e.following_Clip_Information_file_name, o + 4, 5);
            buf.writestr(e.Clip_codec_identifier, o + 9, 4);
            buf.writebyte(e.reserved, o + 13);
            o += 14;
        }
        out.append(buf);
    }
    if (c.application_type == kTextSubtitleApplication) {
        buf.setLength(0);
        // The block is 2 header bytes plus 6 bytes per font file held.
        buf.setLength(2 + 6 * c.font_files.size());
        buf.writebyte(c.font_files_reserved, 0);
        buf.writebyte(c.number_of_font_files, 1);
        std::size_t o = 2;
        for (const auto& f : c.font_files) {
            buf.writestr(f.font_file_name, o, 5);
            buf.writebyte(f.reserved, o + 5);
            o += 6;
        }
        out.append(buf);
    }
    out.append(c.rest);
}

// Writes a 6-byte head, then for each ATC sequence 6 bytes plus 14 per STC sequence, then the kept
// rest.
void writeSequenceInfo(const TSequenceInfo& s, BlockOutput& out) {
    RecordBuffer buf;
    buf.setLength(6);
    buf.writelong(s.length, 0);
    buf.writebyte(s.reserved, 4);
    buf.writebyte(s.number_of_ATC_sequences, 5);
    out.append(buf);
    for (const auto& atc : s.ATC_sequences) {
        buf.setLength(0);
        buf.setLength(6 + 14 * atc.STC_sequences.size());
        buf.writelong(atc.SPN_ATC_start, 0);
        buf.writebyte(atc.number_of_STC_sequences, 4);
        buf.writebyte(atc.offset_STC_id, 5);
        std::size_t o = 6;
        for (const auto& stc : atc.STC_sequences) {
            buf.writeword(stc.PCR_PID, o);
            buf.writelong(stc.SPN_STC_start, o + 2);
            buf.writelong(stc.presentation_start_time, o + 6);
            buf.writelong(stc.presentation_end_time, o + 10);
            o += 14;
        }
        out.append(buf);
    }
    out.append(s.rest);
}

// Each stream is written as PID, length and type (4 bytes), followed by the coding_info the reader
// kept after the type byte.
void writeProgramInfo(const TProgramInfo& p, BlockOutput& out) {
    RecordBuffer buf;
    buf.setLength(6);
    buf.writelong(p.length, 0);
    buf.writebyte(p.reserved, 4);
    buf.writebyte(p.number_of_program_sequences, 5);
    out.append(buf);
    for (const auto& ps : p.program_sequences) {
        buf.setLength(0);
        buf.setLength(8);
        buf.writelong(ps.SPN_program_sequence_start, 0);
        buf.writeword(ps.program_map_PID, 4);
        buf.writebyte(ps.number_of_streams_in_ps, 6);
        buf.writebyte(ps.reserved, 7);
        out.append(buf);
        for (const auto& st : ps.streams) {
            buf.setLength(0);
            buf.setLength(4);
            buf.writeword(st.stream_PID, 0);
            buf.writebyte(st.coding_info_length, 2);
            buf.writebyte(st.stream_coding_type, 3);
            out.append(buf);
            out.append(st.coding_info);
        }
    }
    out.append(p.rest);
}

// The length is always written. The body is written only when the length is nonzero, and the rest
// follows in both cases.
void writeCPI(const TCPI& c, BlockOutput& out) {
    RecordBuffer buf;
    buf.setLength(4);
    buf.writelong(c.length, 0);
    out.append(buf);
    if (c.length != 0) {
        buf.setLength(0);
        buf.setLength(4 + 12 * c.EP_map_entries.size());
        buf.writeword(c.CPI_type, 0);
        buf.writebyte(c.reserved, 2);
        buf.writebyte(c.number_of_stream_PID_entries, 3);
        std::size_t o = 4;
        for (const auto& e : c.EP_map_entries) {
            buf.writeword(e.stream_PID, o);
            // Reverses the reader's packing. The type goes back into bits 2–5, and the other bits
            // come from w2_other_bits.
            buf.writeword((e.w2_other_bits & ~0x003Cu) | ((e.EP_stream_type & 0x0Fu) << 2), o + 2);
            // Bits 16–17 of the fine count go into the low 2 bits. The 16-bit mask keeps only 14
            // bits of the coarse count.
            buf.writeword(((e.number_of_EP_coarse_entries << 2) | ((e.number_of_EP_fine_entries >> 16) & 3u)) & 0xFFFFu, o + 4);
            buf.writeword(e.number_of_EP_fine_entries & 0xFFFFu, o + 6);
            buf.writelong(e.EP_map_for_one_stream_PID_start_address, o + 8);
            o += 12;
        }
        out.append(buf);
    }
    out.append(c.rest);
}

}  // namespace

// Decodes the attribute bytes after a coding-type byte into display text. Types of class None give
// nullopt. The caller seeks afterwards, so how far this reads does not move the next stream.
std::optional<std::string> streamDetails(std::uint8_t codingType, FieldReader& in) {
    // HEVC is checked before the class switch, so it gets the Ultra HD reading even though it is a
    // video type.
    if (codingType == kHevcCodingType) {
        // As the other video types, then (Ultra HD) the dynamic range and colour
        // space and the flags; shown only, the bytes are kept as read.
        const std::uint8_t formatRate = in.readbyte();
        const std::uint8_t aspectFlags = in.readbyte();
        const std::uint8_t rangeColour = in.readbyte();
        const std::uint8_t hdrPlus = in.readbyte();
        UhdVideoAttributes uhd;
        uhd.cr_flag = (aspectFlags & 1u) != 0;
        uhd.dynamic_range_type = static_cast<std::uint8_t>(rangeColour >> 4);
        uhd.colour_space = static_cast<std::uint8_t>(rangeColour & 0x0F);
        uhd.hdr_plus_flag = (hdrPlus & 0x80u) != 0;
        // Only an aspect nibble of 2 shows as "4:3". Every other value shows as "16:9".
        return fmt::format("{}, {}, {}, {}", videoFormatName(formatRate >> 4), frameRateName(formatRate & 0x0F),
                           (aspectFlags >> 4) == 2 ? "4:3" : "16:9", uhdVideoText(uhd));
    }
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
        // The character code is printed as a number, not named.
        return fmt::format("{}, {}", characterCode, language);
    }
    case CodingClass::None:
        break;
    }
    return std::nullopt;
}

// The blocks are read in file order. After each one, restUpTo keeps the bytes up to the next
// block's stored address, so gaps and unread fields survive a rewrite.
Expected<ClipRead> readClip(FieldReader& in) {
    ClipRead result;
    TCLPI& m = result.model;
    m.type_indicator = in.readstring(4);
    m.version_number = in.readstring(4);
    // A short header, a type other than "HDMV" or an unknown version stops the read at offset 0,
    // before any block.
    if (in.overrun() || m.type_indicator != "HDMV" || !isKnownVersion(m.version_number)) {
        return Error{in.name(), 0, "header", "Invalid format: " + in.name()};
    }
    ClipReader r(in);
    r.header(m);
    r.clipInfo(m.ClipInfo);
    m.ClipInfo.rest = r.restUpTo(m.SequenceInfo_start_address, "SequenceInfo");
    r.sequenceInfo(m.SequenceInfo_start_address, m.SequenceInfo);
    m.SequenceInfo.rest = r.restUpTo(m.ProgramInfo_start_address, "ProgramInfo");
    r.programInfo(m.ProgramInfo_start_address, m.ProgramInfo);
    m.ProgramInfo.rest = r.restUpTo(m.CPI_start_address, "CPI");
    r.cpi(m.CPI_start_address, m.CPI);
    m.CPI.rest = r.restUpTo(m.ClipMark_start_address, "ClipMark");
    r.clipMark(m.ClipMark_start_address, m);
    r.extension(m);
    // The model is returned even when it is truncated or unwritable. The caller decides whether it
    // can be shown or written.
    result.truncated = r.truncated();
    result.unwritable = r.unwritable();
    result.spans = r.spans();
    // The header span covers the fixed 40 bytes: type, version, five addresses and reserved bytes.
    result.spans.add("header", 0, 40);
    return result;
}

// Stored start addresses are not reused. Each block's address is taken from where the output
// actually reaches, so changed lengths shift the later blocks consistently.
Expected<std::vector<std::uint8_t>> writeClip(const TCLPI& m) {
    if (auto problem = checkWritable(m)) return *problem;
    BlockOutput out;
    RecordBuffer header;
    header.setLength(40);
    // The 40 bytes are reserved now, so the block offsets below already include them.
    out.append(header);  // placed once the blocks say where they start

    // Each block starts where the one before it ends with the bytes kept
    // after it, and the header says so.
    const auto at = [&out] { return static_cast<std::uint32_t>(out.size()); };
    writeClipInfo(m.ClipInfo, out);
    const std::uint32_t sequenceInfoAt = at();
    writeSequenceInfo(m.SequenceInfo, out);
    const std::uint32_t programInfoAt = at();
    writeProgramInfo(m.ProgramInfo, out);
    const std::uint32_t cpiAt = at();
    writeCPI(m.CPI, out);
    const std::uint32_t clipMarkAt = at();
    RecordBuffer mark;
    mark.setLength(4);
    mark.writelong(m.ClipMark_length, 0);
    out.append(mark);
    out.append(m.ClipMark_data);
    // Padding is written after ClipMark whether or not ExtensionData follows. Without
    // ExtensionData, it already holds the rest of the file.
    out.append(m.padding);
    std::uint32_t extensionAt = 0;
    if (m.ExtensionData_start_address != 0) {
        // Without ExtensionData in the model, the header's address stays 0, matching how the
        // reader treats 0.
        extensionAt = at();
        WriteExtensionData(m.extension, out);
        out.append(m.trailing);
    }

    header.writestr(m.type_indicator, 0, 4);
    header.writestr(m.version_number, 4, 4);
    header.writelong(sequenceInfoAt, 8);
    header.writelong(programInfoAt, 12);
    header.writelong(cpiAt, 16);
    header.writelong(clipMarkAt, 20);
    header.writelong(extensionAt, 24);
    header.writeBytes(m.reserved, 28);
    std::vector<std::uint8_t> bytes = out.take();
    // The finished header overwrites the first 40 placeholder bytes.
    std::copy(header.block().begin(), header.block().end(), bytes.begin());
    return bytes;
}

std::uint64_t extensionDataOffset(const TCLPI& m) {
    // The offset is computed from the stored ClipMark address. For example, an address of 0x200
    // with 8 data bytes and 2 padding bytes gives 0x200 + 4 + 8 + 2 = 0x20E.
    return std::uint64_t{m.ClipMark_start_address} + 4 + m.ClipMark_data.size() + m.padding.size();
}

bool replaceExtensionData(TCLPI& model, const TExtensionData& block) {
    // After ClipMark() and its padding, with every start address following.
    return replaceTrailingBlock(model, block, [](const TCLPI& m) { return extensionDataOffset(m); });
}

}  // namespace navelo
