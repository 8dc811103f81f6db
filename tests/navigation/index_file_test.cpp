/*
 * Builds index.bdmv files with the disc builder and checks what readIndex makes of them: title
 * rows and labels, references checked against an object count, the 999-title limit, header and
 * truncation errors, and where the Indexes and ExtensionData addresses lead. Most tests end by
 * writing the model with writeIndex and either comparing the bytes with the input or reading the
 * written file back and comparing models. The read helper passes the optional object count on to
 * readIndex.
 */
#include <gtest/gtest.h>

#include "core/field_reader.h"
#include "navigation/index_file.h"
#include "navigation/navigation_rows.h"
#include "support/disc_builder.h"

using namespace navelo;
using namespace navelo::test;

namespace {

// objects is the number of movie objects that references are checked against; with std::nullopt,
// every reference is kept as read.
Expected<IndexRead> read(const std::vector<std::uint8_t>& bytes, std::optional<std::size_t> objects = std::nullopt) {
    FieldReader in(kIndexFileName, bytes);
    return readIndex(in, objects);
}

}  // namespace

TEST(IndexFile, TitleRowsLabelsAndRoundTrip) {
    IndexLayout s;
    s.provider = "Provider";
    s.topMenu = {1, 0, 0, kNoObject, {}};
    s.titles = {{1, 1, 0, 3, {}}, {2, 2, 2, 0, "00001"}, {1, 3, 1, 0, {}}};
    s.extension = extensionBlock({9, 9, 9, 9});
    const auto bytes = indexFile(s);
    auto r = read(bytes, 5);
    ASSERT_TRUE(r.ok());
    // Rows print the title number in three digits; the last column holds the object reference for
    // HDMV titles and the BDJO name for the BD-J title.
    const std::vector<std::vector<std::string>> rows = {{"001", "HDMV", "Permitted", "Movie", "3"},
                                                        {"002", "BD-J", "Prohibited1", "", "00001"},
                                                        {"003", "HDMV", "Prohibited2", "Interactive", "0"}};
    EXPECT_EQ(titleGrid(r->model).rows, rows);
    EXPECT_EQ(titleCountLabel(r->model), "3 + 1 titles");
    EXPECT_EQ(r->model.content_provider_user_data, "Provider");
    // One entry with four data bytes counts as 28 bytes; in the movie object tests, eight data
    // bytes count as 32.
    EXPECT_EQ(ExtDatCap(r->model.extension), "1 entry, 28 bytes");
    // Access type 1 and playback type 2 are written back as read.
    EXPECT_EQ(writeIndex(r->model), bytes);
}

TEST(IndexFile, FirstPlaybackAndTopMenuReferences) {
    IndexLayout s;
    s.firstPlayback = {1, 0, 0, 7, {}};
    s.topMenu = {1, 0, 0, kNoObject, {}};
    const auto bytes = indexFile(s);
    auto loaded = read(bytes, 5);
    ASSERT_TRUE(loaded.ok());
    // Read with 5 objects, reference 7 becomes kNoObject and the top menu, which refers to no
    // object, is off; read with no count, 7 stays and the file writes back unchanged.
    EXPECT_EQ(loaded->model.indexes.FirstPlayback.mobj_id_ref, kNoObject);  // beyond the 5 objects
    EXPECT_FALSE(loaded->model.indexes.TopMenu.isOn());
    EXPECT_EQ(titleCountLabel(loaded->model), "0 titles");
    auto lone = read(bytes);
    EXPECT_EQ(lone->model.indexes.FirstPlayback.mobj_id_ref, 7);
    EXPECT_EQ(writeIndex(lone->model), bytes);
}

