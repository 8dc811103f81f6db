/*
 * Runs the command-line tool on playlist files and checks what it prints. Each test builds a
 * playlist with the mpls fixture, either from sampleFile or from a fixture default, and writes it
 * under a temporary PLAYLIST folder. It then calls show mpls with the folder that holds PLAYLIST
 * and the playlist's name, and compares the text grids and the JSON form with exact expectations.
 * Other tests cover the playback-type names, the one-line errors for rejected files, resave's
 * per-file byte comparison, and corpus discs.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "playlist/mpls_fixture.h"
#include "support/run_command.h"
#include "support/test_paths.h"

using namespace navelo::test;
namespace fs = std::filesystem;
namespace fx = navelo::test::mpls;

namespace {

// Takes the arguments by value so the tool's path can be put in front as the program name without
// touching the caller's list.
CommandResult cli(std::vector<std::string> args) {
    args.insert(args.begin(), NAVELO_CLI);
    return runCommand(args);
}

// The first PlayItem carries a second angle and a stream table, and the second is a bare
// two-second clip. One sub-path, two marks and an extension block complete the file, so show
// prints each of its grids.
fx::File sampleFile() {
    fx::File f;
    f.uo1 = 0x00000001;
    f.uo2 = 0x40000000;
    fx::PlayItem angles;
    angles.clip = "00010";
    angles.flags = 0x11;
    // In and out times are in ticks of 45,000 per second: 2,700,000 / 45,000 = 60 s and 3,150,000
    // / 45,000 = 70 s, printed as 00:01:00.000 and 00:01:10.000 with a length of 10 s.
    angles.in = 2700000;
    angles.out = 3150000;
    // Two angles but one reference: the angle grid lists the item's own clip 00010 first and the
    // referenced 00011 second.
    angles.angles = 2;
    angles.angleRefs = {fx::clipRef("00011", 1)};
    angles.table = {{1, 1, 1, 0, 0, 0, 0},
                    fx::cat({fx::entryPlayItem(0x1011), fx::videoAttr(0x1B, 6, 1), fx::entryPlayItem(0x1100),
                             fx::audioAttr(0x80, 3, 1, "jpn"), fx::entryPlayItem(0x1200), fx::graphicsAttr(0x90, "eng")})};
    fx::PlayItem plain;
    plain.clip = "00012";
    // 90,000 ticks are two seconds, the OUT time and length shown for row 001.
    plain.out = 90000;
    f.items = {angles, plain};
    fx::SubPlayItem menu;
    menu.clip = "00020";
    // Shown in the sub-play-item grid as conn 1 with multi Yes.
    menu.connection = (1u << 1) | 1;
    // As with angles, the count includes the item's own clip: 00020 and the one reference 00021
    // make the two rows of sgAngles 0 0.
    menu.clipEntries = 2;
    menu.clipRefs = {fx::clipRef("00021")};
    f.subPaths = {fx::SubPath{3, 0, {menu}}};
    // Each mark names its PlayItem and time: the first points at item 0 at 60 s, the second at
    // item 1 at 0.
    f.marks = {fx::Mark{1, 0, 2700000}, fx::Mark{1, 1, 0}};
    f.extension = fx::extensionBlock({1, 2, 3, 4});
    return f;
}

}  // namespace

TEST(PlayListCli, ShowPrintsEveryGridAndField) {
    TempDir dir;
    // show looks for the PLAYLIST folder inside the folder it is given, so the file goes under
    // BDMV/PLAYLIST and BDMV is passed.
    writeFile(dir / "BDMV" / "PLAYLIST" / "00001.mpls", fx::file(sampleFile()));
    const auto r = cli({"show", "mpls", (dir / "BDMV").string(), "00001"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Every line of the text form, in order, down to the extension caption; tabs separate columns
    // and each grid begins with a "# " header line.
    EXPECT_EQ(r.out,
              "cbAIpbt=Sequential\nieAIpbc=0\nheAIUO=00000001\nheAIUO2=40000000\n"
              "# sgPLitem\n\tfile\ttype\tIN time\tOUT time\tlength\tUO1\tUO2\tAn\n"
              "000\t00010\tM2TS\t00:01:00.000\t00:01:10.000\t00:00:10.000\t00000000\t00000000\t2\n"
              "001\t00012\tM2TS\t00:00:00.000\t00:00:02.000\t00:00:02.000\t00000000\t00000000\t0\n"
              "# sgPIangles 0\n\tfile\ttype\tSTC\n1\t00010\tM2TS\t0\n2\t00011\tM2TS\t1\n"
              "# sgSTN 0\nVi\tAu\tPG\tIG\tsV\tsA\tPIP\n1\t1\t1\t0\t0\t0\t0\n"
              "# sgStreamEntry 0 Vi\n\ttype\tmPID\tSPid\tsCid\tsPID\tattrib\n001\tPlayItem\t1011\t\t\t\tAVC, 1080p, 23.976\n"
              "# sgStreamEntry 0 Au\n\ttype\tmPID\tSPid\tsCid\tsPID\tattrib\n001\tPlayItem\t1100\t\t\t\tLPCM, Stereo, 48 kHz, jpn\n"
              "# sgStreamEntry 0 PG\n\ttype\tmPID\tSPid\tsCid\tsPID\tattrib\n001\tPlayItem\t1200\t\t\t\teng\n"
              "# sgSTN 1\nVi\tAu\tPG\tIG\tsV\tsA\tPIP\n1\t0\t0\t0\t0\t0\t0\n"
              "# sgStreamEntry 1 Vi\n\ttype\tmPID\tSPid\tsCid\tsPID\tattrib\n001\tPlayItem\t1011\t\t\t\tAVC, 1080p, 23.976\n"
              "# sgSubPath\n\ttype\trepeat\titem\n000\tIG menu\tNo\t1\n"
              "# sgSubPlayItem 0\n\tfile\ttype\tconn\tmulti\tSTC\tIN time\tOUT time\tsync PI\tsync PTS\tAn\n"
              "000\t00020\tM2TS\t1\tYes\t0\t00:00:00.000\t00:00:01.000\t0\t00:00:00.000\t2\n"
              "# sgAngles 0 0\n\tfile\ttype\tSTC\n1\t00020\tM2TS\t0\n2\t00021\tM2TS\t0\n"
              "# sgPlayListMark\n\ttype\tPI\tmark time\tentry PID\tduration\n"
              "000\tentry-mark\t000\t00:01:00.000\tFFFF\t0\n001\tentry-mark\t001\t00:00:00.000\tFFFF\t0\n"
              "lMExtDat=1 entry, 28 bytes\n");

    const auto json = cli({"show", "--json", "mpls", (dir / "BDMV").string(), "00001"});
    EXPECT_EQ(json.status, 0);
    // Numbers in stored units where the grid shows texts: ticks, PIDs, codes with names.
    const auto j = nlohmann::json::parse(json.out);
    EXPECT_EQ(j["navelo_schema"], "playlist/1");
    const auto& item = j["PlayList"]["PlayItems"][0];
    // JSON keeps the raw ticks: 60 * 45000 is the 2,700,000 set as the item's in time.
    EXPECT_EQ(item["IN_time"], 60 * 45000);
    EXPECT_EQ(item["OUT_time"], 70 * 45000);
    // Index 1 is the referenced clip, index 0 being the item's own.
    EXPECT_EQ(item["multi_clip"]["angles"][1]["Clip_Information_file_name"], "00011");
    const auto& audio = item["STN_table"]["primary_audio"][0];
    EXPECT_EQ(audio["stream_entry"]["ref_to_stream_PID_of_mainClip"], 0x1100);
    EXPECT_EQ(audio["stream_attributes"]["stream_coding_type"]["value"], 0x80);
    EXPECT_EQ(audio["stream_attributes"]["language_code"], "jpn");
    EXPECT_EQ(j["PlayList"]["SubPaths"][0]["SubPath_type"]["name"], "IG menu");
    EXPECT_EQ(j["PlayListMark"]["marks"][1]["ref_to_PlayItem_id"], 1);
    EXPECT_EQ(j["ExtensionData"]["number_of_ext_data_entries"], 1);
    EXPECT_EQ(j["AppInfoPlayList"]["UO_mask_table"]["masked"]["chapter_search"], false);
}

TEST(PlayListCli, PlaybackTypeList) {
    TempDir dir;
    // Types 0 and 1 both read as Sequential, and type 4 leaves the text empty while show still
    // succeeds.
    const std::vector<std::pair<int, std::string>> cases{{0, "Sequential"}, {1, "Sequential"}, {2, "Random"}, {3, "Shuffle"}, {4, ""}};
    for (const auto& [type, text] : cases) {
        fx::File f;
        f.playbackType = static_cast<std::uint8_t>(type);
        // Each case overwrites the same file, so one folder serves the whole loop.
        writeFile(dir / "PLAYLIST" / "00003.mpls", fx::file(f));
        const auto r = cli({"show", "mpls", dir.path().string(), "00003"});
        EXPECT_EQ(r.status, 0);
        // Only the first line, which holds the playback type, is compared.
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "cbAIpbt=" + text) << type;
    }
}

TEST(PlayListCli, RejectedFilesPrintOnlyTheError) {
    TempDir dir;
    fx::File wrong;
    wrong.magic = "MPLX";
    writeFile(dir / "PLAYLIST" / "00002.mpls", fx::file(wrong));
    auto many = fx::file(sampleFile());
    // The sample has two PlayItems, so 0x10 at this offset makes the count 0x1002, far more items
    // than the file holds.
    many[fx::kPlayListAt + 6] = 0x10;  // 4098 PlayItems announced
    writeFile(dir / "PLAYLIST" / "00004.mpls", many);
    struct Case {
        std::string name;
        std::string err;  // the whole stderr, or its start when it ends in "*"
    };
    // The third name has no file at all; its message goes on past "Cannot open", so only its start
    // is fixed.
    const std::vector<Case> cases{
        {"00002", "ERROR: Invalid format: 00002.mpls\n"},
        {"00004", "ERROR: 00004.mpls ends before the end of its PlayList (00004.mpls: PlayList at $00000044)\n"},
        {"00009", "ERROR: Cannot open *"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = cli({"show", "mpls", dir.path().string(), c.name});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        // rfind from position 0 can only match at the start, so this checks that stderr begins
        // with the text before the star.
        if (c.err.back() == '*') {
            EXPECT_EQ(r.err.rfind(c.err.substr(0, c.err.size() - 1), 0), 0u) << r.err;
        } else {
            EXPECT_EQ(r.err, c.err);
        }
    }
}

TEST(PlayListCli, ResaveWritesPlayLists) {
    TempDir dir;
    const auto bytes = fx::file(sampleFile());
    writeFile(dir / "in" / "00001.mpls", bytes);
    auto reserved = bytes;
    // The reserved byte at 25 is written back as zero, so the output differs there, reported as
    // 0x19, the hex form of 25.
    reserved[25] = 0x7E;  // a reserved header byte, written as zero
    writeFile(dir / "odd" / "00002.mpls", reserved);
    // resave reads each file, writes it into the -o folder and says whether the written bytes
    // match the input.
    const auto r = cli({"resave", (dir / "in" / "00001.mpls").string(), (dir / "odd" / "00002.mpls").string(), "-o",
                        (dir / "out").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "00001.mpls: identical\n00002.mpls: differs at 0x19\n");
    // The unaltered file is written back exactly as read.
    EXPECT_EQ(readFile(dir / "out" / "00001.mpls"), bytes);
}

TEST(PlayListCli, CorpusPlayLists) {
    NAVELO_REQUIRE_CORPUS();
    const fs::path disc = corpusDir() / "discs" / "tchapter-disc1" / "BDMV";
    const auto angles = cli({"show", "mpls", disc.string(), "00021"});
    EXPECT_EQ(angles.status, 0) << angles.err;
    // On this corpus disc, 00021 has an angle grid and 00022 a link-point mark.
    EXPECT_NE(angles.out.find("\n# sgPIangles "), std::string::npos);
    const auto links = cli({"show", "mpls", disc.string(), "00022"});
    EXPECT_NE(links.out.find("\tlink point\t"), std::string::npos);

    // The broken one, placed where show looks for it.
    TempDir dir;
    writeFile(dir / "PLAYLIST" / "00001.mpls", readFile(corpusDir() / "files" / "chaptertool" / "Mpls" / "00001_Invalid.mpls"));
    const auto invalid = cli({"show", "mpls", dir.path().string(), "00001"});
    EXPECT_EQ(invalid.status, 1);
    EXPECT_EQ(invalid.out, "");
    // The header's start address lies past the 1,154-byte file, so show prints nothing on stdout
    // and only this error on stderr.
    EXPECT_EQ(invalid.err, "ERROR: PlayList_start_address $52202020 lies beyond the end of 00001.mpls (1154 bytes)\n");
}
