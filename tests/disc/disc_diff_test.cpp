// Comparing whole folders: stream files are compared without being held,
// and a comparison can be stopped.
#include <gtest/gtest.h>

#include <filesystem>

#include "disc/disc_diff.h"
#include "support/disc_builder.h"
#include "support/test_paths.h"

using namespace navelo;
using namespace navelo::test;
namespace fs = std::filesystem;

TEST(DiscDiff, StreamFilesAreNotReadWhole) {
    // Sparse files of 64 GiB: held whole, they would not fit in memory; of different
    // sizes, they differ without a byte being read.
    TempDir dir;
    writeFile(dir / "a" / "STREAM" / "00001.m2ts", {});
    writeFile(dir / "b" / "STREAM" / "00001.m2ts", {});
    constexpr std::uintmax_t kSize = std::uintmax_t{64} << 30;
    fs::resize_file(dir / "a" / "STREAM" / "00001.m2ts", kSize);
    fs::resize_file(dir / "b" / "STREAM" / "00001.m2ts", kSize + 192);
    const DiffResult r = diffPaths((dir / "a").string(), (dir / "b").string());
    EXPECT_TRUE(r.errors.empty());
    ASSERT_EQ(r.changes.size(), 1u);
    EXPECT_EQ(r.changes[0].change, "bytes");
    EXPECT_EQ(r.changes[0].oldValue, JsonModel(kSize));
    EXPECT_EQ(r.changes[0].newValue, JsonModel(kSize + 192));
}

TEST(DiscDiff, ACancelledComparisonSaysSo) {
    TempDir dir;
    DiscLayout layout;
    const std::string a = makeDisc(dir / "A", layout);
    layout.playlists = {"00000"};
    const std::string b = makeDisc(dir / "B", layout);
    const DiffResult whole = diffPaths(a, b);
    EXPECT_TRUE(whole.errors.empty());
    EXPECT_FALSE(whole.equal());
    int asked = 0;
    const DiffResult stopped = diffPaths(a, b, [&asked] { return ++asked > 0; });
    EXPECT_EQ(stopped.errors, (std::vector<std::string>{kDiffCancelled}));
    EXPECT_GT(asked, 0);
}
