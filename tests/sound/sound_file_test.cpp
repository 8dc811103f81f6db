// sound.bdmv read and written: what the grid shows, what is kept byte for
// byte, and what is refused before anything of it could be saved damaged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/field_reader.h"
#include "sound/sound_file.h"
#include "sound/sound_rows.h"
#include "support/byte_builder.h"
#include "support/disc_builder.h"

using namespace navelo;
using namespace navelo::test;

namespace {

// One 10-byte SoundIndex slot: format byte, bits byte, start address and length.
struct EntryFields {
    std::uint8_t format = 0x31;  // stereo, 48 kHz
    std::uint8_t bits = 0x40;    // 16 bits
    std::uint32_t start = 0;
    std::uint32_t length = 0;
};

// A sound.bdmv laid out by hand: header, SoundIndex (with `tail` extra
// bytes), `gap` bytes, then `area` as the sound data, then `extension`.
struct SoundBytes {
    std::string version = "0200";
    std::vector<EntryFields> entries;
    // The 24 reserved header bytes between the two addresses and the SoundIndex.
    std::vector<std::uint8_t> reserved = std::vector<std::uint8_t>(24, 0);
    std::uint8_t indexReserved = 0;
    std::size_t tail = 0, gap = 0;
    std::vector<std::uint8_t> area;
    std::vector<std::uint8_t> extension;  // a whole block
    // A value of -1 means the field is computed from the layout; any other value is written as
    // given, so the header can disagree with the bytes that follow.
    int countField = -1, lengthField = -1, dataStartField = -1;
    std::int64_t extensionField = -1;

    std::vector<std::uint8_t> build() const {
        const auto n = static_cast<std::uint32_t>(entries.size());
        // The SoundIndex length counts its reserved byte and count byte (2), 10 bytes per slot and
        // the tail; the 4-byte length field itself is not included.
        const std::uint32_t length = 2 + 10 * n + static_cast<std::uint32_t>(tail);
        // The header before the index body is 44 bytes: BCLK, the version, two addresses, 24
        // reserved bytes and the length field. Two entries with no tail or gap give length 22 and
        // data start 66.
        const std::uint32_t dataStart = 44 + length + static_cast<std::uint32_t>(gap);
        // ExtensionData starts right after the area, or the address is 0 when there is no
        // extension.
        const auto extensionStart = static_cast<std::uint32_t>(extension.empty() ? 0 : dataStart + area.size());
        ByteBuilder b;
        b.text("BCLK").text(version);
        b.u32(dataStartField >= 0 ? static_cast<std::uint32_t>(dataStartField) : dataStart);
        b.u32(extensionField >= 0 ? static_cast<std::uint32_t>(extensionField) : extensionStart);
        b.raw(reserved);
        b.u32(lengthField >= 0 ? static_cast<std::uint32_t>(lengthField) : length);
        b.u8(indexReserved).u8(countField >= 0 ? static_cast<std::uint32_t>(countField) : n);
        for (const auto& e : entries) b.u8(e.format).u8(e.bits).u32(e.start).u32(e.length);
        // Tail and gap bytes count up from 0xA0 and 0xB0, so a round trip that moved or dropped
        // them would not match.
        for (std::size_t i = 0; i < tail; ++i) b.u8(0xA0 + i);
        for (std::size_t i = 0; i < gap; ++i) b.u8(0xB0 + i);
        b.raw(area).raw(extension);
        return b;
    }
};

// Byte i is from + i, wrapping modulo 256.
std::vector<std::uint8_t> counting(std::size_t n, std::uint8_t from = 0) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(from + i);
    return v;
}

Expected<SoundRead> read(const std::vector<std::uint8_t>& bytes) {
    FieldReader in(kSoundFileName, bytes);
    return readSound(in);
}

}  // namespace

