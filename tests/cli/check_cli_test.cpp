/*
 * Runs the built tool's check subcommand against discs generated in temporary folders, then
 * asserts its exact text, its JSON report and its exit status. A clean disc comes from makeDisc
 * with empty PlayList, clip and stream lists, plus byte-equal BACKUP copies of index.bdmv and
 * MovieObject.bdmv. Each test then adds one fault at a time. The status is 0 with no findings or
 * with warnings only, 1 once any error is reported, and 2 for bad usage.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "support/disc_builder.h"
#include "support/run_command.h"
#include "support/test_paths.h"

using namespace navelo::test;
namespace fs = std::filesystem;

namespace {

// Prepends the tool path that the build supplies as NAVELO_CLI, so each call lists only the
// subcommand and its arguments.
CommandResult cli(std::vector<std::string> args) {
    args.insert(args.begin(), NAVELO_CLI);
    return runCommand(args);
}

// Two titles on two objects, no PlayLists or clips, BACKUP copies in place.
fs::path cleanDisc(const fs::path& root) {
    DiscLayout layout;
    layout.playlists = {};
    layout.clips = {};
    layout.streams = {};
    const fs::path bdmv = makeDisc(root, layout);
    // The copies match the main files byte for byte, and the first test relies on this for its
    // exact "No findings." output.
    for (const char* file : {"index.bdmv", "MovieObject.bdmv"}) fs::copy_file(bdmv / file, bdmv / "BACKUP" / file);
    return bdmv;
}

TEST(CheckCli, ExitStatusFollowsTheWorstFinding) {
    TempDir dir;
    const fs::path bdmv = cleanDisc(dir / "DISC");
    const auto clean = cli({"check", bdmv.string()});
    EXPECT_EQ(clean.status, 0) << clean.out << clean.err;
    EXPECT_EQ(clean.out, "No findings.\n");

    // A warning alone still passes.
    writeFile(bdmv / "STREAM" / "00004.m2ts", std::vector<std::uint8_t>(192, 0x47));
    const auto warned = cli({"check", bdmv.string()});
    EXPECT_EQ(warned.status, 0);
    EXPECT_EQ(warned.out,
              "warning  STREAM/00004.m2ts  stream 00004.m2ts has no CLIPINF/00004.clpi  [stream-clip-missing]\n"
              "0 errors, 1 warning, 0 info\n");

    // A one-byte backup differs from the main file, which is an error and sets the status to 1. In
    // this text output the error line comes before the warning line.
    writeFile(bdmv / "BACKUP" / "MovieObject.bdmv", {1});
    const auto failed = cli({"check", bdmv.string()});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out,
              "error  MovieObject.bdmv  BACKUP/MovieObject.bdmv differs from MovieObject.bdmv  [backup-differs]\n"
              "warning  STREAM/00004.m2ts  stream 00004.m2ts has no CLIPINF/00004.clpi  [stream-clip-missing]\n"
              "1 error, 1 warning, 0 info\n");
}

TEST(CheckCli, JsonHoldsEveryFindingAndTheCounts) {
    TempDir dir;
    IndexLayout index;
    index.titles = {{1, 0, 0, 0, {}}, {1, 0, 0, 7, {}}};  // title 2 names object 7 of two
    DiscLayout layout;
    layout.playlists = {};
    layout.clips = {};
    layout.streams = {"00004"};
    layout.index = indexFile(index);
    const fs::path bdmv = makeDisc(dir / "DISC", layout);
    for (const char* file : {"index.bdmv", "MovieObject.bdmv"}) fs::copy_file(bdmv / file, bdmv / "BACKUP" / file);

    // Stream 00004 has no clip information, which is the warning, and title 2 points past the two
    // objects, which is the error, so the status is 1.
    const auto r = cli({"check", bdmv.string(), "--json"});
    EXPECT_EQ(r.status, 1) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["errors"], 1);
    EXPECT_EQ(j["warnings"], 1);
    ASSERT_EQ(j["findings"].size(), 2u);
    // Findings are checked by position: the stream warning at index 0 and the title error at index
    // 1.
    const auto& stream = j["findings"][0];
    EXPECT_EQ(stream["severity"], "warning");
    EXPECT_EQ(stream["rule"], "stream-clip-missing");
    EXPECT_EQ(stream["file"], "STREAM/00004.m2ts");
    // A finding about a whole file carries a null offset, unlike the title error below, which
    // points at a byte.
    EXPECT_TRUE(stream["offset"].is_null());
    const auto& title = j["findings"][1];
    EXPECT_EQ(title["severity"], "error");
    EXPECT_EQ(title["rule"], "title-object-missing");
    EXPECT_EQ(title["file"], "index.bdmv");
    EXPECT_EQ(title["where"], "title 2");
    // The expected offset is written as a sum, 78 + 4 + 24 + 2 + 12 = 120.
    EXPECT_EQ(title["offset"], 78 + 4 + 24 + 2 + 12);
    EXPECT_EQ(title["message"], "movie object 7 does not exist in MovieObject.bdmv (2 objects)");
}

TEST(CheckCli, UsageErrorsExitTwo) {
    // No path, an extra path and an unknown option each exit with 2.
    EXPECT_EQ(cli({"check"}).status, 2);
    EXPECT_EQ(cli({"check", "a", "b"}).status, 2);
    EXPECT_EQ(cli({"check", "--bogus", "a"}).status, 2);
}

}  // namespace
