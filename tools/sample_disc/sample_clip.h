#pragma once
// The sample disc's menu clip, 00006: two seconds of menu background with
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
    std::vector<std::uint8_t> stream;  // STREAM/NAME.m2ts
    std::vector<std::uint8_t> info;    // CLIPINF/NAME.clpi
};

// Its presentation time, on the 45 kHz clock of PlayLists: it starts at ten
// minutes, like every clip of the sample, and lasts two seconds.
inline constexpr std::uint32_t kSampleClipStart = 600 * 45000;
inline constexpr std::uint32_t kSampleClipLength = 2 * 45000;

SampleClip sampleClip();

// The lengths of the other clips, each starting at kSampleClipStart: the
// feature's three parts (00001-00003; the angles 00004 and 00005 are as long
// as part 1), the pop-up menu (00007) and the two commentaries (00008, 00009).
inline constexpr std::uint32_t kPart1Length = ((41 * 60 + 17) * 1000 + 250) * 45;
inline constexpr std::uint32_t kPart2Length = ((36 * 60 + 42) * 1000 + 125) * 45;
inline constexpr std::uint32_t kPart3Length = ((29 * 60 + 5) * 1000 + 875) * 45;
inline constexpr std::uint32_t kPopUpLength = 60 * 1000 * 45;

// Stream PIDs beyond the menu background's: the picture-in-picture video of
// part 3 and the commentary audio of 00008 and 00009.
inline constexpr std::uint16_t kPipVideoPID = 0x1B00;
inline constexpr std::uint16_t kCommentaryPID = 0x1A00;

struct NamedClip {
    std::string name;
    SampleClip clip;
};

// Every clip but 00006: a few packets each, whose program map and clip
// information carry the streams the PlayLists select from them.
std::vector<NamedClip> featureClips();

}  // namespace navelo::sample