TEST(SoundFile, ReadsEntriesAndShowsThemInTheGrid) {
    // The second entry starts at 8 because the 6-byte first entry is padded to 4-byte alignment.
    auto r = read(soundFile({6, 8}));
    ASSERT_TRUE(r.ok()) << r.error().describe();
    const auto& e = r->model.index.entries;
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].channel_configuration, 3);
    EXPECT_EQ(e[0].sampling_frequency, 1);
    EXPECT_EQ(e[0].bits_per_sample, 1);
    EXPECT_EQ(e[1].sound_data_start_address, 8u);
    EXPECT_EQ(e[1].data, counting(8));
    EXPECT_FALSE(r->truncated);
    // The count is shown in bold markup, with the singular "entry" for one.
    EXPECT_EQ(soundFoundLine(2), " Found [b]2[/b] sound entries");
    EXPECT_EQ(soundFoundLine(1), " Found [b]1[/b] sound entry");

    // Two stereo entries of 96,000 and 192,000 bytes, and a mono one of 96,000 (one second, shown as half).
    SoundBytes s;
    s.entries = {{0x31, 0x40, 0, 96000}, {0x31, 0x40, 96000, 192000}, {0x11, 0x40, 288000, 96000}, {0x22, 0x80, 384000, 4}};
    // The area is 384000 bytes for the first three entries plus 4 for the last.
    s.area.assign(384004, 0);
    auto big = read(s.build());
    ASSERT_TRUE(big.ok()) << big.error().describe();
    const GridText grid = soundGrid(big->model);
    EXPECT_EQ(grid.header, (std::vector<std::string>{"No.", "channel", "frequency", "bits/sample", "length"}));
    // The length column divides by 192000 bytes per second whatever the channels: 96000 bytes show
    // as 0.5 s even for the mono entry below.
    EXPECT_EQ(grid.rows[0], (std::vector<std::string>{"000", "Stereo", "48kHz", "16", "0.5 s"}));
    EXPECT_EQ(grid.rows[1], (std::vector<std::string>{"001", "Stereo", "48kHz", "16", "1 s"}));
    EXPECT_EQ(grid.rows[2], (std::vector<std::string>{"002", "Mono", "48kHz", "16", "0.5 s"}));
    // Format 0x22 with bits 0x80 is shown as dashes, and 4 bytes round down to 0 s.
    EXPECT_EQ(grid.rows[3], (std::vector<std::string>{"003", "-", "-", "-", "0 s"}));
    EXPECT_EQ(soundEntryStatus(big->model, 1),
              "Data start: 00017700 (96,000)  Length: 0002EE00 (192,000)  Total data length: 0005DC04(384,004)");
    // A model with no entries gives an empty status.
    EXPECT_EQ(soundEntryStatus(TSND{}, 0), "");
}

TEST(SoundFile, LengthTextCutsToHundredths) {
    const std::vector<std::pair<std::uint32_t, std::string>> cases = {
        {0, "0 s"}, {1919, "0 s"}, {1920, "0.01 s"}, {192000, "1 s"}, {230400, "1.2 s"}, {344444, "1.79 s"}, {19200000, "100 s"}};
    for (const auto& [bytes, text] : cases) EXPECT_EQ(soundLengthText(bytes), text) << bytes;
}

TEST(SoundFile, UnchangedFilesAreWrittenBackByteForByte) {
    // Each case holds bytes the format does not explain; they must come back where they were.
    std::vector<std::pair<std::string, SoundBytes>> cases;
    {
        // Two zero bytes bring the 6-byte first entry up to the second entry's start at 8.
        SoundBytes s;  // entries of 6 and 8 bytes: two zero bytes after the first, none after the second
        s.entries = {{0x31, 0x40, 0, 6}, {0x11, 0x40, 8, 8}};
        s.area = counting(6);
        s.area.insert(s.area.end(), {0, 0});
        auto more = counting(8, 0x40);
        s.area.insert(s.area.end(), more.begin(), more.end());
        cases.emplace_back("aligned", s);
    }
    {
        // Here the data start is 44 + (2 + 10 + 3) + 5 = 64.
        SoundBytes s;  // reserved fields in use, extra bytes in the SoundIndex and before the data
        s.entries = {{0x31, 0x7F, 0, 4}};
        s.reserved = counting(24, 1);
        s.indexReserved = 0x5A;
        s.tail = 3;
        s.gap = 5;
        s.area = counting(4);
        cases.emplace_back("reserved and gaps", s);
    }
    {
        SoundBytes s;  // a lead before the data, odd lengths, junk between the entries and after them
        // The first entry covers bytes 3 to 9 and the second 20 to 29, so area bytes 0–2, 10–19
        // and 30–39 belong to no entry.
        s.entries = {{0x31, 0x40, 3, 7}, {0x31, 0x40, 20, 10}};
        s.area = counting(40, 0x80);
        cases.emplace_back("junk", s);
    }
    {
        SoundBytes s;  // ExtensionData() after the padded data
        s.entries = {{0x31, 0x40, 0, 6}};
        s.area = {1, 2, 3, 4, 5, 6, 0, 0};
        // The extension follows the first entry's 6 bytes and its 2 padding bytes.
        s.extension = extensionBlock({9, 8, 7, 6});
        cases.emplace_back("extension", s);
    }
    {
        SoundBytes s;  // no entries at all, but bytes after the SoundIndex
        // With no entries the data start is 46, and the two bytes after it must survive a write.
        s.area = {0xEE, 0xEE};
        cases.emplace_back("empty", s);
    }
    for (const auto& [name, fields] : cases) {
        const auto bytes = fields.build();
        auto r = read(bytes);
        ASSERT_TRUE(r.ok()) << name << ": " << r.error().describe();
        EXPECT_FALSE(r->truncated) << name;
        auto written = writeSound(r->model);
        ASSERT_TRUE(written.ok()) << name;
        EXPECT_EQ(*written, bytes) << name;
        // Laying the model out changes nothing for a file in entry order.
        TSND laid = r->model;
        // layOutSound must give back the same model when the data already lie in entry order.
        layOutSound(laid);
        EXPECT_EQ(laid, r->model) << name;
    }
}

