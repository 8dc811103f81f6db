// A damaged sound.bdmv: which entries are still taken from it, and that each
// one taken is exactly the entry of the intact file.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/field_reader.h"
#include "sound/sound_file.h"
#include "sound/sound_recovery.h"
#include "sound/sound_rows.h"
#include "sound/wav_file.h"
#include "support/byte_builder.h"

using namespace navelo;
using namespace navelo::test;

namespace {

struct Slot {
    std::uint8_t format = 0x31;
    std::uint32_t start = 0;
    std::uint32_t length = 0;
};

// Header, SoundIndex, data area (`area`), optional 4 more bytes after it.
struct DamagedBytes {
    std::vector<Slot> slots = {{0x31, 0, 8}, {0x11, 8, 6}, {0x31, 16, 12}};
    std::vector<std::uint8_t> area = [] {
        std::vector<std::uint8_t> a(28);
        for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<std::uint8_t>(0x10 + i);
        return a;
    }();
    int count = -1;
    std::int64_t dataStart = -1, indexLength = -1, extension = 0;
    std::string version = "0200";

    std::vector<std::uint8_t> build() const {
        const auto n = static_cast<std::uint32_t>(slots.size());
        ByteBuilder b;
        b.text("BCLK").text(version);
        b.u32(dataStart >= 0 ? static_cast<std::uint32_t>(dataStart) : 46 + 10 * n);
        b.u32(static_cast<std::uint32_t>(extension)).zeros(24);
        b.u32(indexLength >= 0 ? static_cast<std::uint32_t>(indexLength) : 2 + 10 * n);
        b.u8(0).u8(count >= 0 ? static_cast<std::uint32_t>(count) : n);
        for (const auto& s : slots) b.u8(s.format).u8(0x40).u32(s.start).u32(s.length);
        b.raw(area);
        return b;
    }
};

std::optional<SoundRecovery> recoverFrom(const std::vector<std::uint8_t>& bytes, Error* strictError = nullptr) {
    FieldReader in(kSoundFileName, bytes);
    auto strict = readSound(in);
    if (strict.ok()) return std::nullopt;
    if (strictError) *strictError = strict.error();
    return recoverSound(in, strict.error());
}

TSND intact() {
    FieldReader in(kSoundFileName, DamagedBytes{}.build());
    auto r = readSound(in);
    EXPECT_TRUE(r.ok());
    return r->model;
}

// Every entry taken is the intact file's entry of that number, to the byte and
// as exported; an entry whose fields were damaged (`changed`) holds the bytes its
// damaged fields point at.
void expectIntactEntries(const SoundRecovery& r, const TSND& whole, const std::string& name,
                         const std::vector<std::size_t>& changed = {}) {
    ASSERT_EQ(r.numbers.size(), r.model.index.entries.size()) << name;
    EXPECT_EQ(r.model.index.number_of_sound_entries, r.numbers.size()) << name;
    for (std::size_t k = 0; k < r.numbers.size(); ++k) {
        const auto& got = r.model.index.entries[k];
        EXPECT_EQ(got.data.size(), got.sound_data_length) << name;
        if (std::find(changed.begin(), changed.end(), r.numbers[k]) != changed.end()) continue;
        ASSERT_LT(r.numbers[k], whole.index.entries.size()) << name;
        const auto& want = whole.index.entries[r.numbers[k]];
        EXPECT_EQ(got.data, want.data) << name << " entry " << r.numbers[k];
        EXPECT_EQ(got.channel_configuration, want.channel_configuration) << name;
        EXPECT_EQ(mkWav(got), mkWav(want)) << name << " entry " << r.numbers[k];
    }
}

}  // namespace

