// The JSON models of `show --json` and `dump --json`: references as stored,
// commands as words and text, the EP map on request, and dump's exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "support/disc_builder.h"
#include "support/run_command.h"
#include "support/test_paths.h"

using namespace navelo::test;
namespace fs = std::filesystem;

namespace {

// The shared sample is only read; tests that change files copy it first.
const fs::path kSample = fs::path(NAVELO_SAMPLES_DIR) / "DEMO" / "BDMV";

CommandResult cli(std::vector<std::string> args) {
    args.insert(args.begin(), NAVELO_CLI);
    return runCommand(args);
}

// Records a failure when stdout is empty and returns an empty value rather than calling parse on
// empty text, which would throw.
nlohmann::json parsed(const CommandResult& r) {
    EXPECT_FALSE(r.out.empty()) << r.err;
    return r.out.empty() ? nlohmann::json{} : nlohmann::json::parse(r.out);
}

}  // namespace

TEST(JsonCli, IndexGivesAFirstPlaybackPastTheLastObjectAsStored) {
    // The window switches such an entry off; the model keeps the number and says what the window shows.
    TempDir dir;
    DiscLayout layout;
    IndexLayout index;
    // Only the first playback points at object 7, beyond the disc's two objects; the single title
    // points at object 0.
    index.firstPlayback = {1, 0, 0, 7, {}};
    index.titles = {{1, 0, 0, 0, {}}};
    layout.index = indexFile(index);
    const auto folder = makeDisc(dir / "MOVIE", layout);
    const auto j = parsed(cli({"show", "--json", "index", folder}));
    const auto& first = j["Indexes"]["FirstPlayback"];
    EXPECT_EQ(first["mobj_id_ref"], 7);
    // object_exists tells whether the stored reference resolves, and shown_on tells the window's
    // switch. Both are false here, while the number itself stays 7.
    EXPECT_EQ(first["object_exists"], false);
    EXPECT_EQ(first["shown_on"], false);
    // The title's reference to object 0 resolves.
    EXPECT_EQ(j["Indexes"]["Titles"][0]["object_exists"], true);
}

TEST(JsonCli, MovieObjectCommandsCarryWordsDecodedFieldsAndText) {
    TempDir dir;
    DiscLayout layout;
    // One object with two commands: a move with an immediate source and a play of PlayList 5.
    layout.movieObject = movieObjectFile({{0, {{0x50400001, 1, 2}, {0x22800000, 5, 0}}}});
    const auto folder = makeDisc(dir / "MOVIE", layout);
    const auto j = parsed(cli({"show", "--json", "mobj", folder}));
    EXPECT_EQ(j["navelo_schema"], "movie_object/1");
    const auto& commands = j["MovieObjects"]["mobjs"][0]["navigation_commands"];
    ASSERT_EQ(commands.size(), 2u);
    // opword is the first command word as a plain number, next to its decoded fields.
    EXPECT_EQ(commands[0]["opword"], 0x50400001u);
    EXPECT_EQ(commands[0]["destination"], 1);
    EXPECT_EQ(commands[0]["source"], 2);
    EXPECT_EQ(commands[0]["group"]["name"], "Set");
    EXPECT_EQ(commands[0]["immediate_source"], true);
    EXPECT_EQ(commands[0]["text"], "Move GPR1, 2");
    EXPECT_EQ(commands[1]["text"], "Play PL 5");
    EXPECT_EQ(commands[1]["valid"], true);
}

TEST(JsonCli, ClipPrintsTheEntryPointsOnlyWithEpMap) {
    const auto plain = parsed(cli({"show", "clpi", "--json", kSample.string(), "00006"}));
    EXPECT_EQ(plain["navelo_schema"], "clip/1");
    ASSERT_FALSE(plain["CPI"]["EP_map_entries"].empty());
    // Without --ep-map each entry keeps its counts but has no EP_map body.
    EXPECT_FALSE(plain["CPI"]["EP_map_entries"][0].contains("EP_map"));
    const auto full = parsed(cli({"show", "clpi", "--json", "--ep-map", kSample.string(), "00006"}));
    const auto& entry = full["CPI"]["EP_map_entries"][0];
    ASSERT_TRUE(entry.contains("EP_map"));
    // An error key would mean the map failed to decode; otherwise the listed entries must match
    // the stored counts.
    EXPECT_FALSE(entry["EP_map"].contains("error")) << entry["EP_map"];
    EXPECT_EQ(entry["EP_map"]["EP_fine_entries"].size(), entry["number_of_EP_fine_entries"].get<std::size_t>());
    EXPECT_EQ(entry["EP_map"]["EP_coarse_entries"].size(), entry["number_of_EP_coarse_entries"].get<std::size_t>());
}

