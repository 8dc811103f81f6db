#include <gtest/gtest.h>

#include <filesystem>

#include "clip/clip_file.h"
#include "clip/clip_rows.h"
#include "clpi_fixture.h"
#include "core/field_reader.h"
#include "support/test_paths.h"

namespace navelo {
namespace {

using test::ClpiFixture;
using test::FixtureStream;

Expected<ClipRead> readBytes(const std::vector<std::uint8_t>& bytes, const std::string& name = "00001.clpi") {
    FieldReader in(name, bytes);
    return readClip(in);
}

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
    EXPECT_EQ(atc.rows[2], (std::vector<std::string>{"2", "ABCDEF01", "00003", "M2TS"}));

    EXPECT_EQ(column(sequenceGrid(m), 0), (std::vector<std::string>{"0", "1"}));
    const GridText stc = stcGrid(m);
    EXPECT_EQ(column(stc, 0), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(stc.rows[0], (std::vector<std::string>{"0", "1001", "00000000", "0B43E20B", "0B8097EB"}));
    EXPECT_TRUE(showsSTCSequences(m));

    const GridText ci = programGrid(m);
    ASSERT_EQ(ci.rows.size(), 4u);
    EXPECT_EQ(ci.rows[0], (std::vector<std::string>{"1", "1011", "AVC", "1080p, 23.976, 16:9"}));
    EXPECT_EQ(ci.rows[1], (std::vector<std::string>{"2", "1100", "LPCM", "Multi-ch., 48 kHz, eng"}));
    EXPECT_EQ(ci.rows[2], (std::vector<std::string>{"3", "1200", "PG", "eng"}));
    EXPECT_EQ(ci.rows[3], (std::vector<std::string>{"4", "1400", "IG", "jpn"}));
    EXPECT_EQ(programStreamsFoundLine(m), "[b]4[/b] Program stream(s) found.");

    // w3 = 0x0123, w4 = 0x4567: coarse is w3 >> 2, fine the low two bits of w3 above w4.
    const GridText ep = epMapGrid(m);
    ASSERT_EQ(ep.rows.size(), 1u);
    EXPECT_EQ(ep.rows[0], (std::vector<std::string>{"0", "1011", "1", "0048", "34567", "0000000E"}));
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
    text.u8(1).text("eng").zeros(16);
    f.programs = {{FixtureStream{0x1800, 0x92, text}}};
    EXPECT_EQ(programGrid(readBytes(f.build())->model).rows.at(0).at(3), "1, eng");
}

TEST(ClipFile, UnknownCodingTypeIsSteppedOverByItsLength) {
    ClpiFixture f;
    // An Ultra HD video type the tables do not name, then an ordinary audio stream.
    f.programs = {{FixtureStream{0x1011, 0x24, test::videoAttributes(6, 1, 3)},
                   FixtureStream{0x1100, 0x81, test::audioAttributes(3, 1, "jpn")}}};
    const auto read = readBytes(f.build());
    ASSERT_TRUE(read.ok());
    const GridText ci = programGrid(read->model);
    EXPECT_EQ(ci.rows[0], (std::vector<std::string>{"1", "1011", "", ""}));
    EXPECT_EQ(ci.rows[1], (std::vector<std::string>{"2", "1100", "DD", "Stereo, 48 kHz, jpn"}));
}

TEST(ClipFile, LaterProgramSequenceOverwritesTheRows) {
    ClpiFixture f;
    std::vector<FixtureStream> five;
    for (std::uint16_t i = 0; i < 5; ++i) five.push_back({static_cast<std::uint16_t>(0x1100 + i), 0x81, test::audioAttributes(3, 1, "eng")});
    std::vector<FixtureStream> three = {{0x1011, 0x1B, test::videoAttributes(6, 1, 3)},
                                        {0x1200, 0x90, test::graphicsAttributes("jpn")},
                                        {0x1300, 0x24, test::videoAttributes(6, 1, 3)}};
    f.programs = {five, three};
    const auto read = readBytes(f.build());
    const GridText ci = programGrid(read->model);
    ASSERT_EQ(ci.rows.size(), 3u);
    EXPECT_EQ(ci.rows[0][1], "1011");
    EXPECT_EQ(ci.rows[1][3], "jpn");
    // The unknown type keeps what the earlier sequence showed in its row.
    EXPECT_EQ(ci.rows[2][1], "1300");
    EXPECT_EQ(ci.rows[2][3], "Stereo, 48 kHz, eng");
    EXPECT_EQ(programStreamsFoundLine(read->model), "[b]5[/b] Program stream(s) found.");
}

TEST(ClipFile, FontPanelEmptyCPIAndStcPanel) {
    ClpiFixture f;
    f.applicationType = 6;
    f.fonts = {"00001", "00002"};
    f.emptyCPI = true;
    f.atcs = {{0, 0, {}}};
    const auto read = readBytes(f.build());
    ASSERT_TRUE(read.ok());
    EXPECT_TRUE(showsFontFiles(read->model));
    EXPECT_EQ(fontFileGrid(read->model).rows, (std::vector<std::vector<std::string>>{{"1", "00001"}, {"2", "00002"}}));
    EXPECT_FALSE(hasEPmap(read->model));
    EXPECT_TRUE(epMapGrid(read->model).rows.empty());
    EXPECT_FALSE(showsSTCSequences(read->model));

    f.applicationType = 1;
    EXPECT_FALSE(showsFontFiles(readBytes(f.build())->model));
}

TEST(ClipFile, VersionsAndMagic) {
    ClpiFixture f;
    for (const char* v : {"0100", "0200", "0300"}) {
        f.version = v;
        EXPECT_TRUE(readBytes(f.build()).ok()) << v;
    }
    f.version = "0400";
    const auto bad = readBytes(f.build(), "00007.clpi");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().message, "Invalid format: 00007.clpi");
    auto bytes = ClpiFixture{}.build();
    bytes[0] = 'X';
    EXPECT_FALSE(readBytes(bytes).ok());
    EXPECT_FALSE(readBytes({'H', 'D'}).ok());
}

TEST(ClipFile, TruncatedFilesSayWhereAndShowNothingPastTheEnd) {
    ClpiFixture f;
    f.programs = {test::sampleStreams()};
    const auto whole = f.build();
    // Cut inside ClipInfo, inside the program streams, and just before ClipMark.
    const auto programStart = (std::size_t{whole[12]} << 24) | (std::size_t{whole[13]} << 16) | (std::size_t{whole[14]} << 8) | whole[15];
    for (std::size_t cut : {std::size_t{60}, programStart + 20, whole.size() - 2}) {
        const std::vector<std::uint8_t> bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        const auto read = readBytes(bytes);
        ASSERT_TRUE(read.ok()) << cut;
        ASSERT_TRUE(read->truncated) << cut;
        EXPECT_EQ(read->truncated->file, "00001.clpi");
        EXPECT_NE(read->truncated->describe().find("00001.clpi ends before"), std::string::npos);
        for (const auto& row : programGrid(read->model).rows) EXPECT_NE(row[1], "0000") << cut;
    }
    // Start addresses far beyond the file.
    auto bytes = whole;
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
    if (root.empty()) GTEST_SKIP() << "corpus not present";
    int clips = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".clpi") continue;
        auto in = FieldReader::open(entry.path());
        ASSERT_TRUE(in.ok()) << entry.path();
        const auto read = readClip(*in);
        ASSERT_TRUE(read.ok()) << entry.path();
        EXPECT_FALSE(read->truncated) << entry.path() << ": " << read->truncated->describe();
        const GridText ci = programGrid(read->model);
        EXPECT_FALSE(ci.rows.empty()) << entry.path();
        for (const auto& row : ci.rows) EXPECT_EQ(row[1].size(), 4u) << entry.path();
        ++clips;
    }
    EXPECT_GT(clips, 300);
}

}  // namespace
}  // namespace navelo
