#pragma once
// The exact cell and label texts of the sound grid on the BDMV tab.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "navigation/navigation_rows.h"
#include "sound/sound_file.h"
#include "sound/sound_recovery.h"

namespace navelo {

inline constexpr std::array<std::string_view, 5> kSoundGridHeader = {"No.", "channel", "frequency", "bits/sample", "length"};
inline constexpr const char* kSoundGridHint = "Sound entries\nShift-Del: Delete sound\nIns: Insert sound";

// The "length" cell: bytes / 1920 cut to hundredths, shortest form, " s"
// ("1 s", "1.2 s", "1.79 s"). It counts four bytes a frame, so a mono entry
// shows half its playing time.
std::string soundLengthText(std::uint32_t length);
// One row of sgSounds.
std::vector<std::string> soundRow(std::size_t index, const TSoundEntries& entry);
GridText soundGrid(const TSND& model);  // sgSounds
// sgSounds for the entries recovered from a damaged file, numbered as the file numbers them.
GridText recoveredSoundGrid(const SoundRecovery& recovery);
// Panel 1 after a click in the grid: data start, length and total data
// length of the selected entry; empty without entries.
std::string soundEntryStatus(const TSND& model, std::size_t selected);
// Decimal with a comma between groups of three digits: "1,390,226".
std::string groupedDecimal(std::uint64_t value);

}  // namespace navelo
