#pragma once
// The exact cell, header and label texts of the CLIPINF tab's views.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "clip/clip_model.h"
#include "core/grid_text.h"

namespace navelo {

inline constexpr std::array<std::string_view, 4> kATCdeltaGridHeader = {"", "ATC_delta", "following", "clipcodec"};
inline constexpr std::array<std::string_view, 2> kFontFileGridHeader = {"", "filename"};
inline constexpr std::array<std::string_view, 4> kSequenceGridHeader = {"", "SPN_ATC_st", "num of STC", "offset STC"};
inline constexpr std::array<std::string_view, 5> kSTCGridHeader = {"", "PCR_PID", "SPN_STC_st", "present. st.",
                                                                    "present. end"};
inline constexpr std::array<std::string_view, 4> kProgramGridHeader = {"", "PID", "Stream type", "Details"};
inline constexpr std::array<std::string_view, 6> kEPmapGridHeader = {"",          "PID",       "EP type",
                                                                      "EP coarse", "EP fine",   "EP map st."};

GridText atcDeltaGrid(const TCLPI& clip);   // sgATCdelta
GridText fontFileGrid(const TCLPI& clip);   // sgFontFiles
GridText sequenceGrid(const TCLPI& clip);   // sgSequence
GridText stcGrid(const TCLPI& clip);        // sgSTCseq
// sgCI: the rows of the last program sequence; a later sequence overwrites the
// cells of an earlier one, and a stream without known attributes keeps the
// Details text its row had.
GridText programGrid(const TCLPI& clip);
GridText epMapGrid(const TCLPI& clip);      // sgEPmap

// The font panel is shown for text subtitle clips only.
bool showsFontFiles(const TCLPI& clip);
// The STC panel is shown when the last ATC sequence has STC sequences.
bool showsSTCSequences(const TCLPI& clip);
// The CPI grid stays reset when the CPI is empty.
bool hasEPmap(const TCLPI& clip);

// The log lines of a read: "Reading [bl]00001.clpi[/bl]" and
// "[b]3[/b] Program stream(s) found." (counting the first program sequence).
std::string clipReadingLine(std::string_view clipName);
std::string programStreamsFoundLine(const TCLPI& clip);
// Saving: the Save button's hint "Save 00001.clpi" and the line for a clip
// that is not written because it was not read in full.
std::string saveClipHint(std::string_view clipName);
std::string clipNotReadLine(std::string_view clipName);  // "00001.clpi was not read, so it is not saved."

// lStreamsize: the size with "," between groups of three digits.
std::string thousandsText(std::uint64_t value);

// The PID cell of a program row read back as a number ("1011" -> 0x1011).
std::uint16_t pidOfCell(std::string_view cell);
// PIDs 0x1400..0x14FF carry Interactive Graphics.
constexpr bool isIGPid(std::uint32_t pid) { return (pid >> 8) == 0x14; }

}  // namespace navelo