TEST(SoundRecovery, DamagedFilesGiveUpOnlyTheirWholeEntries) {
    struct Case {
        std::string name;
        DamagedBytes file;
        std::size_t cutTo = 0;  // 0: not cut
        std::vector<std::size_t> recovered;
        std::optional<std::size_t> announced = 3;
        std::vector<std::size_t> changed = {};  // entries whose own fields are damaged
    };
    std::vector<Case> cases;
    cases.push_back({"cut in the last entry's data", {}, 46 + 30 + 20, {0, 1}});
    cases.push_back({"cut in the entry table", {}, 46 + 15, {}});
    cases.push_back({"cut in the header", {}, 40, {}, std::nullopt});
    {
        Case c{"offset beyond the file", {}, 0, {0, 2}};
        c.file.slots[1].start = 0x7FFFFFF0;
        cases.push_back(c);
    }
    {
        Case c{"length beyond the file", {}, 0, {1, 2}};
        c.file.slots[0].length = 0xFFFFFFFF;
        cases.push_back(c);
    }
    {
        // Which of two overlapping entries is wrong cannot be told: both are taken.
        Case c{"second entry inside the first", {}, 0, {0, 1, 2}, 3, {1}};
        c.file.slots[1].start = 4;
        cases.push_back(c);
    }
    {
        Case c{"first entry inside the last", {}, 0, {0, 1, 2}, 3, {0}};
        c.file.slots[0].start = 20;
        c.file.slots[0].length = 8;
        cases.push_back(c);
    }
    {
        // Five entries on the same 28 bytes of a 124-byte file: the fifth would take more than the file.
        Case c{"entries sharing their data", {}, 0, {0, 1, 2, 3}, 5, {0, 1, 2, 3, 4}};
        c.file.slots.assign(5, Slot{0x31, 0, 28});
        cases.push_back(c);
    }
    {
        Case c{"empty entry", {}, 0, {0, 2}};
        c.file.slots[1].length = 0;
        cases.push_back(c);
    }
    {
        // The slots after the real ones lie in the sound data: they are not entries.
        Case c{"huge count", {}, 0, {0, 1, 2}, 255};
        c.file.count = 255;
        cases.push_back(c);
    }
    {
        Case c{"huge count, data start beyond the file", {}, 0, {}, 200};
        c.file.count = 200;
        c.file.dataStart = 0xFFFFFFF0;
        cases.push_back(c);
    }
    {
        Case c{"data start inside the SoundIndex", {}, 0, {}};
        c.file.dataStart = 50;
        cases.push_back(c);
    }
    {
        Case c{"SoundIndex length beyond the file", {}, 0, {0, 1, 2}};
        c.file.indexLength = 0x10000;
        cases.push_back(c);
    }
    {
        Case c{"ExtensionData inside the data", {}, 0, {0, 1, 2}};
        c.file.extension = 46 + 30 + 4;
        cases.push_back(c);
    }
    const TSND whole = intact();
    for (const auto& c : cases) {
        auto bytes = c.file.build();
        if (c.cutTo) bytes.resize(c.cutTo);
        Error strict;
        const auto r = recoverFrom(bytes, &strict);
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(r->numbers, c.recovered) << c.name;
        EXPECT_EQ(r->announced, c.announced) << c.name;
        // The reason the file was refused stays with what was taken from it.
        EXPECT_EQ(r->damage.message, strict.message) << c.name;
        EXPECT_EQ(r->model.ExtensionData_start_address, 0u) << c.name;
        expectIntactEntries(*r, whole, c.name, c.changed);
        for (std::size_t k = 0; k < r->numbers.size(); ++k) {
            const auto& e = r->model.index.entries[k];
            const auto begin = bytes.begin() + 46 + 10 * static_cast<std::ptrdiff_t>(c.file.slots.size()) + e.sound_data_start_address;
            EXPECT_TRUE(std::equal(e.data.begin(), e.data.end(), begin)) << c.name << " entry " << r->numbers[k];
        }
    }
}

TEST(SoundRecovery, AnotherFormatIsNotRecovered) {
    DamagedBytes wrongVersion;
    wrongVersion.version = "0300";
    EXPECT_FALSE(recoverFrom(wrongVersion.build()));
    auto wrongType = DamagedBytes{}.build();
    wrongType[0] = 'X';
    EXPECT_FALSE(recoverFrom(wrongType));
    EXPECT_FALSE(recoverFrom({}));
}

TEST(SoundRecovery, GridAndCaptionNumberEntriesAsTheFileDoes) {
    DamagedBytes f;
    f.slots[1].start = 0x7FFFFFF0;
    const auto r = recoverFrom(f.build());
    ASSERT_TRUE(r);
    const GridText grid = recoveredSoundGrid(*r);
    ASSERT_EQ(grid.rows.size(), 2u);
    EXPECT_EQ(grid.rows[0], (std::vector<std::string>{"000", "Stereo", "48kHz", "16", "0 s"}));
    EXPECT_EQ(grid.rows[1][0], "002");
    EXPECT_EQ(soundRecoveredText(*r), "2 of 3 sound entries recovered from a damaged file");
    SoundRecovery one;
    one.announced = 1;
    EXPECT_EQ(soundRecoveredText(one), "0 of 1 sound entry recovered from a damaged file");
    EXPECT_EQ(soundRecoveredText(SoundRecovery{}), "0 sound entries recovered from a damaged file");
}

TEST(SoundRecovery, EveryCutAndEveryDamagedByteGivesOnlyIntactEntries) {
    const TSND whole = intact();
    const auto bytes = DamagedBytes{}.build();
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        const auto r = recoverFrom(cut);
        // Cut before its version, the file is not known to be a sound file at all.
        if (n < 8) {
            EXPECT_FALSE(r) << "cut at " << n;
            continue;
        }
        ASSERT_TRUE(r) << "cut at " << n;
        expectIntactEntries(*r, whole, "cut at " + std::to_string(n));
        // An entry whose data lie whole before the cut is taken.
        std::size_t whole_before = 0;
        for (const auto& e : whole.index.entries) {
            whole_before += n >= 46 + 30 && 46 + 30 + e.sound_data_start_address + e.sound_data_length <= n;
        }
        EXPECT_EQ(r->numbers.size(), whole_before) << "cut at " << n;
    }
    // Bytes of the header and SoundIndex overwritten at random: never more than the file, never out of it.
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        auto damaged = bytes;
        for (int k = 0; k < 3; ++k) damaged[8 + random() % 38] = static_cast<std::uint8_t>(random());
        FieldReader in(kSoundFileName, damaged);
        const auto r = recoverSound(in, Error{});
        ASSERT_TRUE(r);
        std::size_t total = 0;
        for (const auto& e : r->model.index.entries) {
            EXPECT_EQ(e.data.size(), e.sound_data_length);
            total += e.data.size();
        }
        EXPECT_LE(total, damaged.size());
        EXPECT_EQ(r->numbers.size(), r->model.index.entries.size());
    }
}
