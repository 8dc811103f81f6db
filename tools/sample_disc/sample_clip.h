#pragma once
// The sample disc's one clip, 00006: two seconds of menu background with
// video on PID 0x1011, LPCM audio on 0x1100, a subtitle on 0x1200 and a
// two-page menu on 0x1400. The
// payloads are synthetic (the pictures do not decode), but the packets, PES
// packets, timestamps and graphics segments are laid out as a muxer lays
// them out, so that every stream of it can be extracted and checked.
#include <cstdint>
#include <string>
#include <vector>

namespace navelo::sample {

inline constexpr const char* kSampleClipName = "00006";

struct SampleClip {
    std::vector<std::uint8_t> stream;  // STREAM/00006.m2ts
    std::vector<std::uint8_t> info;    // CLIPINF/00006.clpi
};

// Its presentation time, on the 45 kHz clock of PlayLists: it starts at ten
// minutes, like every clip of the sample, and lasts two seconds.
inline constexpr std::uint32_t kSampleClipStart = 600 * 45000;
inline constexpr std::uint32_t kSampleClipLength = 2 * 45000;

SampleClip sampleClip();

}  // namespace navelo::sample
