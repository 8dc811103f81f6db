/*
 * Runs the built command-line program as a child process and checks the `map` and `menu map` verbs
 * on the sample disc, on a generated disc and, when present, on the corpus. Each test builds an
 * argument list, lets cli put the program path first, then checks the exit status, the captured
 * error text and the written file read back as text. expectEveryFormat drives one verb through
 * four output files whose extensions alone choose the format. The statuses checked are 0 on
 * success, 1 when a folder or output path cannot be used, and 2 for refused arguments.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "support/disc_builder.h"
#include "support/run_command.h"
#include "support/test_paths.h"

using namespace navelo::test;
namespace fs = std::filesystem;

namespace {

// Takes args by value so the program path can be put first without changing the caller's vector;
// tests then pass only the verb and its arguments.
CommandResult cli(std::vector<std::string> args) {
    args.insert(args.begin(), NAVELO_CLI);
    return runCommand(args);
}

std::string pidText(int pid) {
    char text[8];
    // Masking to 16 bits keeps at most four hex digits plus the terminator inside the 8-byte
    // buffer, even for a negative or large int.
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(pid) & 0xFFFFu);
    return text;
}

// Turns the bytes into a string so that text output and the binary PNG header can both be searched
// with string functions.
std::string fileText(const fs::path& p) {
    const auto bytes = readFile(p);
    return std::string(bytes.begin(), bytes.end());
}

// Each output form, checked by its first bytes and what it must hold.
void expectEveryFormat(const std::vector<std::string>& verb, const TempDir& dir, const std::string& mustName) {
    // Each format goes to its own file in the same directory, and each failure message names the
    // extension.
    for (const char* ext : {"svg", "dot", "png", "json"}) {
        const fs::path out = dir / (std::string("map.") + ext);
        std::vector<std::string> args = verb;
        args.insert(args.end(), {"-o", out.string()});
        const auto r = cli(args);
        ASSERT_EQ(r.status, 0) << ext << "\n" << r.err;
        const std::string text = fileText(out);
        ASSERT_FALSE(text.empty()) << ext;
        const std::string e = ext;
        if (e == "svg") EXPECT_NE(text.find("<svg"), std::string::npos);
        // rfind starting at position 0 only matches at the start, so this requires the DOT text to
        // begin with digraph.
        if (e == "dot") EXPECT_EQ(text.rfind("digraph", 0), 0u);
        if (e == "png") EXPECT_EQ(text.substr(0, 4), "\x89PNG");
        if (e == "json") {
            // parse throws on malformed text, which fails the test.
            const auto j = nlohmann::json::parse(text);
            EXPECT_TRUE(j["nodes"].is_array());
            EXPECT_TRUE(j["edges"].is_array());
        }
        // PNG output is compressed binary, so only the three text formats are searched for the
        // expected name.
        if (e != "png") EXPECT_NE(text.find(mustName), std::string::npos) << ext;
    }
}

TEST(MapCli, SampleDiscInEveryFormatWithMenus) {
    TempDir dir;
    const std::string bdmv = std::string(NAVELO_SAMPLES_DIR) + "/DEMO/BDMV";
    expectEveryFormat({"map", bdmv, "--menus"}, dir, "button:00006:1400:0:0");
}

TEST(MapCli, DotOnStandardOutputWithoutOutputFile) {
    // Without -o the DOT text is written to standard output.
    const auto r = cli({"map", std::string(NAVELO_SAMPLES_DIR) + "/DEMO/BDMV"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("digraph", 0), 0u);
    EXPECT_NE(r.out.find("PlayPL 00000"), std::string::npos);
}

TEST(MapCli, ReachableFromTitleObjectOrPlayList) {
    const std::string bdmv = std::string(NAVELO_SAMPLES_DIR) + "/DEMO/BDMV";
    struct Case {
        std::vector<std::string> option;
        std::vector<std::string> present, absent;
    };
    // Each option narrows the map to what its start can reach. For example, --title 2 must keep
    // object 3 and the top menu but drop title 1 and object 2.
    const Case cases[] = {
        {{"--title", "2"}, {"title:2", "object:3", "playlist:00003", "clip:00006", "topmenu"}, {"title:1", "object:2"}},
        {{"--object", "1"}, {"object:1", "playlist:00003", "clip:00006"}, {"object:2", "topmenu", "playlist:00000"}},
        {{"--playlist", "00003"}, {"playlist:00003", "clip:00006"}, {"object:3"}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::vector<std::string> args{"map", bdmv, "-o", (dir / "m.svg").string()};
        args.insert(args.end(), c.option.begin(), c.option.end());
        const auto r = cli(args);
        ASSERT_EQ(r.status, 0) << c.option[0] << r.err;
        const std::string svg = fileText(dir / "m.svg");
        // Searching for the quoted id attribute keeps a short id such as object:1 from matching
        // inside a longer one such as object:10.
        for (const auto& id : c.present) EXPECT_NE(svg.find("id=\"" + id + "\""), std::string::npos) << c.option[0] << " " << id;
        for (const auto& id : c.absent) EXPECT_EQ(svg.find("id=\"" + id + "\""), std::string::npos) << c.option[0] << " " << id;
    }
    // A title number that the disc lacks is a refused argument, so the status is 2 and not 1.
    const auto unknown = cli({"map", bdmv, "--title", "99"});
    EXPECT_EQ(unknown.status, 2);
}

// Broken references are drawn, not failed; only an unreadable folder or
// output makes the status 1.
TEST(MapCli, ExitStatus) {
    TempDir dir;
    DiscLayout layout;
    layout.playlists = {};
    layout.clips = {};
    layout.streams = {};
    // The disc has one movie object and no playlists, clips or streams, so the targets of both
    // commands are absent and must show up in the JSON as missing nodes.
    layout.movieObject = movieObjectFile({{0, {{0x21800000, 9, 0}, {0x22800000, 4, 0}}}});
    const fs::path bdmv = makeDisc(dir / "DISC", layout);
    const auto broken = cli({"map", bdmv.string(), "-o", (dir / "m.json").string()});
    EXPECT_EQ(broken.status, 0) << broken.err;
    const std::string json = fileText(dir / "m.json");
    EXPECT_NE(json.find("missing:object:9"), std::string::npos);
    EXPECT_NE(json.find("missing:playlist:00004"), std::string::npos);

    // A folder that does not exist and an output directory that does not exist both give 1, while
    // an unknown output extension gives 2.
    EXPECT_EQ(cli({"map", (dir / "NONE").string()}).status, 1);
    EXPECT_EQ(cli({"map", bdmv.string(), "-o", (dir / "no" / "such" / "m.svg").string()}).status, 1);
    EXPECT_EQ(cli({"map", bdmv.string(), "-o", (dir / "m.pdf").string()}).status, 2);
}

TEST(MapCli, EveryCorpusDiscInEveryFormat) {
    NAVELO_REQUIRE_CORPUS();
    for (const auto& bdmv : corpusBdmvFolders()) {
        SCOPED_TRACE(bdmv.string());
        TempDir dir;
        // A corpus disc's node names are not known here, so the text formats only have to contain
        // a double quote.
        expectEveryFormat({"map", bdmv.string(), "--menus"}, dir, "\"");
    }
}

TEST(MenuMapCli, SampleMenuInEveryFormatWithPictures) {
    TempDir dir;
    const std::string bdmv = std::string(NAVELO_SAMPLES_DIR) + "/DEMO/BDMV";
    expectEveryFormat({"menu", "map", bdmv, "00006", "1400"}, dir, "Button 0");
    // The SVG embeds the menu pictures as base64 PNG data URIs.
    EXPECT_NE(fileText(dir / "map.svg").find("data:image/png;base64,"), std::string::npos);
    // The same stream named by its file.
    const auto r = cli({"menu", "map", bdmv + "/STREAM/00006.m2ts", "1400", "-o", (dir / "f.json").string()});
    // Here the stream file replaces the disc folder and clip number.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(fileText(dir / "f.json").find("page:00006:1400:0"), std::string::npos);
    EXPECT_EQ(cli({"menu", "map", bdmv, "00006", "1011"}).status, 1);  // not an IG PID
}

// Every IG stream of the corpus (ig/<disc>/*.m2ts, PID 0x1400 + track - 5120).
TEST(MenuMapCli, EveryCorpusIgStreamInEveryFormat) {
    NAVELO_REQUIRE_CORPUS();
    const fs::path ig = corpusDir() / "ig";
    // The test skips, and does not fail, when the corpus has no ig folder.
    if (!fs::is_directory(ig)) GTEST_SKIP() << "no IG streams in the corpus";
    std::size_t streams = 0;
    for (const auto& disc : fs::directory_iterator(ig)) {
        for (const auto& f : fs::directory_iterator(disc.path())) {
            if (f.path().extension() != ".m2ts") continue;
            const std::string name = f.path().stem().string();
            std::string pid = "1400";
            if (const auto at = name.find("track_"); at != std::string::npos) {
                // For example, a name with track_5121 gives 5121 - 5120 + 0x1400 = 0x1401, and
                // pidText formats it as 1401; other names keep 1400.
                pid = pidText(std::stoi(name.substr(at + 6)) - 5120 + 0x1400);
            }
            SCOPED_TRACE(f.path().string());
            TempDir dir;
            expectEveryFormat({"menu", "map", f.path().string(), pid}, dir, "Page");
            ++streams;
        }
    }
    // Without this check, an ig folder with no .m2ts files would pass without testing anything.
    EXPECT_GT(streams, 0u);
}

}  // namespace
