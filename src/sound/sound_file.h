#pragma once
// AUXDATA/sound.bdmv: the menu click sounds, 16-bit big-endian PCM.
//
// The writer lays the file out from the model: SoundIndex, then the data of
// every entry in entry order, each followed by its padding, then ExtensionData().
// Bytes the format leaves unexplained (reserved fields, gaps between the
// blocks, bytes after the data) are held and written back where they were,
// so a file read and written unchanged keeps every byte.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/field_span.h"
#include "core/extension_data.h"

namespace navelo {

class FieldReader;

struct TSoundEntries {
    std::uint8_t channel_configuration = 0;  // 1 mono, 3 stereo
    std::uint8_t sampling_frequency = 0;     // 1: 48 kHz
    std::uint8_t bits_per_sample = 0;        // 1: 16 bits
    std::uint8_t reserved = 0;               // the low six bits of the entry's second byte
    std::uint32_t sound_data_start_address = 0;
    std::uint32_t sound_data_length = 0;
    std::vector<std::uint8_t> data;  // as stored: big-endian samples
    // Bytes between the end of this entry's data and the next data in the
    // file: the alignment to four bytes, or whatever the file held there.
    std::vector<std::uint8_t> padding;

    bool operator==(const TSoundEntries&) const = default;
};

struct TSoundIndex {
    std::uint32_t length = 2;
    std::uint8_t reserved = 0;
    std::uint8_t number_of_sound_entries = 0;
    std::vector<TSoundEntries> entries;
    // Bytes of the SoundIndex after the last entry, when its length says more than 2 + 10 n.
    std::vector<std::uint8_t> tail;

    bool operator==(const TSoundIndex&) const = default;
};

struct TSND {
    std::string type_indicator = "BCLK";
    std::string version_number = "0200";
    std::uint32_t SoundData_start_address = 46;
    std::uint32_t ExtensionData_start_address = 0;  // not 0: the file has ExtensionData()
    std::array<std::uint8_t, 24> reserved{};
    TSoundIndex index;
    std::vector<std::uint8_t> gap;       // between the end of the SoundIndex and SoundData_start_address
    std::vector<std::uint8_t> lead;      // between SoundData_start_address and the first entry's data
    std::vector<std::uint8_t> trailing;  // after the sound data, up to ExtensionData() or the end of the file
    TExtensionData extension;

    bool operator==(const TSND&) const = default;
};

inline constexpr const char* kSoundFileName = "sound.bdmv";
// number_of_sound_entries is one byte.
inline constexpr std::size_t kMaxSoundEntries = 255;
// Offset of the SoundIndex and of its first entry.
inline constexpr std::uint32_t kSoundIndexAt = 40;
inline constexpr std::uint32_t kSoundEntriesAt = 46;
inline constexpr std::uint32_t kSoundEntrySize = 10;

struct SoundRead {
    TSND model;
    // Set when the ExtensionData() block announces more bytes than the file
    // holds; the block is kept as read. A file whose header, SoundIndex or
    // sound data is cut short or inconsistent is refused as a whole instead.
    std::optional<Error> truncated;
    // Where the SoundIndex, each entry's attributes ("SoundIndex/entry[i]")
    // and its sample data ("SoundData/entry[i]") lie.
    FieldSpans spans;
};

// A wrong type indicator or version is an Error "Format error sound.bdmv";
// so is any count, length or address that does not fit the file, an empty
// entry, or entries whose data overlap.
Expected<SoundRead> readSound(FieldReader& in);

// Sets the entry count and every length and start address to the layout the
// writer produces from the held bytes. Editing operations end with it.
void layOutSound(TSND& model);
// The file's bytes, laid out by layOutSound. Refuses a model that no file
// can hold (more than 255 entries, data beyond 32-bit addresses, an entry
// whose data disagrees with its length).
Expected<std::vector<std::uint8_t>> writeSound(const TSND& model);

// The log line after reading: " Found [b]3[/b] sound entries".
std::string soundFoundLine(std::size_t entries);

}  // namespace navelo
