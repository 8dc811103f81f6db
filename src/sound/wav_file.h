#pragma once
// WAV files of sound entries: the image exported and played (mkWav) and the
// reading of a file to insert, which accepts 48 kHz 16-bit PCM only.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/error.h"
#include "sound/sound_file.h"

namespace navelo {

inline constexpr const char* kWaveFormatError = "Wave format error! (Mandatory 48 kHz, 16 bit, PCM)";
inline constexpr const char* kWaveFileFilter = "Wave|*.wav";
inline constexpr const char* kSelectSoundDialogTitle = "Select a sound file (mandatory 16 bit, 48kHz, uncompressed)";
inline constexpr const char* kSaveSoundDialogTitle = "Save sound entry";
inline constexpr std::size_t kWavHeaderSize = 44;

// The RIFF WAVE image of an entry: a 44-byte header built from its channel
// configuration (stereo for 3, mono otherwise; always 48 kHz, 16 bits),
// then its data with the two bytes of every sample swapped to little-endian.
std::vector<std::uint8_t> mkWav(const TSoundEntries& entry);

// What the header and the chunks of a WAVE image say. Positions are bounded
// by the image: a data chunk that announces more than the image holds ends
// where the image ends.
struct WavLayout {
    std::uint16_t format = 0;  // 1: PCM
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t byteRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint64_t dataStart = 0;
    std::uint64_t dataEnd = 0;
    std::uint64_t announced = 0;  // the data chunk's own size field
};

// Looks for "RIFF"/"WAVE" and a "fmt " chunk at the start, then walks the
// chunks after it to "data". nullopt for anything else.
std::optional<WavLayout> findWavData(std::span<const std::uint8_t> image);

struct WavSound {
    std::uint16_t channels = 0;
    std::vector<std::uint8_t> samples;  // little-endian, whole sample frames
    std::uint64_t announced = 0;        // the data chunk's size field
    bool cut = false;                   // the file ends before the data chunk does
};

// The reading done on insert. Refused with kWaveFormatError unless the file
// is RIFF WAVE with its "fmt " chunk first, PCM, 48000 Hz and 16 bits; also
// refused: other than one or two channels, no "data" chunk, no sound data.
// name: the file name for the messages.
Expected<WavSound> readWav(std::span<const std::uint8_t> bytes, const std::string& name);
Expected<WavSound> readWavFile(const std::filesystem::path& path);

// The entry a WAV file becomes: mono for one channel, stereo for two, 48 kHz,
// 16 bits, the samples swapped to big-endian.
TSoundEntries soundEntryFromWav(const WavSound& wav);

// "sound_000.wav": the name the export proposes for an entry.
std::string soundExportFileName(std::size_t entry);

}  // namespace navelo
