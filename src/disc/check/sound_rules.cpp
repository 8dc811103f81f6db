// sound.bdmv rules: players mix button sounds as 48 kHz 16-bit mono or stereo only.
#include <fmt/format.h>

#include "disc/check/rules.h"

namespace navelo {

// An entry passes only with sampling frequency 1, bits per sample 1, and channel configuration 1
// or 3. Each failing entry gets one finding that lists all three values, placed at kSoundEntriesAt
// plus the entry number times kSoundEntrySize.
void checkSound(const CheckedDisc& d, Findings& out) {
    if (!d.sound) return;
    const auto& entries = d.sound->index.entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        const bool channels = e.channel_configuration == 1 || e.channel_configuration == 3;
        if (e.sampling_frequency == 1 && e.bits_per_sample == 1 && channels) continue;
        out.push_back({Severity::Error, "sound-entry-format", std::string("AUXDATA/") + kSoundFileName,
                       fmt::format("entry {}", i), kSoundEntriesAt + i * kSoundEntrySize,
                       fmt::format("channel configuration {}, sampling frequency {}, bits per sample {}: "
                                   "only 48 kHz (1), 16 bits (1), mono (1) or stereo (3) play",
                                   e.channel_configuration, e.sampling_frequency, e.bits_per_sample)});
    }
}

}  // namespace navelo
