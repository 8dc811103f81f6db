/*
 * Builds and parses the RIFF WAVE images of sound entries. mkWav writes a fixed 44-byte header for
 * 48 kHz 16-bit PCM and then the entry's data with each byte pair swapped. readWav checks the fmt
 * fields, lets findWavData walk the chunks to "data" (nextChunk guesses whether an odd chunk was
 * padded) and keeps only whole frames. soundEntryFromWav swaps the pairs back into an entry. The
 * byte helpers check no bounds: every caller first makes sure the bytes they read lie inside the
 * image.
 */
#include "sound/wav_file.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/file_io.h"
#include "core/text.h"

namespace navelo {

namespace {

// Low byte first: the bytes 0x80 0xBB give 0xBB80, that is 48000.
std::uint32_t le16(std::span<const std::uint8_t> b, std::uint64_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8;
}

// Two little-endian halves, the one at at+2 shifted to the top.
std::uint32_t le32(std::span<const std::uint8_t> b, std::uint64_t at) {
    return le16(b, at) | le16(b, at + 2) << 16;
}

void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

void putId(std::vector<std::uint8_t>& b, std::size_t at, const char* id) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(id[i]);
}

// A match needs four whole bytes left in the image, so an id cut short by the end of the image
// never matches.
bool idAt(std::span<const std::uint8_t> b, std::uint64_t at, const char* id) {
    if (at + 4 > b.size()) return false;
    return std::equal(id, id + 4, b.begin() + static_cast<std::ptrdiff_t>(at));
}

// A chunk id is four printable characters.
bool plausibleId(std::span<const std::uint8_t> b, std::uint64_t at) {
    // Eight bytes are required, the id and the size field after it, so a chunk found this way can
    // have its size read.
    if (at + 8 > b.size()) return false;
    for (std::uint64_t i = at; i < at + 4; ++i) {
        if (b[i] < 0x20 || b[i] > 0x7E) return false;
    }
    return true;
}

// The position of the chunk after the one at `at` of `size` bytes. RIFF pads
// an odd-sized chunk to an even length; some writers leave the pad byte out,
// which the next chunk's id tells.
std::uint64_t nextChunk(std::span<const std::uint8_t> b, std::uint64_t at, std::uint64_t size) {
    // Example: a chunk at 36 with size 3 ends at 47; if no id fits at 48 but one does at 47, the
    // pad byte was left out and 47 is returned, else 48.
    const std::uint64_t unpadded = at + 8 + size;
    if (size % 2 == 0) return unpadded;
    if (!plausibleId(b, unpadded + 1) && plausibleId(b, unpadded)) return unpadded;
    return unpadded + 1;
}

void swapPairs(std::vector<std::uint8_t>& data) {
    // An odd last byte has no partner and stays where it is.
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) std::swap(data[i], data[i + 1]);
}

}  // namespace

std::vector<std::uint8_t> mkWav(const TSoundEntries& entry) {
    const auto length = static_cast<std::uint32_t>(entry.data.size());
    // Configuration 3 is stereo; every other value is written as mono.
    const std::uint32_t channels = entry.channel_configuration == 3 ? 2 : 1;
    std::vector<std::uint8_t> image(kWavHeaderSize + entry.data.size());
    putId(image, 0, "RIFF");
    // The RIFF size counts everything after its own eight bytes: 44 - 8 = 36, plus the data.
    put32(image, 4, 36 + length);
    putId(image, 8, "WAVE");
    putId(image, 12, "fmt ");
    put32(image, 16, 16);
    put16(image, 20, 1);
    put16(image, 22, channels);
    put32(image, 24, 48000);
    // Byte rate is channels × 2 bytes × 48000: stereo gives 192000, mono 96000.
    put32(image, 28, channels * 2 * 48000);
    put16(image, 32, channels * 2);
    put16(image, 34, 16);
    putId(image, 36, "data");
    put32(image, 40, length);
    std::copy(entry.data.begin(), entry.data.end(), image.begin() + kWavHeaderSize);
    // Only the data after the 44-byte header is swapped, pair by pair.
    for (std::size_t i = kWavHeaderSize; i + 1 < image.size(); i += 2) std::swap(image[i], image[i + 1]);
    return image;
}

