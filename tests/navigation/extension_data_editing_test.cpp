// index.bdmv and MovieObject.bdmv with their ExtensionData() replaced,
// deleted or kept: every written file reads back as the model it was written
// from, and no byte that followed the block is lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/exd_file.h"
#include "core/field_reader.h"
#include "navigation/extension_data_editing.h"
#include "navigation/index_file.h"
#include "navigation/movie_object.h"
#include "support/byte_builder.h"
#include "support/disc_builder.h"
#include "support/test_paths.h"

using namespace navelo;
using namespace navelo::test;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The unused pointer only picks the overload, so typed tests call readModel(bytes, this->kind) for
// either model; a failed or truncated read fails the test through EXPECT and yields a default
// model so the test can go on.
TINDX readModel(const Bytes& bytes, const TINDX*) {
    FieldReader in(kIndexFileName, bytes);
    auto r = readIndex(in, std::nullopt);
    EXPECT_TRUE(r.ok() && !r->truncated);
    return r.ok() ? r->model : TINDX{};
}
TMOBJ readModel(const Bytes& bytes, const TMOBJ*) {
    FieldReader in(kMovieObjectFileName, bytes);
    auto r = readMovieObject(in);
    EXPECT_TRUE(r.ok() && !r->truncated);
    return r.ok() ? r->model : TMOBJ{};
}
Bytes write(const TINDX& m) { return writeIndex(m); }
Bytes write(const TMOBJ& m) { return writeMovieObject(m); }

// A file of the kind with `tail` (a block and what follows it, or padding) after its last structure.
Bytes fileWith(const TINDX*, const Bytes& tail, bool block) {
    // When block is set, the big-endian ExtensionData address at bytes 12 to 15 is set to the
    // current length, so the tail is read from its first byte as the block; for a 100-byte
    // structure those four bytes become 0, 0, 0, 100.
    IndexLayout s;
    s.titles = {{1, 0, 0, 0, {}}, {2, 0, 2, 0, "00001"}};
    Bytes b = indexFile(s);
    if (block) {
        const auto at = static_cast<std::uint32_t>(b.size());
        for (int i = 0; i < 4; ++i) b[12 + i] = static_cast<std::uint8_t>(at >> (24 - 8 * i));
    }
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}
// Works as the index.bdmv version does, except that this file keeps its ExtensionData address at
// bytes 8 to 11.
Bytes fileWith(const TMOBJ*, const Bytes& tail, bool block) {
    Bytes b = movieObjectFile({{0x8000, {{0x50000001, 0, 0}}}, {0, {}}});
    if (block) {
        const auto at = static_cast<std::uint32_t>(b.size());
        for (int i = 0; i < 4; ++i) b[8 + i] = static_cast<std::uint8_t>(at >> (24 - 8 * i));
    }
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}

// Takes a by value, so callers can pass temporaries and get the joined copy back.
Bytes cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Turns .exd bytes into the block handed to replaceExtensionData; a failed parse fails the test
// and gives an empty block.
TExtensionData blockOf(const Bytes& bytes) {
    auto r = parseExd("x.exd", bytes);
    EXPECT_TRUE(r.ok());
    return r.ok() ? *r : TExtensionData{};
}

template <typename Model>
class NavigationExtensionData : public ::testing::Test {
protected:
    // A null pointer of the model's type, passed only to choose the readModel and fileWith
    // overloads.
    static constexpr const Model* kind = nullptr;
    // The file written from the model must read back as that model.
    static Bytes writtenAndReadBack(const Model& m) {
        // The bytes are returned so that callers can also compare them with an expected layout.
        const Bytes bytes = write(m);
        EXPECT_EQ(readModel(bytes, kind), m);
        return bytes;
    }
};

using Models = ::testing::Types<TINDX, TMOBJ>;
TYPED_TEST_SUITE(NavigationExtensionData, Models);

// The two blocks carry data of different lengths, so replacing one with the other shifts whatever
// follows the block.
const Bytes kOld = extensionBlock({1, 2, 3, 4});
const Bytes kNew = extensionBlock({5, 6, 7, 8, 9, 10});

}  // namespace

// Bytes after a zero-length block used to be dropped on writing.
TYPED_TEST(NavigationExtensionData, KeepsBytesAfterAnEmptyBlock) {
    // The tail holds four zero bytes where the block is, then three bytes that must survive a read
    // and a write.
    const Bytes file = fileWith(this->kind, {0, 0, 0, 0, 0xAA, 0xBB, 0xCC}, true);
    EXPECT_EQ(write(readModel(file, this->kind)), file);
    const Bytes bare = fileWith(this->kind, {0, 0, 0, 0}, true);
    EXPECT_EQ(write(readModel(bare, this->kind)), bare);
}