TEST(IndexFile, TitleCountLimit) {
    IndexLayout s;
    // 999 titles are accepted; 1000 is reported through titleCountError with that count, and the
    // model then keeps no titles and a count of 0.
    s.titles.assign(999, EntryLayout{});
    auto ok = read(indexFile(s));
    ASSERT_TRUE(ok.ok());
    EXPECT_FALSE(ok->titleCountError);
    EXPECT_EQ(ok->model.indexes.Titles.size(), 999u);

    s.titles.assign(1000, EntryLayout{});
    auto over = read(indexFile(s));
    ASSERT_TRUE(over.ok());
    EXPECT_EQ(over->titleCountError, 1000u);
    EXPECT_TRUE(over->model.indexes.Titles.empty());
    EXPECT_EQ(over->model.indexes.number_of_Titles, 0);
}

TEST(IndexFile, HeaderMismatchAndTruncation) {
    // A wrong version, a wrong type and lowercase letters are each rejected, and the error names
    // offset 8, just past the eight header characters.
    for (const char* header : {"INDX0400", "MOBJ0200", "indx0200"}) {
        ByteBuilder b;
        b.text(header).zeros(100);
        auto r = read(b.bytes());
        ASSERT_FALSE(r.ok()) << header;
        EXPECT_EQ(r.error().message, "index.bdmv format error at $00000008");
    }
    IndexLayout s;
    s.titleCountField = 999;  // announces far more titles than the file holds
    auto r = read(indexFile(s));
    ASSERT_TRUE(r.ok());
    // An announced count beyond the data is not an error: the read succeeds and reports the
    // truncation with its message.
    ASSERT_TRUE(r->truncated);
    EXPECT_EQ(r->truncated->message, "index.bdmv ends before its last title");
}

TEST(IndexFile, IndexesPlacedLaterKeepTheirGap) {
    IndexLayout s;
    s.titles = {{}};
    auto bytes = indexFile(s);
    // With one title, Indexes starts at byte 78; six 0xEE bytes are inserted there and the Indexes
    // address at bytes 8 to 11 moves to 84 = 78 + 6, and writing must keep the gap bytes.
    bytes.insert(bytes.begin() + 78, 6, 0xEE);
    ByteBuilder b;
    b.raw(bytes).patch32(8, 84);
    auto r = read(b.bytes());
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->model.indexes.Titles.size(), 1u);
    EXPECT_EQ(writeIndex(r->model), b.bytes());
}

TEST(IndexFile, AnIndexesAddressIntoTheHeaderIsWrittenWhereIndexesGoes) {
    // Found by fuzzing: an address of 0 read the titles from the header, and the
    // written file kept the 0, so it read back as different titles.
    IndexLayout s;
    s.titles = {{1, 1, 0, 3, {}}, {1, 1, 0, 4, {}}};
    ByteBuilder b;
    // Once written, the address points at byte 78, where writeIndex places Indexes, and the titles
    // read back equal those that were read through address 0.
    b.raw(indexFile(s)).patch32(8, 0);
    auto first = read(b.bytes());
    ASSERT_TRUE(first.ok());
    const auto written = writeIndex(first->model);
    EXPECT_EQ((std::vector<std::uint8_t>(written.begin() + 8, written.begin() + 12)),
              (std::vector<std::uint8_t>{0, 0, 0, 78}));
    auto second = read(written);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second->model.indexes, first->model.indexes);
}

TEST(IndexFile, AnExtensionDataAddressPastTheFileIsWrittenWhereTheBlockGoes) {
    IndexLayout s;
    s.titles = {{1, 1, 0, 3, {}}};
    s.extension = extensionBlock({9, 9, 9, 9});
    ByteBuilder b;
    // An address of 0x10000 lies past the end of the file, yet the block is still read; the
    // written file must keep the block, and writing it again must give the same bytes.
    b.raw(indexFile(s)).patch32(12, 0x10000);
    auto first = read(b.bytes());
    ASSERT_TRUE(first.ok());
    ASSERT_EQ(first->model.extension.entries.size(), 1u);
    auto second = read(writeIndex(first->model));
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second->model.extension, first->model.extension);
    EXPECT_EQ(writeIndex(second->model), writeIndex(first->model));
}
