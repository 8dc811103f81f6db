#include "sample_sound.h"

#include <cstdint>
#include <algorithm>
#include <vector>

#include "sound/sound_editing.h"

namespace navelo::sample {

namespace {

constexpr int kRate = 48000;

// A triangle wave at `phase` (0 to kRate - 1 for one period), peak `amplitude`.
int triangle(int phase, int amplitude) {
    const int quarter = kRate / 4;
    int v;
    if (phase < quarter) v = phase;
    else if (phase < 3 * quarter) v = 2 * quarter - phase;
    else v = phase - kRate;
    return static_cast<int>(static_cast<std::int64_t>(v) * amplitude / quarter);
}

// The phase of a steady tone of `hz` at frame n.
int phaseAt(int n, int hz) { return static_cast<int>(static_cast<std::int64_t>(n) * hz % kRate); }

// Fades of 5 ms at both ends keep the sound from clicking where it starts and stops.
int faded(int value, int n, int frames) {
    const int fade = kRate / 200;
    const int edge = std::min(n, frames - 1 - n);
    return edge >= fade ? value : value * edge / fade;
}

void putSample(std::vector<std::uint8_t>& data, int value) {
    const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    data.push_back(static_cast<std::uint8_t>(v >> 8));  // stored big-endian
    data.push_back(static_cast<std::uint8_t>(v));
}

TSoundEntries entry(std::uint8_t channels, std::vector<std::uint8_t> data) {
    TSoundEntries e;
    e.channel_configuration = channels;
    e.sampling_frequency = 1;
    e.bits_per_sample = 1;
    e.sound_data_length = static_cast<std::uint32_t>(data.size());
    e.data = std::move(data);
    return e;
}

}  // namespace

TSND sampleSound() {
    TSND m;
    std::vector<std::uint8_t> click;
    const int clickFrames = kRate / 10;
    int phase = 0;
    for (int n = 0; n < clickFrames; ++n) {
        // The pitch rises from 660 to 1100 Hz over the click; the phase runs on without jumps.
        putSample(click, faded(triangle(phase, 12000), n, clickFrames));
        phase = (phase + 660 + 440 * n / clickFrames) % kRate;
    }
    std::vector<std::uint8_t> chord;
    const int chordFrames = kRate * 3 / 20;
    for (int n = 0; n < chordFrames; ++n) {
        putSample(chord, faded(triangle(phaseAt(n, 440), 9000), n, chordFrames));
        putSample(chord, faded(triangle(phaseAt(n, 660), 9000), n, chordFrames));
    }
    (void)insertSoundEntry(m, 0, entry(1, std::move(click)));
    (void)insertSoundEntry(m, 1, entry(3, std::move(chord)));
    return m;
}

}  // namespace navelo::sample