TYPED_TEST(NavigationExtensionData, ReplacingKeepsTheFileConsistent) {
    // The same file with no block and no tail; its length is where any new block is expected to
    // start.
    const Bytes structure = fileWith(this->kind, {}, false);
    struct Case {
        const char* what;
        Bytes tail;         // after the last structure
        bool block;         // the tail starts with a block
        Bytes replacement;  // .exd bytes; {0,0,0,0} deletes
        Bytes expectedTail;
    };
    // In the first case no block exists yet, so the new one goes right after the structure and the
    // old padding follows it; when a block is deleted, the bytes that followed it stay as padding.
    const std::vector<Case> cases = {
        {"a first block goes before the padding", {0, 0}, false, kNew, cat(kNew, {0, 0})},
        {"bytes after a block stay after the new one", cat(kOld, {7}), true, kNew, cat(kNew, {7})},
        {"bytes after an empty block stay after the new one", {0, 0, 0, 0, 5, 6}, true, kNew, cat(kNew, {5, 6})},
        {"deleting keeps what followed as padding", cat(kOld, {7}), true, {0, 0, 0, 0}, {7}},
        {"deleting an empty block keeps what followed", {0, 0, 0, 0, 5}, true, kOld, cat(kOld, {5})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypeParam m = readModel(fileWith(this->kind, c.tail, c.block), this->kind);
        ASSERT_TRUE(replaceExtensionData(m, blockOf(c.replacement)));
        // A deleted block leaves address 0 in the model; any other replacement is expected at the
        // end of the structure.
        const bool empty = c.replacement == Bytes{0, 0, 0, 0};
        EXPECT_EQ(m.ExtensionData_start_address, empty ? 0u : structure.size());
        const Bytes written = this->writtenAndReadBack(m);
        Bytes expected = structure;
        if (!empty) {
            // structure was built without a block, so its header address is patched to its own
            // length, as the written file must hold: at byte 12 for index.bdmv and at byte 8 for
            // MovieObject.bdmv.
            for (int i = 0; i < 4; ++i) expected[(std::is_same_v<TypeParam, TINDX> ? 12 : 8) + i] = static_cast<std::uint8_t>(structure.size() >> (24 - 8 * i));
        }
        EXPECT_EQ(written, cat(expected, c.expectedTail));
    }
}

TYPED_TEST(NavigationExtensionData, SameBlockChangesNothingAndAnIdChangesOnlyItsBytes) {
    const Bytes file = fileWith(this->kind, cat(kOld, {7}), true);
    TypeParam m = readModel(file, this->kind);
    const TypeParam before = m;
    // Handing back the block the model already holds returns false and must leave the model equal
    // to its copy.
    EXPECT_FALSE(replaceExtensionData(m, m.extension));
    EXPECT_EQ(m, before);

    TExtensionData edited = m.extension;
    edited.entries[0].ID1 = 0xBEEF;
    ASSERT_TRUE(replaceExtensionData(m, edited));
    Bytes expected = file;
    // ID1 sits 12 bytes into the block, which starts right after the structure; 0xBEEF is written
    // big-endian, and only these two bytes may differ from the original file, the trailing 7
    // included.
    const std::size_t id1At = fileWith(this->kind, {}, false).size() + 12;
    expected[id1At] = 0xBE;
    expected[id1At + 1] = 0xEF;
    EXPECT_EQ(this->writtenAndReadBack(m), expected);
}

TYPED_TEST(NavigationExtensionData, AGapBeforeTheOldBlockStays) {
    Bytes file = fileWith(this->kind, cat({0xEE, 0xEE}, kOld), true);
    const std::size_t addressAt = std::is_same_v<TypeParam, TINDX> ? 12 : 8;
    // Adding 2 to the address's low byte points it past the two 0xEE bytes, leaving a gap before
    // the old block.
    file[addressAt + 3] = static_cast<std::uint8_t>(file[addressAt + 3] + 2);
    TypeParam m = readModel(file, this->kind);
    ASSERT_TRUE(replaceExtensionData(m, blockOf(kNew)));
    // The new block keeps the old address, so the gap stays in front of it.
    EXPECT_EQ(m.ExtensionData_start_address, fileWith(this->kind, {}, false).size() + 2);
    this->writtenAndReadBack(m);
}

// Every real navigation file with a block: the block taken out through an
// .exd file, deleted and put back gives the file again byte for byte.
TEST(NavigationExtensionDataCorpus, DeleteAndImportGiveTheFileBack) {
    NAVELO_REQUIRE_CORPUS();
    std::size_t blocks = 0;
    for (const auto& e : fs::recursive_directory_iterator(corpusDir())) {
        const std::string name = e.path().filename().string();
        if (name != kIndexFileName && name != kMovieObjectFileName) continue;
        SCOPED_TRACE(e.path().string());
        const Bytes original = readFile(e.path());
        // A generic lambda, so one check serves both models; models without a block, by address 0
        // or by no entries, are not counted.
        auto check = [&](auto m) {
            if (m.ExtensionData_start_address == 0 || m.extension.empty()) return;
            ++blocks;
            auto exd = exdBytes(m.extension);
            ASSERT_TRUE(exd.ok()) << exd.error().describe();
            auto block = parseExd("x.exd", *exd);
            ASSERT_TRUE(block.ok()) << block.error().describe();
            // Deleting first makes the import start from a model with no block, so the final write
            // checks that importing alone rebuilds the original placement and bytes.
            ASSERT_TRUE(replaceExtensionData(m, TExtensionData{}));
            ASSERT_TRUE(replaceExtensionData(m, *block));
            EXPECT_EQ(write(m), original);
        };
        if (name == kIndexFileName) {
            FieldReader in(name, original);
            auto r = readIndex(in, std::nullopt);
            // Files with a title count error or a truncation are skipped, since the model read
            // from them does not hold the whole file.
            if (r.ok() && !r->titleCountError && !r->truncated) check(r->model);
        } else {
            FieldReader in(name, original);
            auto r = readMovieObject(in);
            if (r.ok() && !r->truncated) check(r->model);
        }
    }
    // At least one block must have gone through the check, so a corpus without blocks cannot pass
    // unnoticed.
    EXPECT_GT(blocks, 0u);
}
