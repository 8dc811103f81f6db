// .exd files and the ExtensionData editor's texts: the examples of the
// editor, the round trip through a file, every damaged .exd refused, and the
// bytes that followed a block in its disc file kept when it is replaced.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/exd_file.h"
#include "core/extension_data_view.h"
#include "core/field_reader.h"
#include "support/byte_builder.h"
#include "support/test_paths.h"

using namespace navelo;
using namespace navelo::test;

namespace {

// length 24, one entry (1, 2, start 0x18, length 4), data 41 42 00 43.
std::vector<std::uint8_t> oneEntry() {
    // The bytes are a 4-byte length, a 4-byte data start, 3 zero bytes, a 1-byte entry count, one
    // 12-byte entry, and 4 data bytes, 28 in all. The length 24 counts everything after the length
    // field (28 − 4). Both the data start and the entry start are file offset 0x18 = 24, where the
    // data bytes begin.
    return ByteBuilder().u32(24).u32(0x18).zeros(3).u8(1).u16(1).u16(2).u32(0x18).u32(4).raw({0x41, 0x42, 0x00, 0x43});
}

// On a parse failure this records the error and returns an empty block, so the calling test can go
// on and report further mismatches.
TExtensionData parsed(const std::vector<std::uint8_t>& bytes) {
    auto r = parseExd("a.exd", bytes);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().describe());
    return r.ok() ? *r : TExtensionData{};
}

std::string blanks(std::size_t n) { return std::string(n, ' '); }

}  // namespace

// The summary adds the 4 bytes of the length field to the length 24, giving 28. A hex line shows
// 32 columns, each " xx", so the 4 bytes are followed by 28 blank columns. The non-printing 00
// byte appears as '.'.
TEST(ExtensionDataEditor, ShowsTheOneEntryExample) {
    const TExtensionData b = parsed(oneEntry());
    EXPECT_EQ(extDatSummary(b), "28 bytes, 1 entry");
    EXPECT_EQ(extDatEntryRows(b), (std::vector<std::vector<std::string>>{{"000", "0001", "0002", "00000018", "00000004"}}));
    const auto lines = extDatHexLines(b, 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].offset, " 0018");
    EXPECT_EQ(lines[0].bytes, " 41 42 00 43" + blanks(28 * 3));
    EXPECT_EQ(lines[0].characters, " AB.C");
}

// The byte count comes from length alone, never from the entries, so the cleared block still reads
// 104. Zero entries uses the singular word "entry".
TEST(ExtensionDataEditor, SummaryCountsEntries) {
    TExtensionData b;
    EXPECT_EQ(extDatSummary(b), "None");
    b.length = 100;
    b.entries.resize(3);
    EXPECT_EQ(extDatSummary(b), "104 bytes, 3 entries");
    b.entries.clear();
    EXPECT_EQ(extDatSummary(b), "104 bytes, 0 entry");
}

// The 70 data bytes cover 0x20 to 0x65, and each byte holds 0x30 plus its index. Entries 3 and 4
// start before the data and far past it, and index 5 has no entry at all.
TEST(ExtensionDataEditor, HexViewLinesAndBounds) {
    TExtensionData b;
    b.length = 200;
    b.data_block_start_address = 0x20;
    b.data.resize(70);
    for (std::size_t i = 0; i < b.data.size(); ++i) b.data[i] = static_cast<std::uint8_t>(0x30 + i);
    b.entries = {{1, 1, 0x20, 0}, {1, 2, 0x22, 33}, {1, 3, 0x40, 0xFFFFFFFF}, {1, 4, 0x10, 8}, {1, 5, 0x1000, 8}};
    b.number_of_ext_data_entries = 5;

    // Length 0: one line of blanks.
    auto lines = extDatHexLines(b, 0);
    ASSERT_EQ(lines.size(), 1u);
    // text() joins the offset, the bytes and the characters. An empty range leaves the characters
    // as just the leading space.
    EXPECT_EQ(lines[0].text(), " 0020" + blanks(96) + " ");
    // 33 bytes: two lines, the second one byte and its offset 32 further.
    lines = extDatHexLines(b, 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].offset, " 0042");
    EXPECT_EQ(lines[1].bytes, " 52" + blanks(31 * 3));
    EXPECT_EQ(lines[1].characters, " R");
    // A length far beyond the data shows only the bytes held (38 from 0x40), in two lines.
    lines = extDatHexLines(b, 2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].bytes, " 70 71 72 73 74 75" + blanks(26 * 3));
    // Starting before the data area or beyond the data: nothing to show, one empty line.
    for (std::size_t e : {3u, 4u}) {
        lines = extDatHexLines(b, e);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].bytes, blanks(96));
    }
    EXPECT_TRUE(extDatHexLines(b, 5).empty());
}

// Characters that are not hex digits are dropped, and only the last four digits are kept, so
// "12345" gives 0x2345 and "" gives 0. ID2 is never touched, and an entry index past the table
// returns false.
TEST(ExtensionDataEditor, Id1EditReadsHexDigitsOnly) {
    TExtensionData b = parsed(oneEntry());
    for (const auto& [typed, id] : std::vector<std::pair<std::string, std::uint16_t>>{
             {"00ff", 0x00FF}, {"AbC", 0x0ABC}, {"x1-2y", 0x0012}, {"", 0}, {"12345", 0x2345}}) {
        ASSERT_TRUE(setEntryId1(b, 0, typed));
        EXPECT_EQ(b.entries[0].ID1, id) << typed;
        EXPECT_EQ(b.entries[0].ID2, 2);
    }
    EXPECT_FALSE(setEntryId1(b, 1, "1"));
}