std::optional<WavLayout> findWavData(std::span<const std::uint8_t> b) {
    if (b.size() < 36 || !idAt(b, 0, "RIFF") || !idAt(b, 8, "WAVE") || !idAt(b, 12, "fmt ")) return std::nullopt;
    // The fmt size decides where the walk for "data" starts; fewer than 16 bytes cannot hold the
    // fields read below.
    const std::uint64_t fmtSize = le32(b, 16);
    if (fmtSize < 16) return std::nullopt;
    WavLayout w;
    w.format = static_cast<std::uint16_t>(le16(b, 20));
    w.channels = static_cast<std::uint16_t>(le16(b, 22));
    w.sampleRate = le32(b, 24);
    w.byteRate = le32(b, 28);
    w.blockAlign = static_cast<std::uint16_t>(le16(b, 32));
    w.bitsPerSample = static_cast<std::uint16_t>(le16(b, 34));
    // Every step moves forward by at least eight bytes, so the walk ends.
    for (std::uint64_t at = nextChunk(b, 12, fmtSize); at + 8 <= b.size(); ) {
        const std::uint64_t size = le32(b, at + 4);
        if (idAt(b, at, "data")) {
            w.dataStart = at + 8;
            w.announced = size;
            // A size beyond the image is clamped: data at 44 announcing 1000 bytes in a 544-byte
            // image ends at 544.
            w.dataEnd = std::min<std::uint64_t>(w.dataStart + size, b.size());
            return w;
        }
        at = nextChunk(b, at, size);
    }
    return std::nullopt;
}

Expected<WavSound> readWav(std::span<const std::uint8_t> b, const std::string& name) {
    // The checks look at the first 38 bytes; a shorter file is no 48 kHz PCM WAV.
    const bool format = b.size() >= 38 && idAt(b, 0, "RIFF") && idAt(b, 8, "WAVE") && idAt(b, 12, "fmt ") &&
                        le32(b, 16) >= 16 && le16(b, 20) == 1 && le32(b, 24) == 48000 && le16(b, 34) == 16;
    if (!format) return Error{name, 0, "fmt", kWaveFormatError};
    const std::uint32_t channels = le16(b, 22);
    if (channels != 1 && channels != 2) {
        // A sound entry is mono or stereo; other layouts would play as noise.
        return Error{name, 22, "fmt",
                     fmt::format("Wave format error! (Mandatory mono or stereo: {} has {} channels)", name, channels)};
    }
    // The chunk walk repeats the header checks already passed and finds where the samples lie.
    const auto layout = findWavData(b);
    if (!layout) {
        return Error{name, b.size(), "data", fmt::format("{} holds no \"data\" chunk: it is not a complete WAV file", name)};
    }
    // Whole sample frames only: a cut frame would shift every later sample.
    const std::uint64_t frame = 2ull * channels;
    // A stereo frame is 4 bytes, so 10 bytes of data keep 8.
    const std::uint64_t bytes = (layout->dataEnd - layout->dataStart) / frame * frame;
    if (bytes == 0) return Error{name, layout->dataStart, "data", fmt::format("{} holds no sound data", name)};
    WavSound w;
    w.channels = static_cast<std::uint16_t>(channels);
    w.announced = layout->announced;
    // Compared with the announced size, not the clamped end, so a file that stops early is marked
    // even though its samples were kept.
    w.cut = layout->dataStart + layout->announced > b.size();
    const auto from = b.begin() + static_cast<std::ptrdiff_t>(layout->dataStart);
    w.samples.assign(from, from + static_cast<std::ptrdiff_t>(bytes));
    return w;
}

Expected<WavSound> readWavFile(const std::filesystem::path& path) {
    auto bytes = readWholeFile(path);
    if (!bytes) return bytes.error();
    return readWav(*bytes, path.filename().string());
}

TSoundEntries soundEntryFromWav(const WavSound& wav) {
    TSoundEntries e;
    // The inverse of mkWav's choice: two channels become configuration 3, one becomes 1.
    e.channel_configuration = wav.channels == 1 ? 1 : 3;
    e.sampling_frequency = 1;
    e.bits_per_sample = 1;
    e.data = wav.samples;
    // The WAV samples are little-endian; the entry keeps them swapped, and mkWav swaps them back
    // on export.
    swapPairs(e.data);
    e.sound_data_length = static_cast<std::uint32_t>(e.data.size());
    return e;
}

std::string soundExportFileName(std::size_t entry) { return "sound_" + zeroPad(entry, 3) + ".wav"; }

}  // namespace navelo
