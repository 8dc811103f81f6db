#pragma once
// The sound grid's insert and export as operations on the model, reporting
// through the log as the window and the command line show it.
#include <cstddef>
#include <filesystem>

#include "core/log.h"
#include "sound/sound_file.h"

namespace navelo {

// Reads a WAV file and inserts it as entry `at`, logging the new entry (or a
// note when the file ends inside its data chunk). A refused file is reported
// with erlog and leaves the model unchanged; false then.
bool insertWavFile(TSND& model, std::size_t at, const std::filesystem::path& wavFile, Log& log);

// Writes the WAV image of entry `entry` (mkWav) to wavFile, replacing it.
// A missing entry or a failed write is reported with erlog; false then.
bool exportWavFile(const TSND& model, std::size_t entry, const std::filesystem::path& wavFile, Log& log);

}  // namespace navelo