TEST(SoundFile, DataOutOfOrderIsWrittenInEntryOrderAndReadsBackTheSame) {
    SoundBytes s;
    // The first table entry's data lie after the second's, at 12 and at 0.
    s.entries = {{0x31, 0x40, 12, 8}, {0x31, 0x40, 0, 12}};
    s.area = counting(20);
    auto r = read(s.build());
    ASSERT_TRUE(r.ok());
    auto written = writeSound(r->model);
    ASSERT_TRUE(written.ok());
    auto again = read(*written);
    ASSERT_TRUE(again.ok());
    const auto& e = again->model.index.entries;
    // After writing, the first entry's data come first at address 0 and hold area bytes 12–19.
    EXPECT_EQ(e[0].sound_data_start_address, 0u);
    EXPECT_EQ(e[0].data, counting(8, 12));
    EXPECT_EQ(e[1].data, counting(12));
}

TEST(SoundFile, EmptiedExtensionDataIsNotWritten) {
    SoundBytes s;
    s.entries = {{0x31, 0x40, 0, 4}};
    s.area = {1, 2, 3, 4};
    s.extension = extensionBlock({1, 2, 3});
    auto r = read(s.build());
    ASSERT_TRUE(r.ok());
    // A block built from three bytes is summed up as one entry of 27 bytes.
    EXPECT_EQ(ExtDatCap(r->model.extension), "1 entry, 27 bytes");
    r->model.extension = {};
    // Both the block and its start address are cleared; the expected output is the same file built
    // with no extension.
    r->model.ExtensionData_start_address = 0;
    auto written = writeSound(r->model);
    ASSERT_TRUE(written.ok());
    SoundBytes plain = s;
    plain.extension.clear();
    EXPECT_EQ(*written, plain.build());
}

