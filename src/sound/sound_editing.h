#pragma once
// Inserting and deleting sound entries. Both leave the model laid out as the
// writer writes it: the entry count, the SoundIndex length, SoundData_start_address,
// every entry's start address and ExtensionData_start_address agree with the bytes.
#include <cstddef>

#include "core/error.h"
#include "sound/sound_file.h"

namespace navelo {

// Inserts entry as entry `at` (0: first; at most the entry count: last); the
// entries from `at` on move one place down. Its data starts on a multiple of
// four bytes and is followed by the zero bytes that keep the next entry there.
// Refused when the file already holds 255 entries, when the entry has no data
// or when the file would outgrow its 32-bit addresses; the model is then unchanged.
Status insertSoundEntry(TSND& model, std::size_t at, TSoundEntries entry);

// Removes entry `at` with its data; the entries after it move one place up.
// False (and nothing changed) when there is no such entry.
bool deleteSoundEntry(TSND& model, std::size_t at);

// Takes a new ExtensionData() block (an empty one removes it); the writer
// places it after the sound data.
void replaceExtensionData(TSND& model, const TExtensionData& block);

}  // namespace navelo
