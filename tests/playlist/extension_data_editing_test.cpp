// A PlayList's ExtensionData() replaced or deleted through the editor's
// operation: the PlayList stays consistent and reads back as its model, and
// the bytes that followed the block stay in the file.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/exd_file.h"
#include "core/field_reader.h"
#include "playlist/extension_data_editing.h"
#include "playlist/playlist_consistency.h"
#include "playlist/playlist_file.h"
#include "playlist/playlist_fixtures.h"
#include "support/test_paths.h"

using namespace navelo;
using namespace navelo::test;
namespace fx = navelo::test::mpls;
namespace fs = std::filesystem;

namespace {

TMPLS readModel(const std::vector<std::uint8_t>& bytes) {
    FieldReader in("00001.mpls", bytes);
    auto r = readPlayList(in);
    EXPECT_TRUE(r.ok() && !r->truncated);
    return r.ok() ? r->model : TMPLS{};
}

TExtensionData blockOf(const std::vector<std::uint8_t>& bytes) {
    auto r = parseExd("x.exd", bytes);
    EXPECT_TRUE(r.ok());
    return r.ok() ? *r : TExtensionData{};
}

std::vector<std::uint8_t> cat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// A replacement of four zero bytes parses as an empty block and deletes ExtensionData. In every
// case the trailing bytes after the block must survive.
TEST(PlayListExtensionData, ReplacingAndDeletingKeepTheFileConsistent) {
    const auto kNew = fx::extensionBlock({5, 6, 7, 8, 9});
    struct Case {
        const char* what;
        std::vector<std::uint8_t> extension, trailing;
        std::vector<std::uint8_t> replacement;  // {0,0,0,0} deletes
        std::vector<std::uint8_t> expectedExtension, expectedTrailing;
    };
    const std::vector<Case> cases = {
        {"a first block, padding after it", {}, {0, 0}, kNew, kNew, {0, 0}},
        {"a block replaced", fx::extensionBlock({1, 2, 3, 4}), {7}, kNew, kNew, {7}},
        {"an empty block replaced", {0, 0, 0, 0}, {5}, kNew, kNew, {5}},
        {"a block deleted", fx::extensionBlock({1, 2, 3, 4}), {7}, {0, 0, 0, 0}, {}, {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fx::File f = fx::richFile();
        f.extension = c.extension;
        f.trailing = c.trailing;
        // Each case starts from the rich fixture with the case's block and trailing bytes, read
        // back through the reader.
        TMPLS m = readModel(fx::file(f));
        // replaceExtensionData returns true when it changed the model.
        ASSERT_TRUE(replaceExtensionData(m, blockOf(c.replacement)));
        fx::File expected = fx::richFile();
        expected.extension = c.expectedExtension;
        expected.trailing = c.expectedTrailing;
        // The bytes the consistency check returns must equal the rich fixture built with the
        // expected block and trailing bytes, so addresses and lengths match a file made directly.
        EXPECT_EQ(expectConsistent(m), fx::file(expected));
    }
}

TEST(PlayListExtensionData, TheSameBlockChangesNothing) {
    TMPLS m = readModel(fx::file(fx::richFile()));
    const TMPLS before = m;
    // Replacing the block with itself returns false and leaves the model equal to the copy taken
    // before.
    EXPECT_FALSE(replaceExtensionData(m, m.ExtensionData));
    EXPECT_EQ(m, before);
}

TEST(PlayListExtensionData, CorpusBlocksDeletedAndImportedGiveTheFileBack) {
    NAVELO_REQUIRE_CORPUS();
    std::size_t blocks = 0;
    for (const auto& e : fs::recursive_directory_iterator(corpusDir())) {
        if (e.path().extension() != ".mpls") continue;
        const auto original = readFile(e.path());
        FieldReader in(e.path().filename().string(), original);
        auto r = readPlayList(in);
        // Only complete PlayLists that hold an ExtensionData block take part.
        if (!r.ok() || r->truncated || r->model.ExtensionData.empty()) continue;
        SCOPED_TRACE(e.path().string());
        ++blocks;
        TMPLS m = r->model;
        // Serializes the file's block on its own, which is the form an import reads back.
        auto exd = exdBytes(m.ExtensionData);
        ASSERT_TRUE(exd.ok()) << exd.error().describe();
        // Deleting the block and importing its bytes again must rebuild the original file byte for
        // byte when written.
        ASSERT_TRUE(replaceExtensionData(m, TExtensionData{}));
        ASSERT_TRUE(replaceExtensionData(m, blockOf(*exd)));
        auto written = writePlayList(m);
        ASSERT_TRUE(written.ok());
        EXPECT_EQ(*written, original);
    }
    // At least one corpus PlayList must have held a block, so an empty corpus cannot pass.
    EXPECT_GT(blocks, 0u);
}