TEST(SoundFile, InconsistentFilesAreRefusedWithTheirReason) {
    const auto base = [] {
        SoundBytes s;
        s.entries = {{0x31, 0x40, 0, 8}, {0x31, 0x40, 8, 8}};
        s.area = counting(16);
        return s;
    };
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        std::string message;
    };
    std::vector<Case> cases;
    {
        auto s = base();
        s.version = "0400";
        cases.push_back({"version", s.build(), "Format error sound.bdmv"});
    }
    // Ten bytes are far short of the 46-byte header, the 44 bytes plus the index's reserved and
    // count bytes.
    cases.push_back({"no header", {'B', 'C', 'L', 'K', '0', '2', '0', '0', 0, 0}, "sound.bdmv ends inside its header (10 of 46 bytes)"});
    {
        auto s = base();
        s.countField = 200;
        // The file is 44 + 22 + 16 = 82 bytes; the 36 bytes after the 46-byte header hold three
        // whole 10-byte slots, the third being sound data read as a slot.
        cases.push_back({"count", s.build(), "sound.bdmv ends before its last sound entry (200 announced, 3 present)"});
    }
    {
        auto s = base();
        s.lengthField = 12;
        // Two slots need 2 + 2 × 10 = 22 bytes.
        cases.push_back({"index too small", s.build(), "SoundIndex length 12 of sound.bdmv is too small for its 2 sound entries (22 bytes needed)"});
    }
    {
        auto s = base();
        s.lengthField = 0x10000;
        cases.push_back({"index too long", s.build(), "SoundIndex length 65536 runs beyond the end of sound.bdmv (82 bytes)"});
    }
    {
        auto s = base();
        s.dataStartField = 50;
        // The index ends at 44 + 22 = 66 = $42, so a data start of 50 = $32 lies inside it.
        cases.push_back({"data in index", s.build(), "SoundData_start_address $00000032 of sound.bdmv lies inside the SoundIndex (which ends at $00000042)"});
    }
    {
        auto s = base();
        s.dataStartField = 0x7FFFFFFF;
        cases.push_back({"data beyond", s.build(), "SoundData_start_address $7FFFFFFF lies beyond the end of sound.bdmv (82 bytes)"});
    }
    {
        auto s = base();
        s.entries[1].length = 0;
        cases.push_back({"empty entry", s.build(), "Sound entry 1 of sound.bdmv is empty (sound_data_length 0)"});
    }
    {
        auto s = base();
        s.entries[1].length = 0xFFFFFFFF;
        // Entry 1 starts at 66 + 8 = 74 = $4A, and the length is printed in decimal.
        cases.push_back({"entry beyond", s.build(), "sound.bdmv ends inside the data of sound entry 1 ($0000004A + 4294967295 bytes, file of 82 bytes)"});
    }
    {
        auto s = base();
        s.entries[1].start = 4;
        // Entry 1 now starts at 4, inside entry 0's bytes 0 to 7.
        cases.push_back({"overlap", s.build(), "The data of sound entries 0 and 1 overlap in sound.bdmv"});
    }
    {
        auto s = base();
        s.extensionField = 70;
        // The data end at 66 + 16 = 82 = $52, so an extension at 70 = $46 lies inside them.
        cases.push_back({"extension in data", s.build(), "ExtensionData_start_address $00000046 of sound.bdmv lies inside the sound data (which ends at $00000052)"});
    }
    {
        auto s = base();
        s.extensionField = 0x100;
        cases.push_back({"extension beyond", s.build(), "ExtensionData_start_address $00000100 lies beyond the end of sound.bdmv (82 bytes)"});
    }
    for (const auto& c : cases) {
        auto r = read(c.bytes);
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.error().message, c.message) << c.name;
        // Every refusal names sound.bdmv as the file it came from.
        EXPECT_EQ(r.error().file, kSoundFileName) << c.name;
    }
}

TEST(SoundFile, EveryCutIsNoticed) {
    // The last entry needs no padding, so that every byte of the file is needed.
    SoundBytes s;
    // The second entry ends exactly at the end of the area, so no byte can be cut without losing
    // data.
    s.entries = {{0x31, 0x40, 0, 6}, {0x31, 0x40, 8, 8}};
    s.area = counting(6);
    s.area.insert(s.area.end(), {0, 0});
    auto more = counting(8);
    s.area.insert(s.area.end(), more.begin(), more.end());
    const auto whole = s.build();
    // Every prefix, from empty up to one byte short, must be refused.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(read(cut).ok()) << "cut at " << n;
    }
    // Inside ExtensionData() the file still reads, but the cut is reported.
    s.extension = extensionBlock({1, 2, 3, 4});
    auto withExtension = s.build();
    // Dropping 6 bytes cuts only into the extension block, so the read succeeds but reports the
    // cut.
    withExtension.resize(withExtension.size() - 6);
    auto r = read(withExtension);
    ASSERT_TRUE(r.ok());
    ASSERT_TRUE(r->truncated);
    EXPECT_EQ(r->truncated->message, "sound.bdmv ends inside its ExtensionData()");
}

TEST(SoundFile, WriterRefusesWhatNoFileCanHold) {
    TSND m;
    // The count is stored in one byte (see the u8 written in build), so 256 four-byte entries
    // cannot be written.
    m.index.entries.resize(256, TSoundEntries{3, 1, 1, 0, 0, 4, {0, 0, 0, 0}, {}});
    auto r = writeSound(m);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, "sound.bdmv not written: 256 sound entries, at most 255 fit");
}
