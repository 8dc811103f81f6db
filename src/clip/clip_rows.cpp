/*
 * Turns a parsed clip information model into the text grids of the CLIPINF views, and formats the
 * log lines and cell values those views use. Every grid starts from its name and header through
 * emptyGrid and gets one row of cell strings per entry. The ATC delta, sequence, STC and EP map
 * grids number rows from 0, while the font and program grids number from 1. The shows/has tests
 * decide which panels and grids get filled: a grid whose test fails keeps its header and has no
 * rows.
 */
#include "clip/clip_rows.h"

#include <fmt/format.h>

#include "core/code_tables.h"
#include "core/text.h"

namespace navelo {
namespace {

// Copies the header into the grid's own vector and leaves the rows empty, so a grid that gets no
// rows still shows its column titles.
template <std::size_t N>
GridText emptyGrid(const char* name, const std::array<std::string_view, N>& header) {
    return {name, {header.begin(), header.end()}, {}};
}

}  // namespace

GridText atcDeltaGrid(const TCLPI& clip) {
    GridText g = emptyGrid("sgATCdelta", kATCdeltaGridHeader);
    const auto& entries = clip.ClipInfo.ATC_delta_entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // ATC_delta is shown as 8 upper hex digits, and the two names are converted from Latin-1
        // to UTF-8 for display.
        g.rows.push_back({std::to_string(i), hexUpper(entries[i].ATC_delta, 8),
                          latin1ToUtf8(entries[i].following_Clip_Information_file_name),
                          latin1ToUtf8(entries[i].Clip_codec_identifier)});
    }
    return g;
}

GridText fontFileGrid(const TCLPI& clip) {
    GridText g = emptyGrid("sgFontFiles", kFontFileGridHeader);
    // A clip that is not a text subtitle clip gets the header alone.
    if (!showsFontFiles(clip)) return g;
    const auto& fonts = clip.ClipInfo.font_files;
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        g.rows.push_back({std::to_string(i + 1), latin1ToUtf8(fonts[i].font_file_name)});
    }
    return g;
}

GridText sequenceGrid(const TCLPI& clip) {
    GridText g = emptyGrid("sgSequence", kSequenceGridHeader);
    const auto& atcs = clip.SequenceInfo.ATC_sequences;
    for (std::size_t i = 0; i < atcs.size(); ++i) {
        g.rows.push_back({std::to_string(i), hexUpper(atcs[i].SPN_ATC_start, 8),
                          std::to_string(atcs[i].number_of_STC_sequences), std::to_string(atcs[i].offset_STC_id)});
    }
    return g;
}

GridText stcGrid(const TCLPI& clip) {
    GridText g = emptyGrid("sgSTCseq", kSTCGridHeader);
    const auto& atcs = clip.SequenceInfo.ATC_sequences;
    // Rows from all ATC sequences are put into one list, and the first cell is the index of the
    // ATC sequence that owns the row. Two ATC sequences with two STC sequences each give first
    // cells 0, 0, 1, 1.
    for (std::size_t a = 0; a < atcs.size(); ++a) {
        for (const auto& stc : atcs[a].STC_sequences) {
            g.rows.push_back({std::to_string(a), hexUpper(stc.PCR_PID, 4), hexUpper(stc.SPN_STC_start, 8),
                              hexUpper(stc.presentation_start_time, 8), hexUpper(stc.presentation_end_time, 8)});
        }
    }
    return g;
}

GridText programGrid(const TCLPI& clip) {
    GridText g = emptyGrid("sgCI", kProgramGridHeader);
    for (const auto& ps : clip.ProgramInfo.program_sequences) {
        // The row count follows each sequence's declared stream count, not the length of its
        // stream list. Shrinking drops rows, growing adds rows of four empty cells, and rows that
        // remain keep their cells.
        g.rows.resize(ps.number_of_streams_in_ps, std::vector<std::string>(kProgramGridHeader.size()));
        // Only min(streams, declared count) rows are filled. Rows past the parsed streams stay
        // blank or keep an earlier sequence's cells.
        for (std::size_t i = 0; i < ps.streams.size() && i < g.rows.size(); ++i) {
            const auto& st = ps.streams[i];
            auto& row = g.rows[i];
            row[0] = std::to_string(i + 1);
            row[1] = hexUpper(st.stream_PID, 4);
            row[2] = std::string(codingTypeName(st.stream_coding_type));
            if (st.hasDetails) row[3] = latin1ToUtf8(st.details);
        }
    }
    return g;
}

GridText epMapGrid(const TCLPI& clip) {
    GridText g = emptyGrid("sgEPmap", kEPmapGridHeader);
    if (!hasEPmap(clip)) return g;
    const auto& entries = clip.CPI.EP_map_entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        // Hex widths differ per column: PID 4, type 1, coarse count 4, fine count 5, start address
        // 8.
        g.rows.push_back({std::to_string(i), hexUpper(e.stream_PID, 4), hexUpper(e.EP_stream_type, 1),
                          hexUpper(e.number_of_EP_coarse_entries, 4), hexUpper(e.number_of_EP_fine_entries, 5),
                          hexUpper(e.EP_map_for_one_stream_PID_start_address, 8)});
    }
    return g;
}

bool showsFontFiles(const TCLPI& clip) { return clip.ClipInfo.application_type == kTextSubtitleApplication; }

bool showsSTCSequences(const TCLPI& clip) {
    const auto& atcs = clip.SequenceInfo.ATC_sequences;
    // Only the last ATC sequence is checked, and an empty list counts as no STC sequences.
    return !atcs.empty() && !atcs.back().STC_sequences.empty();
}

bool hasEPmap(const TCLPI& clip) { return clip.CPI.length != 0; }

std::string clipReadingLine(std::string_view clipName) {
    return fmt::format("Reading [bl]{}.clpi[/bl]", clipName);
}

std::string saveClipHint(std::string_view clipName) { return fmt::format("Save {}.clpi", clipName); }

std::string clipNotReadLine(std::string_view clipName) {
    return fmt::format("{}.clpi was not read, so it is not saved.", clipName);
}

std::string programStreamsFoundLine(const TCLPI& clip) {
    const auto& seqs = clip.ProgramInfo.program_sequences;
    // Uses the declared count of the first sequence rather than how many streams were parsed, and
    // gives 0 when there is no program sequence.
    const unsigned count = seqs.empty() ? 0 : seqs.front().number_of_streams_in_ps;
    return fmt::format("[b]{}[/b] Program stream(s) found.", count);
}

std::string thousandsText(std::uint64_t value) {
    std::string digits = std::to_string(value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits still to come, itself included, are a
        // multiple of three. For 1234567 that is i=1 (6 left) and i=4 (3 left), giving
        // "1,234,567". Index 0 is excluded, so 999 stays "999".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// The cast keeps only the low 16 bits of the parsed value.
std::uint16_t pidOfCell(std::string_view cell) { return static_cast<std::uint16_t>(readHexLenient(cell)); }

}  // namespace navelo
