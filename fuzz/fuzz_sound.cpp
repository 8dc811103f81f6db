// sound.bdmv: read, write, read again; the second read must give the same model.
// A refused file goes to the recovery, whose entries must lie inside the file.
#include "fuzz_check.h"
#include "sound/sound_file.h"
#include "sound/sound_recovery.h"
#include "sound/wav_file.h"

using namespace navelo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto in = fuzz::readerOf(kSoundFileName, data, size);
    auto first = readSound(in);
    if (!first) {
        // A refused read hands the same reader and its error to recoverSound; if recovery fails
        // too, the run ends with nothing checked.
        const auto recovered = recoverSound(in, first.error());
        if (!recovered) return 0;
        std::size_t taken = 0;
        for (const auto& entry : recovered->model.index.entries) {
            // Each recovered entry holds exactly the number of bytes its sound_data_length states.
            fuzz::require(entry.data.size() == entry.sound_data_length, "recovered sound entry cut");
            taken += entry.data.size();
            (void)mkWav(entry);
        }
        // All recovered data together can never take more bytes than the input holds.
        fuzz::require(taken <= size, "recovered sound data outgrow the file");
        fuzz::require(recovered->numbers.size() == recovered->model.index.entries.size(), "recovered numbers disagree");
        return 0;
    }
    for (const auto& entry : first->model.index.entries) (void)mkWav(entry);
    auto bytes = writeSound(first->model);
    if (!bytes) return 0;
    FieldReader again(kSoundFileName, *bytes);
    auto second = readSound(again);
    fuzz::require(second.ok(), "the written sound.bdmv does not read");
    // A truncated first read is not compared model to model; only the second and third writes are
    // compared.
    if (!first->truncated) fuzz::require(second->model == first->model, "sound.bdmv model changed");
    auto third = writeSound(second->model);
    // Writing the re-read model must reproduce the first written bytes exactly.
    fuzz::require(third.ok() && *third == *bytes, "sound.bdmv bytes changed on the second write");
    return 0;
}