TEST(JsonCli, IgButtonCommandsCarryTheirText) {
    // ig takes the disc, the clip number and the PID of the interactive graphics stream.
    const auto j = parsed(cli({"show", "--json", "ig", kSample.string(), "00006", "1400"}));
    EXPECT_EQ(j["navelo_schema"], "ig_menu/1");
    bool found = false;
    for (const auto& page : j["pages"]) {
        for (const auto& bog : page["BOGs"]) {
            for (const auto& button : bog["buttons"]) {
                for (const auto& c : button["navigation_commands"]) {
                    EXPECT_TRUE(c.contains("opword"));
                    // Every command must carry opword, and at least one across all pages, BOGs and
                    // buttons must have non-empty text.
                    found = found || !c["text"].get<std::string>().empty();
                }
            }
        }
    }
    EXPECT_TRUE(found);
    ASSERT_FALSE(j["palettes"].empty());
    // The listed palette entries must equal the stored count.
    EXPECT_EQ(j["palettes"][0]["entries"].size(), j["palettes"][0]["number_of_entries"].get<std::size_t>());
}

TEST(JsonCli, DumpHoldsEveryFileByPathAndTheCrossReferences) {
    const auto r = cli({"dump", kSample.string(), "--json", "--streams"});
    EXPECT_EQ(r.status, 0) << r.err;
    const auto j = parsed(r);
    EXPECT_EQ(j["navelo_schema"], "disc/1");
    for (const char* file : {"index.bdmv", "MovieObject.bdmv", "AUXDATA/sound.bdmv", "PLAYLIST/00001.mpls", "CLIPINF/00006.clpi",
                             "BDJO/00000.bdjo"}) {
        EXPECT_TRUE(j["files"].contains(file)) << file;
    }
    // Keys are paths relative to the BDMV folder, and none may come from BACKUP.
    for (const auto& [key, value] : j["files"].items()) EXPECT_EQ(key.rfind("BACKUP/", 0), std::string::npos) << key;
    // With --streams the IG menus appear, keyed by stream path and then by PID.
    EXPECT_TRUE(j["ig_menus"]["STREAM/00006.m2ts"].contains("1400"));
    EXPECT_FALSE(j["load"]["checklist"].empty());
    EXPECT_TRUE(j["errors"].empty());
    // Every PlayItem's clip use is listed, and the objects name what they play.
    std::size_t items = 0;
    for (const auto& [key, value] : j["files"].items()) {
        if (key.rfind("PLAYLIST/", 0) == 0) items += value["PlayList"]["PlayItems"].size();
    }
    std::size_t uses = 0;
    // Counts uses that name a PlayItem and no angle, so that each PlayItem of every PlayList
    // counts once; the bool adds as 0 or 1.
    for (const auto& u : j["cross_references"]["clip_uses"]) uses += u.contains("PlayItem") && !u.contains("angle");
    EXPECT_EQ(uses, items);
    bool plays = false;
    // At least one object must name a PlayList it plays.
    for (const auto& o : j["cross_references"]["objects"]) plays = plays || !o["PlayLists"].empty();
    EXPECT_TRUE(plays);
}

