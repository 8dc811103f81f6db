// The disc model written piece by piece (`dump`) says exactly what the one
// tree says: the same members in the same order, the same errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "disc/disc_json.h"
#include "support/test_paths.h"

using namespace navelo;
using namespace navelo::test;
namespace fs = std::filesystem;

namespace {

const fs::path kSample = fs::path(NAVELO_SAMPLES_DIR) / "DEMO" / "BDMV";

struct Written {
    std::string text;
    std::vector<std::string> errors;
};

Written written(const fs::path& folder, const DiscJsonOptions& options) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::tmpfile(), &std::fclose);
    EXPECT_TRUE(f);
    if (!f) return {};
    Written w;
    w.errors = writeDiscJson(folder.string(), options, f.get());
    std::rewind(f.get());
    char chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0;) w.text.append(chunk, n);
    return w;
}

// Parsed as the order-keeping model, so a member out of place is a difference too.
void expectWrittenAsTree(const fs::path& folder, const DiscJsonOptions& options) {
    SCOPED_TRACE(folder.string() + (options.streams ? " --streams" : "") + (options.epMap ? " --ep-map" : ""));
    const DiscJson tree = discJson(folder.string(), options);
    const Written w = written(folder, options);
    ASSERT_FALSE(w.text.empty());
    EXPECT_EQ(w.text.back(), '\n');
    EXPECT_EQ(w.text.find('\n'), w.text.size() - 1) << "one line";
    const JsonModel parsed = JsonModel::parse(w.text, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded());
    EXPECT_TRUE(parsed == tree.model);
    // Byte for byte as the tree prints compactly.
    EXPECT_EQ(w.text, tree.model.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    EXPECT_EQ(w.errors, tree.errors);
}

}  // namespace

TEST(DiscJson, WrittenPieceByPieceEqualsTheTreeForTheSampleDisc) {
    for (const DiscJsonOptions options : {DiscJsonOptions{}, DiscJsonOptions{true, false}, DiscJsonOptions{false, true}}) {
        expectWrittenAsTree(kSample, options);
    }
}

TEST(DiscJson, WrittenPieceByPieceEqualsTheTreeForCorpusDiscs) {
    NAVELO_REQUIRE_CORPUS();
    const auto folders = corpusBdmvFolders();
    if (folders.empty()) GTEST_SKIP() << "no disc in the corpus";
    // Two discs keep this quick; the schema check prints every disc.
    for (std::size_t i = 0; i < folders.size() && i < 2; ++i) expectWrittenAsTree(folders[i], {true, true});
}

TEST(DiscJson, WrittenPieceByPieceKeepsEveryFileThatReadAndNamesThoseThatDidNot) {
    TempDir dir;
    fs::copy(kSample, dir / "BDMV", fs::copy_options::recursive);
    std::ofstream(dir / "BDMV" / "PLAYLIST" / "00002.mpls", std::ios::binary | std::ios::trunc) << "MPLS0200";
    // A clip cut short after its header.
    const fs::path clip = dir / "BDMV" / "CLIPINF" / "00006.clpi";
    fs::resize_file(clip, 100);
    expectWrittenAsTree(dir / "BDMV", {true, false});
    const Written w = written(dir / "BDMV", {true, false});
    ASSERT_EQ(w.errors.size(), 2u);
    EXPECT_EQ(w.errors[0].rfind("PLAYLIST/00002.mpls: ", 0), 0u) << w.errors[0];
    EXPECT_EQ(w.errors[1].rfind("CLIPINF/00006.clpi: ", 0), 0u) << w.errors[1];
    const JsonModel j = JsonModel::parse(w.text);
    EXPECT_FALSE(j["files"].contains("PLAYLIST/00002.mpls"));
    EXPECT_FALSE(j["files"].contains("CLIPINF/00006.clpi"));
    for (const char* file : {"index.bdmv", "MovieObject.bdmv", "PLAYLIST/00000.mpls", "PLAYLIST/00001.mpls", "PLAYLIST/00003.mpls"}) {
        EXPECT_TRUE(j["files"].contains(file)) << file;
    }
    ASSERT_EQ(j["errors"].size(), 2u);
    EXPECT_EQ(j["errors"][1]["file"], "CLIPINF/00006.clpi");
}
