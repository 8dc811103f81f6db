/*
 * Builds the texts of the sound grid and its status panel from the model or from a recovery. Each
 * row is produced by soundRow, numbered by position in the model or by the file number in a
 * recovery. The number formatting helpers are shared with the import log.
 */
#include "sound/sound_rows.h"

#include <fmt/format.h>

#include "core/text.h"
#include "core/code_tables.h"

namespace navelo {

std::string soundLengthText(std::uint32_t length) {
    // 1920 bytes is one hundredth of a second at 48 kHz with four bytes a frame. Integer division
    // cuts, e.g. 343680 bytes give 179 hundredths, shown as "1.79 s".
    const std::uint32_t hundredths = length / 1920;
    const std::uint32_t whole = hundredths / 100;
    const std::uint32_t part = hundredths % 100;
    if (part == 0) return fmt::format("{} s", whole);
    // Trailing zeros are dropped: 230400 bytes give 120 hundredths, shown as "1.2 s", and 192000
    // give "1 s".
    if (part % 10 == 0) return fmt::format("{}.{} s", whole, part / 10);
    return fmt::format("{}.{:02} s", whole, part);
}

std::vector<std::string> soundRow(std::size_t index, const TSoundEntries& e) {
    // Codes other than 1 show as "-".
    return {zeroPad(index, 3), std::string(soundChannelName(e.channel_configuration)),
            e.sampling_frequency == 1 ? "48kHz" : "-", e.bits_per_sample == 1 ? "16" : "-",
            soundLengthText(e.sound_data_length)};
}

GridText soundGrid(const TSND& m) {
    GridText g{"sgSounds", {kSoundGridHeader.begin(), kSoundGridHeader.end()}, {}};
    const auto& entries = m.index.entries;
    for (std::size_t i = 0; i < entries.size(); ++i) g.rows.push_back(soundRow(i, entries[i]));
    return g;
}

GridText recoveredSoundGrid(const SoundRecovery& r) {
    GridText g{"sgSounds", {kSoundGridHeader.begin(), kSoundGridHeader.end()}, {}};
    const auto& entries = r.model.index.entries;
    // Bounded by both sizes, so a recovery with fewer numbers than entries shows only the numbered
    // ones.
    for (std::size_t i = 0; i < entries.size() && i < r.numbers.size(); ++i) g.rows.push_back(soundRow(r.numbers[i], entries[i]));
    return g;
}

std::string groupedDecimal(std::uint64_t value) {
    std::string digits = std::to_string(value);
    // Commas are inserted from the right end. For "1390226", position 4 gives "1390,226" and then
    // position 1 gives "1,390,226"; three or fewer digits get none.
    for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(digits.size()) - 3; i > 0; i -= 3) {
        digits.insert(static_cast<std::size_t>(i), ",");
    }
    return digits;
}

std::string soundEntryStatus(const TSND& m, std::size_t selected) {
    const auto& entries = m.index.entries;
    if (entries.empty()) return {};
    // A selection past the end shows the last entry.
    const auto& e = entries[std::min(selected, entries.size() - 1)];
    const auto& last = entries.back();
    // Total is the end of the last entry in entry order, excluding its padding; the sum is taken
    // in 64 bits so two 32-bit values cannot overflow.
    const std::uint64_t total = std::uint64_t{last.sound_data_start_address} + last.sound_data_length;
    return fmt::format("Data start: {} ({})  Length: {} ({})  Total data length: {}({})", hexUpper(e.sound_data_start_address, 8),
                       groupedDecimal(e.sound_data_start_address), hexUpper(e.sound_data_length, 8),
                       groupedDecimal(e.sound_data_length), hexUpper(total, 8), groupedDecimal(total));
}

}  // namespace navelo
