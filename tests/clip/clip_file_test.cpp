/*
 * Tests the clip information reader, the grid functions built on its model, and the writer.
 * ClpiFixture builds clip bytes with chosen ATC sequences, program streams, fonts and EP entries.
 * readBytes turns those bytes into a ClipRead whose model feeds the grid functions, and whose
 * truncated and unwritable reports say why a file is incomplete or cannot be written back. Writer
 * tests write the model with written and expect the input bytes again, including the odd reserved
 * bytes and gaps made by oddClip and withGapBefore; they also check that replaceExtensionData
 * keeps the header addresses consistent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "clip/clip_file.h"
#include "clip/clip_rows.h"
#include "clpi_fixture.h"
#include "core/field_reader.h"
#include "core/extension_data.h"
#include "support/disc_builder.h"
#include "support/test_paths.h"

namespace navelo {
namespace {

using test::ClpiFixture;
using test::FixtureStream;

// The name is used only in messages; its default, 00001.clpi, is the file name the truncation test
// expects in its report.
Expected<ClipRead> readBytes(const std::vector<std::uint8_t>& bytes, const std::string& name = "00001.clpi") {
    FieldReader in(name, bytes);
    return readClip(in);
}

// Declared here because the HEVC test uses it before its definition further down.
std::vector<std::uint8_t> written(const TCLPI& m);

// Collects column c of every row; at throws if a row is shorter than that.
std::vector<std::string> column(const GridText& g, std::size_t c) {
    std::vector<std::string> out;
    for (const auto& r : g.rows) out.push_back(r.at(c));
    return out;
}

TEST(ClipFile, ReadsEveryStructureIntoTheGrids) {
    ClpiFixture f;
    f.atcDeltas = {0x10, 0x20, 0xABCDEF01};
    f.atcs = {{0, 0, {{0x1001, 0, 0x0B43E20B, 0x0B8097EB}}}, {0x500, 1, {{0x1001, 0x500, 1, 2}}}};
    f.programs = {test::sampleStreams()};
    const auto read = readBytes(f.build());
    ASSERT_TRUE(read.ok());
    EXPECT_FALSE(read->truncated);
    const TCLPI& m = read->model;
    EXPECT_EQ(m.ClipInfo.TS_recording_rate, 6000000u);
    EXPECT_EQ(m.ClipInfo.number_of_source_packets, 1000u);

    const GridText atc = atcDeltaGrid(m);
    EXPECT_EQ(column(atc, 0), (std::vector<std::string>{"0", "1", "2"}));
    // The third delta prints in hex, 0xABCDEF01 as ABCDEF01.
    EXPECT_EQ(atc.rows[2], (std::vector<std::string>{"2", "ABCDEF01", "00003", "M2TS"}));

    EXPECT_EQ(column(sequenceGrid(m), 0), (std::vector<std::string>{"0", "1"}));
    const GridText stc = stcGrid(m);
    EXPECT_EQ(column(stc, 0), (std::vector<std::string>{"0", "1"}));
    // The first STC row of ATC sequence 0 shows the PID and the two times from the fixture, in
    // hex.
    EXPECT_EQ(stc.rows[0], (std::vector<std::string>{"0", "1001", "00000000", "0B43E20B", "0B8097EB"}));
    EXPECT_TRUE(showsSTCSequences(m));

    const GridText ci = programGrid(m);
    // One row per stream of the sample program, in order.
    ASSERT_EQ(ci.rows.size(), 4u);
    EXPECT_EQ(ci.rows[0], (std::vector<std::string>{"1", "1011", "AVC", "1080p, 23.976, 16:9"}));
    EXPECT_EQ(ci.rows[1], (std::vector<std::string>{"2", "1100", "LPCM", "Multi-ch., 48 kHz, eng"}));
    EXPECT_EQ(ci.rows[2], (std::vector<std::string>{"3", "1200", "PG", "eng"}));
    EXPECT_EQ(ci.rows[3], (std::vector<std::string>{"4", "1400", "IG", "jpn"}));
    EXPECT_EQ(programStreamsFoundLine(m), "[b]4[/b] Program stream(s) found.");

    // w3 = 0x0123, w4 = 0x4567: coarse is w3 >> 2, fine the low two bits of w3 above w4.
    const GridText ep = epMapGrid(m);
    ASSERT_EQ(ep.rows.size(), 1u);
    // With w3 = 0x0123: 0x0123 >> 2 = 0x48, printed 0048; its low two bits, 3, placed above 0x4567
    // give 0x34567.
    EXPECT_EQ(ep.rows[0], (std::vector<std::string>{"0", "1011", "1", "0048", "34567", "0000000E"}));
    // The fixture has no extension block, hence this caption.
    EXPECT_EQ(ExtDatCap(m.extension), "no ExtensionData()");
}

TEST(ClipFile, VideoAspectAndOtherDetails) {
    struct Case {
        std::vector<std::uint8_t> attributes;
        std::uint8_t type;
        const char* details;
    };
    const Case cases[] = {
        {test::videoAttributes(6, 1, 3), 0x1B, "1080p, 23.976, 16:9"},
        {test::videoAttributes(4, 4, 2), 0x02, "1080i, 29.97, 4:3"},
        {test::videoAttributes(5, 6, 0), 0xEA, "720p, 50, 16:9"},
        {test::audioAttributes(3, 1, "fra"), 0x81, "Stereo, 48 kHz, fra"},
        {test::graphicsAttributes("deu"), 0x90, "deu"},
    };
    // Each case puts one stream in a fresh fixture and checks only its details column.
    for (const auto& c : cases) {
        ClpiFixture f;
        f.programs = {{FixtureStream{0x1011, c.type, c.attributes}}};
        const auto read = readBytes(f.build());
        ASSERT_TRUE(read.ok());
        EXPECT_EQ(programGrid(read->model).rows.at(0).at(3), c.details);
    }
    // Text subtitles: the character code, then the language.
    ClpiFixture f;
    test::ByteBuilder text;
    // One byte of character code, three of language, then sixteen zero bytes.
    text.u8(1).text("eng").zeros(16);
    f.programs = {{FixtureStream{0x1800, 0x92, text}}};
    EXPECT_EQ(programGrid(readBytes(f.build())->model).rows.at(0).at(3), "1, eng");
}

TEST(ClipFile, UnknownCodingTypeIsSteppedOverByItsLength) {
    ClpiFixture f;
    // A video type the tables do not name (MVC), then an ordinary audio stream.
    f.programs = {{FixtureStream{0x1012, 0x20, test::videoAttributes(6, 1, 3)},
                   FixtureStream{0x1100, 0x81, test::audioAttributes(3, 1, "jpn")}}};
    const auto read = readBytes(f.build());
    ASSERT_TRUE(read.ok());
    const GridText ci = programGrid(read->model);
    // An unnamed type leaves coding and details empty; the next stream still reads correctly,
    // which shows the reader stepped over the unnamed stream by its length.
    EXPECT_EQ(ci.rows[0], (std::vector<std::string>{"1", "1012", "", ""}));
    EXPECT_EQ(ci.rows[1], (std::vector<std::string>{"2", "1100", "DD", "Stereo, 48 kHz, jpn"}));
}

// Ultra HD clips (version 0300): HEVC with its dynamic range, colour space and flags.
TEST(ClipFile, HevcDetailsNameTheUltraHdAttributes) {
    struct Case {
        std::vector<std::uint8_t> attributes;  // the first four bytes after the type byte
        std::string details;
    };
    const std::vector<Case> cases{
        {{0x81, 0x30, 0x01, 0x00}, "2160p, 23.976, 16:9, SDR, BT.709"},
        {{0x81, 0x30, 0x12, 0x00}, "2160p, 23.976, 16:9, HDR10, BT.2020"},
        {{0x87, 0x30, 0x12, 0x80}, "2160p, 59.94, 16:9, HDR10, BT.2020, HDR10+"},
        {{0x81, 0x31, 0x22, 0x00}, "2160p, 23.976, 16:9, Dolby Vision, BT.2020, CR"},
        {{0x61, 0x20, 0x70, 0x7F}, "1080p, 23.976, 4:3, dynamic range 7, colour space 0"},
    };
    for (const auto& c : cases) {
        ClpiFixture f;
        f.version = "0300";
        auto attributes = c.attributes;
        // Pads the attributes to 20 bytes, with zeros after the four chosen ones.
        attributes.resize(20, 0);
        f.programs = {{FixtureStream{0x1011, 0x24, attributes}, FixtureStream{0x1100, 0x81, test::audioAttributes(3, 1, "jpn")}}};
        const auto bytes = f.build();
        const auto read = readBytes(bytes);
        ASSERT_TRUE(read.ok());
        const GridText ci = programGrid(read->model);
        EXPECT_EQ(ci.rows[0], (std::vector<std::string>{"1", "1011", "HEVC", c.details}));
        // The audio stream after the HEVC one still reads correctly.
        EXPECT_EQ(ci.rows[1][3], "Stereo, 48 kHz, jpn");
        // Shown only: the bytes are written back as read.
        EXPECT_EQ(written(read->model), bytes);
    }
}

TEST(ClipFile, LaterProgramSequenceOverwritesTheRows) {
    ClpiFixture f;
    std::vector<FixtureStream> five;
    for (std::uint16_t i = 0; i < 5; ++i) five.push_back({static_cast<std::uint16_t>(0x1100 + i), 0x81, test::audioAttributes(3, 1, "eng")});
    std::vector<FixtureStream> three = {{0x1011, 0x1B, test::videoAttributes(6, 1, 3)},
                                        {0x1200, 0x90, test::graphicsAttributes("jpn")},
                                        {0x1300, 0x20, test::videoAttributes(6, 1, 3)}};
    // Two sequences: five audio streams, then three streams of which the last has the unnamed type
    // 0x20.
    f.programs = {five, three};
    const auto read = readBytes(f.build());
    const GridText ci = programGrid(read->model);
    // The later sequence replaces the rows, which leaves three.
    ASSERT_EQ(ci.rows.size(), 3u);
    EXPECT_EQ(ci.rows[0][1], "1011");
    EXPECT_EQ(ci.rows[1][3], "jpn");
    // The unknown type keeps what the earlier sequence showed in its row.
    EXPECT_EQ(ci.rows[2][1], "1300");
    EXPECT_EQ(ci.rows[2][3], "Stereo, 48 kHz, eng");
    // The count line reports five, as in the first sequence, not the three rows shown.
    EXPECT_EQ(programStreamsFoundLine(read->model), "[b]5[/b] Program stream(s) found.");
}

TEST(ClipFile, FontPanelEmptyCPIAndStcPanel) {
    ClpiFixture f;
    // With application type 6 the font files are shown; type 1, tried below, hides them.
    f.applicationType = 6;
    f.fonts = {"00001", "00002"};
    f.emptyCPI = true;
    // One ATC sequence with no STC entries, so no STC panel is shown.
    f.atcs = {{0, 0, {}}};
    const auto read = readBytes(f.build());
    ASSERT_TRUE(read.ok());
    EXPECT_TRUE(showsFontFiles(read->model));
    EXPECT_EQ(fontFileGrid(read->model).rows, (std::vector<std::vector<std::string>>{{"1", "00001"}, {"2", "00002"}}));
    EXPECT_FALSE(hasEPmap(read->model));
    // An empty CPI gives no EP map and no EP rows.
    EXPECT_TRUE(epMapGrid(read->model).rows.empty());
    EXPECT_FALSE(showsSTCSequences(read->model));

    f.applicationType = 1;
    EXPECT_FALSE(showsFontFiles(readBytes(f.build())->model));
}

TEST(ClipFile, VersionsAndMagic) {
    ClpiFixture f;
    // Versions 0100, 0200 and 0300 are accepted with the fixture otherwise unchanged.
    for (const char* v : {"0100", "0200", "0300"}) {
        f.version = v;
        EXPECT_TRUE(readBytes(f.build()).ok()) << v;
    }
    f.version = "0400";
    const auto bad = readBytes(f.build(), "00007.clpi");
    ASSERT_FALSE(bad.ok());
    // A rejected version fails with a message naming the file passed to readBytes.
    EXPECT_EQ(bad.error().message, "Invalid format: 00007.clpi");
    auto bytes = ClpiFixture{}.build();
    bytes[0] = 'X';
    EXPECT_FALSE(readBytes(bytes).ok());
    // Two bytes are too short for a header.
    EXPECT_FALSE(readBytes({'H', 'D'}).ok());
}

TEST(ClipFile, TruncatedFilesSayWhereAndShowNothingPastTheEnd) {
    ClpiFixture f;
    f.programs = {test::sampleStreams()};
    const auto whole = f.build();
    // Cut inside ClipInfo, inside the program streams, and just before ClipMark.
    const auto programStart = (std::size_t{whole[12]} << 24) | (std::size_t{whole[13]} << 16) | (std::size_t{whole[14]} << 8) | whole[15];
    // A cut does not fail the read: it returns what was read, along with a truncation report
    // naming the file.
    for (std::size_t cut : {std::size_t{60}, programStart + 20, whole.size() - 2}) {
        const std::vector<std::uint8_t> bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        const auto read = readBytes(bytes);
        ASSERT_TRUE(read.ok()) << cut;
        ASSERT_TRUE(read->truncated) << cut;
        EXPECT_EQ(read->truncated->file, "00001.clpi");
        EXPECT_NE(read->truncated->describe().find("00001.clpi ends before"), std::string::npos);
        // A row with PID 0000 would be a stream shown from bytes that were never there.
        for (const auto& row : programGrid(read->model).rows) EXPECT_NE(row[1], "0000") << cut;
    }
    // Start addresses far beyond the file.
    auto bytes = whole;
    // Setting the high byte of the address at offset 8 to 0x7F puts SequenceInfo far past the end,
    // so no sequence rows are read.
    bytes[8] = 0x7F;
    const auto read = readBytes(bytes);
    ASSERT_TRUE(read.ok());
    EXPECT_TRUE(read->truncated);
    EXPECT_TRUE(sequenceGrid(read->model).rows.empty());
}

TEST(ClipFile, ThousandsSeparator) {
    EXPECT_EQ(thousandsText(0), "0");
    EXPECT_EQ(thousandsText(999), "999");
    EXPECT_EQ(thousandsText(1000000), "1,000,000");
    EXPECT_EQ(thousandsText(1234567), "1,234,567");
}

TEST(ClipFile, EveryCorpusClipReadsInFull) {
    const auto root = test::corpusDir();
    // Without the corpus the test is skipped.
    if (root.empty()) GTEST_SKIP() << "corpus not present";
    int clips = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".clpi") continue;
        auto in = FieldReader::open(entry.path());
        ASSERT_TRUE(in.ok()) << entry.path();
        const auto read = readClip(*in);
        ASSERT_TRUE(read.ok()) << entry.path();
        // gtest streams the message only on failure, so describe is reached only when truncated is
        // set.
        EXPECT_FALSE(read->truncated) << entry.path() << ": " << read->truncated->describe();
        const GridText ci = programGrid(read->model);
        EXPECT_FALSE(ci.rows.empty()) << entry.path();
        // Each PID prints as exactly four hex digits.
        for (const auto& row : ci.rows) EXPECT_EQ(row[1].size(), 4u) << entry.path();
        ++clips;
    }
    EXPECT_GT(clips, 300);
}


// Records a failed write as a test failure and returns an empty vector, so the caller's comparison
// fails instead of reading from an error.
std::vector<std::uint8_t> written(const TCLPI& m) {
    auto bytes = writeClip(m);
    EXPECT_TRUE(bytes.ok()) << (bytes.ok() ? std::string() : bytes.error().message);
    return bytes.ok() ? *bytes : std::vector<std::uint8_t>{};
}

// Big-endian 32-bit read; at throws if fewer than four bytes remain.
std::uint32_t at32(const std::vector<std::uint8_t>& b, std::size_t o) {
    return (std::uint32_t{b.at(o)} << 24) | (std::uint32_t{b.at(o + 1)} << 16) | (std::uint32_t{b.at(o + 2)} << 8) | b.at(o + 3);
}

// A clip whose every reserved field, rest and gap holds bytes the reader does
// not interpret: all of them must come back.
std::vector<std::uint8_t> oddClip(bool withExtension) {
    ClpiFixture f;
    f.atcDeltas = {0x10, 0x20};
    f.applicationType = 6;
    f.fonts = {"00001"};
    f.programs = {test::sampleStreams(), {FixtureStream{0x1011, 0x24, {0x81, 0x30, 0x12, 0x80, 1, 2, 3}}}};
    f.eps = {test::FixtureEP{0x1011, 0xFFC7, 0x0123, 0x4567, 0x0E}};
    f.extension = withExtension ? test::extensionBlock({1, 2, 3, 4, 5}) : std::vector<std::uint8_t>{};
    auto b = f.build();
    // Reserved bytes of the header and of ClipInfo, and network_information.
    for (std::size_t o : {28, 39, 44, 45, 48, 60, 150, 187, 195, 210, 220}) b[o] = static_cast<std::uint8_t>(0xA0 + o % 16);
    return b;
}

// Inserts `gap` bytes before the block whose start address is in the header
// at `field`, moving every later address by as much.
std::vector<std::uint8_t> withGapBefore(std::vector<std::uint8_t> b, std::size_t field, std::size_t gap) {
    // The 0x5A filler goes at the block's old start, which pushes the block back by gap bytes.
    const std::uint32_t where = at32(b, field);
    b.insert(b.begin() + where, gap, 0x5A);
    // Header addresses sit at 8, 12, 16, 20 and 24; with field 12 and gap 5, the address at 8
    // stays and the four from 12 on grow by 5.
    for (std::size_t f = field; f <= 24; f += 4) {
        const std::uint32_t a = at32(b, f);
        // A zero address means the block is absent, and it must stay zero.
        if (a == 0) continue;
        const std::uint32_t moved = a + static_cast<std::uint32_t>(gap);
        // Written back big-endian, most significant byte first.
        for (int i = 0; i < 4; ++i) b[f + i] = static_cast<std::uint8_t>(moved >> (24 - 8 * i));
    }
    return b;
}

TEST(ClipWriter, UnchangedClipsAreWrittenBackByteForByte) {
    ClpiFixture plain;
    plain.programs = {test::sampleStreams()};
    ClpiFixture emptyCPI = plain;
    emptyCPI.emptyCPI = true;
    auto emptyBlock = plain.build();
    // Points the ExtensionData address at offset 24 to the old end of the file, where the appended
    // bytes begin.
    emptyBlock[24] = static_cast<std::uint8_t>(emptyBlock.size() >> 24);
    emptyBlock[25] = static_cast<std::uint8_t>(emptyBlock.size() >> 16);
    emptyBlock[26] = static_cast<std::uint8_t>(emptyBlock.size() >> 8);
    emptyBlock[27] = static_cast<std::uint8_t>(emptyBlock.size());
    emptyBlock.insert(emptyBlock.end(), {0, 0, 0, 0, 9, 9});  // an empty block, then bytes after it
    auto markData = plain.build();
    markData[markData.size() - 1] = 3;  // ClipMark_length 3, and its three bytes
    markData.insert(markData.end(), {7, 8, 9});

    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases{
        {"plain", plain.build()},
        {"empty CPI", emptyCPI.build()},
        {"reserved bytes, fonts, ATC deltas, HEVC, block", oddClip(true)},
        {"the same without a block", oddClip(false)},
        {"gap before SequenceInfo", withGapBefore(oddClip(true), 8, 3)},
        {"gap before ProgramInfo", withGapBefore(oddClip(true), 12, 5)},
        {"gap before CPI", withGapBefore(oddClip(true), 16, 2)},
        {"gap before ClipMark", withGapBefore(oddClip(true), 20, 7)},
        {"gap before ExtensionData", withGapBefore(oddClip(true), 24, 4)},
        {"padding at the end without a block", [&] { auto b = plain.build(); b.resize(b.size() + 6, 0xEE); return b; }()},
        {"empty block with bytes after it", emptyBlock},
        {"ClipMark data", markData},
    };
    // Each case must read whole and write back exactly its own bytes.
    for (const auto& [name, bytes] : cases) {
        const auto read = readBytes(bytes);
        ASSERT_TRUE(read.ok()) << name;
        // whole is false when a truncation or an unwritable report is set; the message shows
        // whichever one is present.
        ASSERT_TRUE(read->whole()) << name << ": " << (read->truncated ? read->truncated->describe() : read->unwritable->describe());
        EXPECT_EQ(written(read->model), bytes) << name;
    }
}

TEST(ClipWriter, ReplacedBlockFollowsClipMarkWithConsistentAddresses) {
    const std::vector<std::uint8_t> block = test::extensionBlock({0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02, 0x03, 0x04});
    FieldReader exd("a.exd", block);
    // The replacement comes from a standalone block, read the same way as one inside a file.
    const TExtensionData replacement = ReadExtensionData(exd);
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::vector<std::uint8_t>>>{
             {"without a block", oddClip(false)},
             {"with a block", oddClip(true)},
             {"with a gap before the block", withGapBefore(oddClip(true), 24, 4)}}) {
        auto read = readBytes(bytes);
        ASSERT_TRUE(read.ok() && read->whole()) << name;
        TCLPI m = read->model;
        // Returns true when the block changed; putting the same block in again returns false.
        ASSERT_TRUE(replaceExtensionData(m, replacement)) << name;
        EXPECT_FALSE(replaceExtensionData(m, m.extension)) << "the same block changes nothing";
        const auto out = written(m);
        const auto back = readBytes(out);
        ASSERT_TRUE(back.ok() && back->whole()) << name;
        // The written file reads back into a model equal to the edited one.
        EXPECT_EQ(back->model, m) << name;
        EXPECT_EQ(back->model.extension.entries, replacement.entries) << name;
        // Every start address points at its block; the new block follows ClipMark() and what was kept after it.
        EXPECT_EQ(at32(out, 8), back->model.SequenceInfo_start_address);
        EXPECT_EQ(at32(out, at32(out, 24)), replacement.length) << name;
        // The address written matches what extensionDataOffset computes for the model.
        EXPECT_EQ(at32(out, 24), extensionDataOffset(m)) << name;
        EXPECT_EQ(std::vector<std::uint8_t>(out.begin() + at32(out, 24), out.begin() + at32(out, 24) + block.size()), block);
        // Everything before the block is as it was.
        const std::size_t before = read->model.ExtensionData_start_address != 0 ? read->model.ExtensionData_start_address : bytes.size();
        EXPECT_TRUE(std::equal(bytes.begin() + 28, bytes.begin() + static_cast<std::ptrdiff_t>(before), out.begin() + 28)) << name;

        // Deleting it again leaves no block and keeps the file's other bytes.
        TCLPI gone = back->model;
        // An empty block deletes the block and zeroes its header address.
        ASSERT_TRUE(replaceExtensionData(gone, TExtensionData{}));
        EXPECT_EQ(gone.ExtensionData_start_address, 0u);
        const auto bare = written(gone);
        const auto bareBack = readBytes(bare);
        ASSERT_TRUE(bareBack.ok() && bareBack->whole());
        EXPECT_EQ(bareBack->model, gone) << name;
        EXPECT_EQ(at32(bare, 24), 0u);
    }
}

TEST(ClipWriter, RefusesModelsItCannotWriteInPlace) {
    ClpiFixture f;
    f.programs = {test::sampleStreams()};
    const auto bytes = f.build();
    const TCLPI good = readBytes(bytes)->model;
    // Each case edits a count or length so that it no longer matches the content, and the writer's
    // error names that field.
    struct Case {
        std::string name;
        std::function<void(TCLPI&)> change;
        std::string says;
    };
    const std::vector<Case> cases{
        {"ATC sequence count", [](TCLPI& m) { m.SequenceInfo.number_of_ATC_sequences = 2; }, "number_of_ATC_sequences"},
        {"stream count", [](TCLPI& m) { m.ProgramInfo.program_sequences[0].number_of_streams_in_ps = 9; },
         "number_of_streams_in_ps"},
        {"coding information", [](TCLPI& m) { m.ProgramInfo.program_sequences[0].streams[1].coding_info.pop_back(); },
         "coding_info_length"},
        {"EP map count", [](TCLPI& m) { m.CPI.number_of_stream_PID_entries = 0; }, "number_of_stream_PID_entries"},
        {"ClipMark bytes", [](TCLPI& m) { m.ClipMark_length = 4; }, "ClipMark_length"},
    };
    for (const auto& c : cases) {
        TCLPI m = good;
        c.change(m);
        const auto out = writeClip(m);
        ASSERT_FALSE(out.ok()) << c.name;
        EXPECT_NE(out.error().message.find(c.says), std::string::npos) << out.error().message;
    }

    // Overlapping blocks and a zero coding_info_length read, but are not a clip to write.
    auto overlap = bytes;
    // Lowering the address's low byte by 2 makes ProgramInfo start inside the block before it; the
    // read works but is marked unwritable.
    overlap[15] = static_cast<std::uint8_t>(overlap[15] - 2);  // ProgramInfo starts two bytes early
    const auto o = readBytes(overlap);
    ASSERT_TRUE(o.ok());
    EXPECT_FALSE(o->whole());
    ASSERT_TRUE(o->unwritable);
    EXPECT_NE(o->unwritable->describe().find("cannot be written back"), std::string::npos);
    ClpiFixture zero;
    // The first stream has no attribute bytes and a coding info length of 0; the second is an
    // ordinary audio stream.
    zero.programs = {{FixtureStream{0x1011, 0x1B, {}, 0}, FixtureStream{0x1100, 0x81, test::audioAttributes(3, 1, "jpn")}}};
    const auto z = readBytes(zero.build());
    ASSERT_TRUE(z.ok());
    EXPECT_TRUE(z->unwritable);
    EXPECT_FALSE(writeClip(z->model).ok());
}

TEST(ClipWriter, EveryCorpusAndSampleClipIsWrittenBackByteForByte) {
    std::vector<std::filesystem::path> files;
    const auto sample = std::filesystem::path(NAVELO_SAMPLES_DIR) / "DEMO" / "BDMV" / "CLIPINF";
    // The samples folder must hold clip files; the corpus, when present, adds more.
    for (const auto& e : std::filesystem::directory_iterator(sample)) {
        if (e.path().extension() == ".clpi") files.push_back(e.path());
    }
    ASSERT_FALSE(files.empty());
    const auto root = test::corpusDir();
    if (!root.empty()) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
            if (e.path().extension() == ".clpi") files.push_back(e.path());
        }
    }
    int uhd = 0;
    for (const auto& path : files) {
        const auto bytes = test::readFile(path);
        const auto read = readBytes(bytes, path.filename().string());
        ASSERT_TRUE(read.ok()) << path;
        ASSERT_TRUE(read->whole()) << path;
        EXPECT_EQ(written(read->model), bytes) << path;
        // Counts the version 0300 clips, which is checked only with the corpus.
        if (read->model.version_number == "0300") ++uhd;
    }
    if (!root.empty()) {
        // With the corpus present, these minimums show that it was actually found and searched.
        EXPECT_GT(files.size(), 400u);
        EXPECT_GT(uhd, 20);
    }
}

}  // namespace
}  // namespace navelo