TEST(JsonCli, DumpOfAFolderWithAnUnreadablePlayListPrintsTheRestAndExitsOne) {
    TempDir dir;
    fs::copy(kSample, dir / "BDMV", fs::copy_options::recursive);
    // trunc drops the old content, leaving only the eight written bytes, which do not read as a
    // PlayList.
    std::ofstream(dir / "BDMV" / "PLAYLIST" / "00002.mpls", std::ios::binary | std::ios::trunc) << "MPLS0200";
    const auto r = cli({"dump", (dir / "BDMV").string(), "--json"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("PLAYLIST/00002.mpls"), std::string::npos) << r.err;
    const auto j = parsed(r);
    // The unreadable file is absent from files and listed once under errors, while the other
    // PlayLists stay.
    EXPECT_FALSE(j["files"].contains("PLAYLIST/00002.mpls"));
    EXPECT_TRUE(j["files"].contains("PLAYLIST/00001.mpls"));
    ASSERT_EQ(j["errors"].size(), 1u);
    EXPECT_EQ(j["errors"][0]["file"], "PLAYLIST/00002.mpls");
}

namespace {

// Overwrites bytes of a file at an offset.
void patch(const fs::path& file, std::size_t at, const std::vector<std::uint8_t>& bytes) {
    // Opening for both input and output keeps the file's length and changes only the bytes written
    // at the offset.
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(at));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

TEST(JsonCli, DiffReportsFieldsFilesAndBytesTheModelDoesNotSee) {
    TempDir dir;
    fs::copy(kSample, dir / "A", fs::copy_options::recursive);
    fs::copy(kSample, dir / "B", fs::copy_options::recursive);
    const std::string a = (dir / "A").string(), b = (dir / "B").string();
    const auto same = cli({"diff", a, b});
    EXPECT_EQ(same.status, 0) << same.out << same.err;

    // IN_time of PlayItem 0: after the PlayList's length, reserved word and two counts, the
    // item's length, its two names and the flag and STC bytes.
    const auto pl = parsed(cli({"show", "--json", "mpls", a, "00001"}));
    // IN_time is read from the A copy's own model, so the test needs no stored constant.
    const std::uint32_t in = pl["PlayList"]["PlayItems"][0]["IN_time"];
    const std::uint32_t moved = in + 45000;
    // The patch lands at PlayList_start_address + 24 and writes the shifted value big-endian.
    patch(dir / "B" / "PLAYLIST" / "00001.mpls", pl["PlayList_start_address"].get<std::size_t>() + 4 + 2 + 2 + 2 + 2 + 9 + 3,
          {static_cast<std::uint8_t>(moved >> 24), static_cast<std::uint8_t>(moved >> 16), static_cast<std::uint8_t>(moved >> 8),
           static_cast<std::uint8_t>(moved)});
    // Removing one file and adding another covers the removed and added reports.
    fs::remove(dir / "B" / "BDJO" / "00001.bdjo");
    {
        std::ofstream(dir / "B" / "AUXDATA" / "extra.bin") << "x";
    }
    const auto text = cli({"diff", a, b});
    EXPECT_EQ(text.status, 1) << text.err;
    // A review: the file's heading, its field lines under it.
    EXPECT_NE(text.out.find("PLAYLIST/00001.mpls: 1 change\n  PlayList / PlayItems / 0 / IN_time: " + std::to_string(in) + " → " +
                            std::to_string(moved) + "\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("BDJO/00001.bdjo: removed"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("AUXDATA/extra.bin: added"), std::string::npos) << text.out;

    const auto json = parsed(cli({"diff", a, b, "--json"}));
    EXPECT_EQ(json["navelo_schema"], "diff/1");
    EXPECT_EQ(json["equal"], false);
    bool found = false;
    for (const auto& c : json["changes"]) {
        // JSON paths join their steps with a bare slash, while the text form uses " / ".
        if (c["path"] == "PlayList/PlayItems/0/IN_time") {
            found = true;
            EXPECT_EQ(c["change"], "changed");
            EXPECT_EQ(c["old"], in);
            EXPECT_EQ(c["new"], moved);
        }
    }
    EXPECT_TRUE(found) << json.dump(1);
}

TEST(JsonCli, DiffOfReservedBitsOnlyIsADifference) {
    // The low 13 bits of an object's flags are reserved and not in the model: still a difference, exit 1.
    TempDir dir;
    // A and B differ only in object 0's flags word: 0 against 0x0001.
    writeFile(dir / "A" / "MovieObject.bdmv", movieObjectFile({{0, {{0x50400001, 1, 2}}}}));
    writeFile(dir / "B" / "MovieObject.bdmv", movieObjectFile({{0x0001, {{0x50400001, 1, 2}}}}));
    const auto text = cli({"diff", (dir / "A").string(), (dir / "B").string()});
    EXPECT_EQ(text.status, 1);
    EXPECT_NE(text.out.find("MovieObject.bdmv: bytes differ that the model does not show"), std::string::npos) << text.out;
    const auto j = parsed(cli({"diff", (dir / "A").string(), (dir / "B").string(), "--json"}));
    EXPECT_EQ(j["equal"], false);
    ASSERT_EQ(j["changes"].size(), 1u);
    // The single change is of the bytes kind.
    EXPECT_EQ(j["changes"][0]["change"], "bytes");
}

TEST(JsonCli, DiffTextGroupsCommandsByMovieObject) {
    TempDir dir;
    writeFile(dir / "A" / "MovieObject.bdmv", movieObjectFile({{0, {{0x50400001, 1, 2}, {0x50400001, 2, 2}}}}));
    // B changes the source of command 0, inserts a Jump Title at position 1, and keeps the last
    // command.
    writeFile(dir / "B" / "MovieObject.bdmv",
              movieObjectFile({{0, {{0x50400001, 1, 3}, {0x21810000, 1, 0}, {0x50400001, 2, 2}}}}));
    const auto text = cli({"diff", (dir / "A").string(), (dir / "B").string()});
    EXPECT_EQ(text.status, 1);
    // The heading counts four changes; only the first two lines under it are checked.
    EXPECT_NE(text.out.find("\nMovieObject.bdmv: 4 changes\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\n  Movie object 0: command 0 changed: Move GPR1, 2 → Move GPR1, 3\n"
                            "  Movie object 0: command 1 added: Jump Title 1\n"),
              std::string::npos)
        << text.out;
}

TEST(JsonCli, DiffOfFilesWhoseModelsAgreeReportsTheBytes) {
    // Files of no known kind have no model: only their bytes can differ.
    TempDir dir;
    // The two files differ only in their last byte.
    std::ofstream(dir / "a.bin") << "abc";
    std::ofstream(dir / "b.bin") << "abd";
    const auto r = cli({"diff", (dir / "a.bin").string(), (dir / "b.bin").string(), "--json"});
    EXPECT_EQ(r.status, 1);
    const auto j = parsed(r);
    ASSERT_EQ(j["changes"].size(), 1u);
    EXPECT_EQ(j["changes"][0]["change"], "bytes");
    // For two single files the file field names both, joined by an arrow.
    EXPECT_EQ(j["changes"][0]["file"], "a.bin → b.bin");
    // A second path that does not exist is a usage error, 2, not a difference.
    EXPECT_EQ(cli({"diff", (dir / "a.bin").string(), (dir / "missing").string()}).status, 2);
}
