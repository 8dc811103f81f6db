// WAV import: read, turn into a sound entry, write as WAV and read again; the
// samples must come back the same.
#include "fuzz_check.h"
#include "sound/wav_file.h"

using namespace navelo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto first = readWav(std::span<const std::uint8_t>(data, size), "sound.wav");
    if (!first) return 0;
    const TSoundEntries entry = soundEntryFromWav(*first);
    const auto bytes = mkWav(entry);
    auto second = readWav(bytes, "again.wav");
    fuzz::require(second.ok(), "the written WAV does not read");
    fuzz::require(second->samples == first->samples, "WAV samples changed");
    fuzz::require(!second->cut, "the written WAV is cut short");
    return 0;
}
