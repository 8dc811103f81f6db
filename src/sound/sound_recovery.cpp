/*
 * Salvages the entries of a sound.bdmv that readSound refused, reading raw big-endian fields
 * straight from the buffer instead of through the checked reader. Only the header fields up to the
 * entry count, and the slots and data that lie whole inside the file, are used. The result keeps
 * file entry numbers beside the entries so the grid can show them.
 */
#include "sound/sound_recovery.h"

#include <algorithm>
#include <span>

#include <fmt/format.h>

#include "core/field_reader.h"
#include "core/text.h"

namespace navelo {

namespace {

// Big-endian 32-bit value at `at`; the caller must ensure at + 3 is inside the buffer.
std::uint32_t be32(std::span<const std::uint8_t> b, std::uint64_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

}  // namespace

std::optional<SoundRecovery> recoverSound(FieldReader& in, Error damage) {
    // The refused read may have left the reader anywhere, so reading starts again at offset 0.
    in.seek(0);
    SoundRecovery r;
    TSND& m = r.model;
    m.type_indicator = in.readstring(4);
    m.version_number = in.readstring(4);
    if (m.type_indicator != "BCLK" || !isKnownVersion(m.version_number)) return std::nullopt;
    r.damage = std::move(damage);
    m.index.entries.clear();
    m.index.number_of_sound_entries = 0;

    const auto bytes = in.bytes();
    const std::uint64_t size = bytes.size();
    // Returned with no entries and no announced count, which soundRecoveredText reports as "0
    // sound entries".
    if (size < kSoundEntriesAt) return r;  // not even the entry count is there
    m.SoundData_start_address = be32(bytes, 8);
    m.ExtensionData_start_address = 0;  // the block is not taken
    // Byte 45 is number_of_sound_entries.
    r.announced = bytes[kSoundEntriesAt - 1];

    const std::uint64_t dataStart = m.SoundData_start_address;
    // A slot must end both inside the file and before the sound data, e.g. with
    // SoundData_start_address 66 only slots 0 and 1 (ending at 56 and 66) qualify.
    const std::uint64_t slotsEnd = std::min(size, dataStart);
    std::uint64_t taken = 0;  // bytes of data taken so far
    for (std::size_t i = 0; i < *r.announced; ++i) {
        const std::uint64_t at = kSoundEntriesAt + std::uint64_t{kSoundEntrySize} * i;
        // Slots are contiguous, so the first slot that does not fit ends the scan, while a bad
        // entry only skips itself.
        if (at + kSoundEntrySize > slotsEnd) break;
        TSoundEntries e;
        e.channel_configuration = bytes[at] >> 4;
        e.sampling_frequency = bytes[at] & 0x0F;
        e.bits_per_sample = bytes[at + 1] >> 6;
        e.reserved = bytes[at + 1] & 0x3F;
        e.sound_data_start_address = be32(bytes, at + 2);
        e.sound_data_length = be32(bytes, at + 6);
        const std::uint64_t begin = dataStart + e.sound_data_start_address;
        const std::uint64_t end = begin + e.sound_data_length;
        // Running total of taken data: once it would exceed the file size, further entries are
        // skipped, even ones pointing at the same bytes.
        if (e.sound_data_length == 0 || end > size || taken + e.sound_data_length > size) continue;
        taken += e.sound_data_length;
        e.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(begin), bytes.begin() + static_cast<std::ptrdiff_t>(end));
        m.index.entries.push_back(std::move(e));
        // Keeps the file's entry number, so skipped slots leave gaps in the numbering shown.
        r.numbers.push_back(i);
    }
    m.index.number_of_sound_entries = static_cast<std::uint8_t>(m.index.entries.size());
    // Start addresses and SoundData_start_address stay as the file held them; only the count and
    // the index length match the recovered entries.
    m.index.length = static_cast<std::uint32_t>(2 + kSoundEntrySize * m.index.entries.size());
    return r;
}

std::string soundRecoveredText(const SoundRecovery& recovery) {
    const std::size_t taken = recovery.numbers.size();
    // Without an announced count, the text is always plural.
    if (!recovery.announced) return fmt::format("{} sound entries recovered from a damaged file", taken);
    return fmt::format("{} of {} sound entr{} recovered from a damaged file", taken, *recovery.announced,
                       *recovery.announced == 1 ? "y" : "ies");
}

}  // namespace navelo
