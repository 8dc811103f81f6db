// Inserting and deleting sound entries keeps every count, length and address
// in step with the bytes: what is written reads back as the model.
#include <gtest/gtest.h>

#include <random>

#include "core/field_reader.h"
#include "sound/sound_editing.h"
#include "sound/sound_file.h"
#include "support/disc_builder.h"

using namespace navelo;
using namespace navelo::test;

namespace {

// On a failed read it records a non-fatal failure and returns an empty model, so the test goes on
// and fails on its own checks.
TSND readModel(const std::vector<std::uint8_t>& bytes) {
    FieldReader in(kSoundFileName, bytes);
    auto r = readSound(in);
    EXPECT_TRUE(r.ok()) << r.error().describe();
    return r.ok() ? r->model : TSND{};
}

// The codes 3, 1 and 1 are the ones soundFile gives its entries; the start address is left for
// insertSoundEntry to set.
TSoundEntries entryOf(std::uint32_t size, std::uint8_t fill, std::uint8_t channels = 3) {
    TSoundEntries e;
    e.channel_configuration = channels;
    e.sampling_frequency = 1;
    e.bits_per_sample = 1;
    e.data.assign(size, fill);
    e.sound_data_length = size;
    return e;
}

// The model as written and read back again.
void expectWritable(const TSND& m, const std::string& what) {
    auto bytes = writeSound(m);
    ASSERT_TRUE(bytes.ok()) << what;
    FieldReader in(kSoundFileName, *bytes);
    auto again = readSound(in);
    ASSERT_TRUE(again.ok()) << what << ": " << again.error().describe();
    EXPECT_EQ(again->model, m) << what;
    // Besides the round trip, every data start must fall on a 4-byte boundary.
    for (const auto& e : m.index.entries) EXPECT_EQ(e.sound_data_start_address % 4, 0u) << what;
}

}  // namespace

TEST(SoundEditing, InsertAfterAnEntryMovesTheRestDown) {
    TSND m = readModel(soundFile({8, 6}));
    const auto indexLength = m.index.length;
    const auto dataStart = m.SoundData_start_address;
    ASSERT_TRUE(insertSoundEntry(m, 1, entryOf(192000, 0x11)).ok());
    ASSERT_EQ(m.index.entries.size(), 3u);
    EXPECT_EQ(m.index.number_of_sound_entries, 3);
    // Each entry takes a 10-byte slot in the SoundIndex, so one insert adds 10 to the index length
    // and moves the data start by 10.
    EXPECT_EQ(m.index.length, indexLength + 10);
    EXPECT_EQ(m.SoundData_start_address, dataStart + 10);
    EXPECT_EQ(m.index.entries[1].data.front(), 0x11);
    // The new entry takes the place of the old entry 1 at address 8, after the 8 bytes of entry 0;
    // 192000 is a multiple of 4, so the old entry 1 moves to 8 + 192000 with no padding.
    EXPECT_EQ(m.index.entries[1].sound_data_start_address, 8u);
    EXPECT_EQ(m.index.entries[2].sound_data_start_address, 8u + 192000);
    EXPECT_EQ(m.index.entries[2].sound_data_length, 6u);
    expectWritable(m, "insert");

    ASSERT_TRUE(deleteSoundEntry(m, 0));
    EXPECT_EQ(m.index.entries[0].data.front(), 0x11);
    // Deleting entry 0 moves every later entry up by its 8 bytes, so the inserted entry now starts
    // at 0.
    EXPECT_EQ(m.index.entries[0].sound_data_start_address, 0u);
    EXPECT_EQ(m.index.length, indexLength);
    expectWritable(m, "delete");
    // Only two entries remain, so index 2 is out of range and the delete is refused.
    EXPECT_FALSE(deleteSoundEntry(m, 2));
}

TEST(SoundEditing, FirstEntryOfAnEmptyFileAndTheLastOneDeleted) {
    TSND m;
    ASSERT_TRUE(insertSoundEntry(m, 0, entryOf(10, 1, 1)).ok());
    ASSERT_TRUE(insertSoundEntry(m, 7, entryOf(4, 2)).ok());  // beyond the end: appended
    // Any position past the end appends; the first entry has 10 bytes, and rounding up to 4 puts
    // the second at 12.
    EXPECT_EQ(m.index.entries[1].sound_data_start_address, 12u);
    expectWritable(m, "two");
    ASSERT_TRUE(deleteSoundEntry(m, 0));
    ASSERT_TRUE(deleteSoundEntry(m, 0));
    EXPECT_EQ(m.index.number_of_sound_entries, 0);
    // With no entries the SoundIndex is 2 bytes long, and 44 + 2 gives a data start of 46.
    EXPECT_EQ(m.SoundData_start_address, 46u);
    expectWritable(m, "none");
}

TEST(SoundEditing, RefusalsLeaveTheModelAlone) {
    TSND m;
    // 255 inserts fill the table; the 256th, checked next, must fail without touching the model.
    for (int i = 0; i < 255; ++i) ASSERT_TRUE(insertSoundEntry(m, 0, entryOf(4, static_cast<std::uint8_t>(i))).ok());
    const TSND full = m;
    auto refused = insertSoundEntry(m, 0, entryOf(4, 0));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, "sound.bdmv holds at most 255 sound entries");
    EXPECT_EQ(m, full);
    expectWritable(m, "255 entries");

    TSND one;
    // A zero-length entry is refused and the empty model stays empty.
    EXPECT_FALSE(insertSoundEntry(one, 0, entryOf(0, 0)).ok());
    EXPECT_TRUE(one.index.entries.empty());
}

TEST(SoundEditing, AnEntryAfterOddDataStartsAlignedAgain) {
    // A file whose last entry has an odd length and no padding bytes after it.
    TSND m = readModel(soundFile({8, 6}));
    m.index.entries[1].data.push_back(0x77);
    m.index.entries[1].padding.clear();
    // Entry 1 becomes 7 bytes with no padding; layOutSound recomputes the layout, so its data end
    // at 8 + 7 = 15.
    layOutSound(m);
    ASSERT_TRUE(insertSoundEntry(m, 2, entryOf(4, 9)).ok());
    // The new entry does not start at 15 but at 16, the next multiple of 4.
    EXPECT_EQ(m.index.entries[2].sound_data_start_address, 16u);
    expectWritable(m, "after odd data");
}

TEST(SoundEditing, RandomEditsAlwaysWriteWhatTheModelHolds) {
    std::mt19937 random(20261212);
    TSND m = readModel(soundFile({8, 6, 12}));
    // ExtensionData is cleared before the random edits.
    m.extension = {};
    for (int step = 0; step < 300; ++step) {
        const std::size_t n = m.index.entries.size();
        // When entries exist, about one step in three deletes one at a random position; otherwise
        // the step inserts.
        if (n > 0 && random() % 3 == 0) {
            deleteSoundEntry(m, random() % n);
        } else {
            // Sizes are even, from 2 to 80 bytes.
            const auto size = static_cast<std::uint32_t>(2 * (1 + random() % 40));
            (void)insertSoundEntry(m, random() % (n + 1), entryOf(size, static_cast<std::uint8_t>(step), random() % 2 ? 1 : 3));
        }
        expectWritable(m, "step " + std::to_string(step));
        // The loop stops at the first failing step, so one failure gives one report.
        if (HasFailure()) break;
    }
}