// The written file must match the source bytes exactly, and reading it back must give an equal
// block.
TEST(ExdFile, WritesTheBlockAndReadsItBack) {
    TempDir dir;
    const TExtensionData b = parsed(oneEntry());
    ASSERT_TRUE(writeExdFile(dir / "a.exd", b).ok());
    EXPECT_EQ(readFile(dir / "a.exd"), oneEntry());
    auto again = readExdFile(dir / "a.exd");
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, b);

    // Bytes of the disc file that followed the block are not part of it.
    TExtensionData withFollowers = b;
    // The extra data bytes lie past the block's length of 24, so the file written must still be
    // the same 28 bytes.
    withFollowers.data.insert(withFollowers.data.end(), {9, 9, 9});
    ASSERT_TRUE(writeExdFile(dir / "b.exd", withFollowers).ok());
    EXPECT_EQ(readFile(dir / "b.exd"), oneEntry());

    // The empty block is its four zero bytes.
    ASSERT_TRUE(writeExdFile(dir / "c.exd", TExtensionData{}).ok());
    EXPECT_EQ(readFile(dir / "c.exd"), (std::vector<std::uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(parsed({0, 0, 0, 0}), TExtensionData{});
}

// Each case changes or cuts the 28-byte example. The error path names the field where reading
// stopped. Bytes 3, 7, 19 and 23 are the last bytes of the length, the data start, the entry start
// and the entry length fields, and byte 16 is the first byte of the entry start field.
TEST(ExdFile, RefusesDamagedFiles) {
    auto with = [](std::function<void(std::vector<std::uint8_t>&)> change) {
        auto b = oneEntry();
        change(b);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string path;
    };
    const std::vector<Case> cases = {
        {"empty file", {}, "length"},
        {"three bytes", {0, 0, 0}, "length"},
        {"cut in the header", with([](auto& b) { b.resize(10); }), "header"},
        {"cut in the entry table", with([](auto& b) { b.resize(20); }), "entries"},
        {"cut in the data", with([](auto& b) { b.resize(27); }), "data"},
        {"bytes after the block", with([](auto& b) { b.push_back(0); }), "length"},
        {"bytes after an empty block", {0, 0, 0, 0, 7}, "length"},
        {"length that ends inside the entry table", with([](auto& b) { b[3] = 16; b.resize(20); }), "entries"},
        {"data start inside the entry table", with([](auto& b) { b[7] = 0x10; }), "data_block_start_address"},
        {"data start beyond the block", with([](auto& b) { b[7] = 0x40; }), "data_block_start_address"},
        {"entry start before the data", with([](auto& b) { b[19] = 0x10; }), "entry[0]"},
        {"entry length beyond the block", with([](auto& b) { b[23] = 5; }), "entry[0]"},
        {"entry start beyond the block", with([](auto& b) { b[16] = 1; }), "entry[0]"},
    };
    for (const Case& c : cases) {
        const auto r = parseExd("bad.exd", c.bytes);
        ASSERT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(r.error().file, "bad.exd") << c.what;
        EXPECT_EQ(r.error().path, c.path) << c.what << ": " << r.error().describe();
        // The reported offset must lie within the file, or within the example's 28 bytes for the
        // short inputs.
        EXPECT_LE(r.error().offset, std::max<std::size_t>(c.bytes.size(), 28)) << c.what;
    }
}

// The entry needs 4 data bytes but only 2 are held, so the write is refused and no file is left
// behind.
TEST(ExdFile, RefusesToWriteABlockItsDataCannotFill) {
    TempDir dir;
    TExtensionData b = parsed(oneEntry());
    b.data.resize(2);
    const auto r = writeExdFile(dir / "short.exd", b);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find("short.exd not written"), std::string::npos) << r.error().message;
    EXPECT_FALSE(std::filesystem::exists(dir / "short.exd"));

    // A length too small for the entries held, and a count that disagrees with them.
    TExtensionData tight = parsed(oneEntry());
    // A length of 16 ends inside the 20 bytes that the header and the one entry need after the
    // length field.
    tight.length = 16;
    EXPECT_EQ(checkExtensionBlock("x", tight).error().path, "length");
    TExtensionData miscounted = parsed(oneEntry());
    miscounted.number_of_ext_data_entries = 2;
    EXPECT_EQ(checkExtensionBlock("x", miscounted).error().path, "number_of_ext_data_entries");
}

// ownDataSize counts only the data inside the block's length (4 here). bytesFollowingBlock returns
// the data past that point, followed by the given bytes. blockFollowedBy appends to the data and
// leaves the entries as they are.
TEST(ExtensionDataReplacement, BytesAfterTheBlockFollowTheNewOne) {
    TExtensionData old = parsed(oneEntry());
    old.data.insert(old.data.end(), {7, 8});  // two bytes of the file after the block
    EXPECT_EQ(ownDataSize(old), 4u);
    EXPECT_EQ(bytesFollowingBlock(old, {9}), (std::vector<std::uint8_t>{7, 8, 9}));
    EXPECT_EQ(bytesFollowingBlock(TExtensionData{}, {9}), (std::vector<std::uint8_t>{9}));

    TExtensionData replacement = parsed(oneEntry());
    replacement.entries[0].ID1 = 0x55;
    const TExtensionData placed = blockFollowedBy(replacement, {7, 8, 9});
    EXPECT_EQ(placed.data, (std::vector<std::uint8_t>{0x41, 0x42, 0x00, 0x43, 7, 8, 9}));
    EXPECT_EQ(placed.entries[0].ID1, 0x55);
}
