/*
 * Connects WAV files to the sound model: insertWavFile reads a WAV, turns it into an entry and
 * inserts it through insertSoundEntry, and exportWavFile writes one entry's WAV image out. Every
 * outcome, including refusals, goes to the log rather than being returned as an error.
 */
#include "sound/sound_import.h"

#include <fmt/format.h>

#include "core/file_io.h"
#include "core/text.h"
#include "sound/sound_editing.h"
#include "sound/sound_rows.h"
#include "sound/wav_file.h"

namespace navelo {

bool insertWavFile(TSND& model, std::size_t at, const std::filesystem::path& wavFile, Log& log) {
    const std::string name = wavFile.filename().string();
    auto wav = readWavFile(wavFile);
    if (!wav) {
        log.erlog(wav.error().message);
        return false;
    }
    // A WAV file whose data chunk is cut short is still inserted with the samples it holds; only a
    // note is logged.
    if (wav->cut) {
        log.log(fmt::format("{}: its data chunk announces {} bytes, the file holds {}; those are taken", name,
                            groupedDecimal(wav->announced), groupedDecimal(wav->samples.size())));
    }
    // A position past the end is clamped so that the file is appended. After a successful insert,
    // entries[at] is therefore the new entry.
    if (at > model.index.entries.size()) at = model.index.entries.size();
    const auto inserted = insertSoundEntry(model, at, soundEntryFromWav(*wav));
    if (!inserted) {
        log.erlog(inserted.error().message);
        return false;
    }
    const auto& e = model.index.entries[at];
    log.log(fmt::format("Sound entry [b]{}[/b] inserted from {}: {}, {} bytes", zeroPad(at, 3), name,
                        e.channel_configuration == 1 ? "mono" : "stereo", groupedDecimal(e.sound_data_length)));
    return true;
}

bool exportWavFile(const TSND& model, std::size_t entry, const std::filesystem::path& wavFile, Log& log) {
    const auto& entries = model.index.entries;
    if (entry >= entries.size()) {
        log.erlog(fmt::format("No sound entry {} in {} ({} entries)", entry, kSoundFileName, entries.size()));
        return false;
    }
    // The entry is looked up only after the bounds check, so a missing entry never reaches mkWav.
    const auto written = writeFileReplacing(wavFile, mkWav(entries[entry]));
    if (!written) {
        log.erlog(written.error().message);
        return false;
    }
    return true;
}

}  // namespace navelo
