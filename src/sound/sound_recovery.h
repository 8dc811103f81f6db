#pragma once
// What can still be taken from a sound.bdmv that readSound refused: every
// entry whose 10 bytes and whose data lie whole inside the file, so that its
// sounds can be listed, played and exported. The result is never saved: the
// rest of the file is not known, and writing it back would lose it.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/error.h"
#include "sound/sound_file.h"

namespace navelo {

class FieldReader;

struct SoundRecovery {
    // The recovered entries in entry order, each with its data; the header
    // fields as the file holds them, no ExtensionData().
    TSND model;
    // The number each recovered entry has in the file (the row numbers shown).
    std::vector<std::size_t> numbers;
    // number_of_sound_entries as the file announces it; nothing when the file ends before it.
    std::optional<std::size_t> announced;
    // Why the whole file was refused.
    Error damage;
};

// Entry slot i is taken when i is below the announced count and its 10 bytes
// end before both SoundData_start_address and the end of the file (a slot
// beyond them would be sound data read as an entry). Its data are taken when
// they are not empty and end inside the file. Entries whose data overlap are
// all taken: which of them is wrong cannot be told, and each can be listened
// to. So that entries pointing at the same bytes cannot multiply the memory
// taken, an entry is left out once the data taken would outgrow the file.
// Nothing for a file that is not a sound file at all (wrong type indicator
// or version): that is not damage but another format.
std::optional<SoundRecovery> recoverSound(FieldReader& in, Error damage);

// The log line after the recovery and the caption of the sound group:
// "2 of 3 sound entries recovered from a damaged file" ("0 sound entries ..."
// when the file ends before its entry count).
std::string soundRecoveredText(const SoundRecovery& recovery);
// What Save writes instead of saving a damaged file.
inline constexpr const char* kSoundDamagedNotSaved =
    "sound.bdmv is damaged, so it is not saved: only its recovered entries are shown.";

}  // namespace navelo
