/*
 * Tests the searches that list where a PlayList or a clip is used. Those places are movie object
 * commands, PlayItems with their angles, SubPlayItems, and the accessible-PlayList tables of BD-J
 * objects. The first three tests build movie objects in memory or small discs in a temporary
 * folder, and state the exact result lines and their order. The last three load discs from the
 * test corpus and skip without it. They compare each search with an independent walk over the raw
 * file bytes, made by be() and clipUsesByBytes, which share no parsing code with the searches.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "bdjo/bdjo_fixture.h"
#include "core/field_reader.h"
#include "disc/cross_reference.h"
#include "playlist/mpls_fixture.h"
#include "support/disc_builder.h"
#include "support/recording_sink.h"
#include "support/test_paths.h"

using namespace navelo;
using namespace navelo::test;
namespace fs = std::filesystem;

namespace {

// The count field is set from the vector size so the two always agree.
Tmobject object(std::vector<NavigationCommand> commands) {
    Tmobject o;
    o.number_of_navigation_commands = static_cast<std::uint16_t>(commands.size());
    o.navigation_commands = std::move(commands);
    return o;
}

TEST(CrossReference, CommandsThatPlayAPlayList) {
    TMOBJ m;
    std::vector<NavigationCommand> filler(12, NavigationCommand{0x50000001, 1, 2});
    std::vector<NavigationCommand> third = filler;
    third.push_back({0x22800000, 5, 0});  // Play PL 5: object 3, line 12
    m.objects.mobjs = {
        object({{0x22000000, 5, 0}, {0x22800000, 6, 0}}),            // through a register; another PlayList
        object({{0x42C10000, 5, 2}, {0x42810000, 5, 1}}),            // Play PL_PI, item immediate and register
        object({{0x42C20000, 5, 1}, {0x42820000, 5, 3}, {0x42800000, 5, 0}}),  // Play PL_MK; a word outside the table
        object(third),
    };
    const FindResult r = findPlayListUses(m, "00005");
    // The header wraps the name in [b] markup; the logged form checked below drops the markup and
    // starts with an empty line.
    EXPECT_EQ(r.header, "PlayList [b]00005[/b] found in:");
    EXPECT_EQ(r.lines, (std::vector<std::string>{"Object 0001, Command line 0000", "Object 0001, Command line 0001",
                                                  "Object 0002, Command line 0000", "Object 0002, Command line 0001",
                                                  "Object 0003, Command line 0012"}));
    // A PlayList that no command names gives no lines.
    EXPECT_TRUE(findPlayListUses(m, "00009").lines.empty());

    RecordingSink sink;
    Log log(sink);
    logFindResult(findPlayListUses(m, "00006"), log);
    EXPECT_EQ(sink.plain(), (std::vector<std::string>{"", "PlayList 00006 found in:", "Object 0000, Command line 0001"}));
    // The five-character name is read as a decimal number, so "00800" gives 800; a name that is
    // not digits, like "abc", gives 0.
    EXPECT_EQ(playListNumber("00800"), 800u);
    EXPECT_EQ(playListNumber("abc"), 0u);
}

TEST(CrossReference, ClipSearchFindsTheAnglesOfEachPlayItem) {
    TempDir dir;
    DiscLayout layout;
    // The default PlayList written to 00000.mpls refers to clip 00001, as the last expected case
    // shows.
    const std::string folder = makeDisc(dir / "MOVIE", layout);
    writeFile(fs::path(folder) / "PLAYLIST" / "00000.mpls", mpls::file({}));
    mpls::File f;
    mpls::PlayItem plain;
    plain.clip = "00003";
    mpls::PlayItem angled;  // angle 0 is its own clip 00007; angles 1 and 2 are 00003 and 00008
    angled.clip = "00007";
    // Flags 0x11 include bit 4 (0x10), the multi-angle bit the byte walker below tests. angles
    // counts angle 0 as well, so angleRefs holds angles - 1 references.
    angled.flags = 0x11;
    angled.angles = 3;
    angled.angleRefs = {mpls::clipRef("00003"), mpls::clipRef("00008")};
    // Clip 00003 is both the item's own clip and its angle 1, so it must give two lines: PlayItem
    // 002 and PlayItem 002, angle 1.
    mpls::PlayItem both = plain;  // the clip as the PlayItem's own and as its angle 1
    both.flags = 0x11;
    both.angles = 2;
    both.angleRefs = {mpls::clipRef("00003")};
    f.items = {plain, angled, both};
    mpls::SubPath path;
    path.items[0].clip = "00003";
    f.subPaths = {path};
    writeFile(fs::path(folder) / "PLAYLIST" / "00001.mpls", mpls::file(f));

    NullLogSink none;
    Log quiet(none);
    const LoadedDisc disc = loadDisc(folder, quiet);
    // PlayItems come in index order with each item's angles right after it, then SubPaths after
    // all PlayItems. Indexes are three-digit and angles plain.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"00003",
         {"00001.mpls , PlayItem 000", "00001.mpls , PlayItem 001, angle 1", "00001.mpls , PlayItem 002",
          "00001.mpls , PlayItem 002, angle 1", "00001.mpls , SubPath 000, SubPlayItem 000"}},
        {"00007", {"00001.mpls , PlayItem 001"}},  // angle 0 is the PlayItem's own line
        {"00008", {"00001.mpls , PlayItem 001, angle 2"}},
        {"00001", {"00000.mpls , PlayItem 000"}},
    };
    for (const auto& [clip, lines] : cases) {
        RecordingSink sink;
        Log log(sink);
        // playListRejected stays false when every PlayList on the disc could be read.
        const FindResult r = findClipUses(disc, clip, log);
        EXPECT_FALSE(r.playListRejected) << clip;
        EXPECT_EQ(r.lines, lines) << clip;
    }
}

TEST(CrossReference, PlayListSearchFindsTheBdjObjectsThatMayPlayIt) {
    TempDir dir;
    DiscLayout layout;
    layout.bdjo = {"00000", "00001", "00002", "00003"};
    layout.movieObject = movieObjectFile({{0x8000, {{0x22800000, 1, 0}}}});
    const std::string folder = makeDisc(dir / "MOVIE", layout);
    const fs::path bdjo = fs::path(folder) / "BDJO";
    bdjo::File names;  // two PlayLists named, not all
    names.playLists = {"00001", "00005"};
    // The word holds the count of named PlayLists from bit 5 upwards (2 << 5 for two names), and
    // 0x0010 marks access to all; the byte walker below reads it the same way (word >> 5, word &
    // 0x10).
    names.playListWord = 2 << 5;
    writeFile(bdjo / "00000.bdjo", bdjo::bytes(names));
    bdjo::File all;  // access to all, none named
    all.playLists = {};
    all.playListWord = 0x0010;
    writeFile(bdjo / "00001.bdjo", bdjo::bytes(all));
    bdjo::File both;  // access to all, and 00001 named: named is what it says
    both.playLists = {"00001"};
    both.playListWord = (1 << 5) | 0x0010;
    writeFile(bdjo / "00002.bdjo", bdjo::bytes(both));
    bdjo::File none;  // names another PlayList only
    none.playLists = {"00009"};
    none.playListWord = 1 << 5;
    writeFile(bdjo / "00003.bdjo", bdjo::bytes(none));

    NullLogSink quietSink;
    Log quiet(quietSink);
    const LoadedDisc disc = loadDisc(folder, quiet);
    ASSERT_EQ(disc.bdjoFiles.size(), 4u);
    // A name beats access to all: 00002.bdjo is "accessible PlayList" for 00001, which it names,
    // but "access to all PlayLists" for 00005 and 00009.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"00001",
         {"Object 0000, Command line 0000", "00000.bdjo , accessible PlayList", "00001.bdjo , access to all PlayLists",
          "00002.bdjo , accessible PlayList"}},
        {"00005", {"00000.bdjo , accessible PlayList", "00001.bdjo , access to all PlayLists", "00002.bdjo , access to all PlayLists"}},
        {"00009", {"00001.bdjo , access to all PlayLists", "00002.bdjo , access to all PlayLists", "00003.bdjo , accessible PlayList"}},
    };
    for (const auto& [playList, lines] : cases) {
        RecordingSink sink;
        Log log(sink);
        const FindResult r = findPlayListUses(disc, playList, log);
        EXPECT_FALSE(r.bdjoRejected) << playList;
        EXPECT_EQ(r.header, "PlayList [b]" + playList + "[/b] found in:");
        EXPECT_EQ(r.lines, lines) << playList;
        EXPECT_TRUE(sink.plain().empty()) << playList;  // BD-J objects are read without log lines
    }

    // A BD-J object that does not read is reported; the others still count.
    writeFile(bdjo / "00001.bdjo", {'B', 'D', 'J', 'O'});
    RecordingSink sink;
    Log log(sink);
    // The disc was loaded before the file was overwritten, yet the result changes, so the search
    // reads the BD-J objects from the folder when it runs.
    const FindResult r = findPlayListUses(disc, "00001", log);
    EXPECT_TRUE(r.bdjoRejected);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"Object 0000, Command line 0000", "00000.bdjo , accessible PlayList",
                                                 "00002.bdjo , accessible PlayList"}));
    ASSERT_EQ(sink.plain().size(), 1u);
    // rfind at position 0 is a starts-with test on the log line.
    EXPECT_EQ(sink.plain()[0].rfind("ERROR: ", 0), 0u) << sink.plain()[0];
}

// ---- An independent walk over the bytes of real files ----------------------

std::uint32_t be(const std::vector<std::uint8_t>& b, std::size_t at, int n) {
    // Reads n bytes big-endian from at; bytes past the end count as 0. For bytes {1, 2, 3}, at 1
    // with n = 2 gives 0x0203 = 515, and at 2 gives 0x0300 = 768.
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | (at + static_cast<std::size_t>(i) < b.size() ? b[at + static_cast<std::size_t>(i)] : 0);
    return v;
}

// "00002.mpls , PlayItem 000" and "... , SubPath 001, SubPlayItem 000" lines for one clip.
std::vector<std::string> clipUsesByBytes(const fs::path& bdmv, const std::vector<std::string>& playLists, const std::string& clip) {
    std::vector<std::string> out;
    char line[96];
    for (const auto& name : playLists) {
        const auto b = readFile(bdmv / "PLAYLIST" / (name + ".mpls"));
        // The 32-bit value at byte 8 is where the walk starts. The PlayItem count is at at+6, the
        // SubPath count at at+8, and the first PlayItem at at+10.
        std::size_t at = be(b, 8, 4);
        const std::uint32_t items = be(b, at + 6, 2), paths = be(b, at + 8, 2);
        at += 10;
        for (std::uint32_t j = 0; j < items; ++j) {
            // The five characters at at+2 through at+6 of a PlayItem are compared with the clip
            // name.
            if (std::string(b.begin() + static_cast<std::ptrdiff_t>(at + 2), b.begin() + static_cast<std::ptrdiff_t>(at + 7)) == clip) {
                std::snprintf(line, sizeof line, "%s.mpls , PlayItem %03u", name.c_str(), j);
                out.push_back(line);
            }
            // Multi-angle (bit 4 of the flags): number_of_angles at 34, the further angles' clip references from 36.
            if (be(b, at + 12, 1) & 0x10) {
                const std::uint32_t angles = be(b, at + 34, 1);
                for (std::uint32_t k = 1; k < angles; ++k) {
                    // Further angles take 10 bytes each, starting at at+36: k = 1 reads at+36 and
                    // k = 2 reads at+46.
                    const std::size_t ref = at + 36 + 10 * (k - 1);
                    if (std::string(b.begin() + static_cast<std::ptrdiff_t>(ref), b.begin() + static_cast<std::ptrdiff_t>(ref + 5)) == clip) {
                        std::snprintf(line, sizeof line, "%s.mpls , PlayItem %03u, angle %u", name.c_str(), j, k);
                        out.push_back(line);
                    }
                }
            }
            // Each PlayItem starts with a 2-byte length that excludes itself. Skipping 2 + length
            // lands on the next item, and after the last one, on the first SubPath.
            at += 2 + be(b, at, 2);
        }
        for (std::uint32_t j = 0; j < paths; ++j) {
            // The end is computed first from the SubPath's 4-byte length, so the next SubPath is
            // found no matter how the SubPlayItems are walked.
            const std::size_t end = at + 4 + be(b, at, 4);
            // The SubPlayItem count is at at+9 and the first SubPlayItem at at+10; each is sized 2
            // + length like a PlayItem, with its clip name at +2.
            const std::uint32_t subItems = be(b, at + 9, 1);
            std::size_t s = at + 10;
            for (std::uint32_t k = 0; k < subItems; ++k) {
                if (std::string(b.begin() + static_cast<std::ptrdiff_t>(s + 2), b.begin() + static_cast<std::ptrdiff_t>(s + 7)) == clip) {
                    std::snprintf(line, sizeof line, "%s.mpls , SubPath %03u, SubPlayItem %03u", name.c_str(), j, k);
                    out.push_back(line);
                }
                s += 2 + be(b, s, 2);
            }
            at = end;
        }
    }
    return out;
}

TEST(CrossReference, ClipSearchMatchesTheFilesOnRealDiscs) {
    const auto root = corpusDir();
    // Without the corpus the test skips rather than passing with nothing compared.
    if (root.empty()) GTEST_SKIP() << "corpus not present";
    int hits = 0;
    for (const char* name : {"bdpl-disc1", "bdpl-disc5", "chaptertool-conan-zero", "tchapter-disc1"}) {
        const fs::path bdmv = root / "discs" / name / "BDMV";
        NullLogSink none;
        Log quiet(none);
        const LoadedDisc disc = loadDisc(bdmv.string(), quiet);
        for (const auto& clip : disc.clips) {
            RecordingSink sink;
            Log log(sink);
            const FindResult r = findClipUses(disc, clip, log);
            EXPECT_FALSE(r.playListRejected) << name;
            EXPECT_EQ(r.header, "[b]" + clip + ".m2ts[/b] found in:");
            // The search must list the same places, in the same order, as the byte walk over every
            // PlayList of the disc.
            EXPECT_EQ(r.lines, clipUsesByBytes(bdmv, disc.playlists, clip)) << name << " " << clip;
            hits += static_cast<int>(r.lines.size());
            // Each PlayList is read with its own lines.
            int reads = 0;
            // Counts log lines that start with "Reading ".
            for (const auto& l : sink.plain()) reads += l.rfind("Reading ", 0) == 0;
            EXPECT_EQ(reads, static_cast<int>(disc.playlists.size()));
        }
    }
    // Over 50 matched lines across the four discs ensures the comparison was not made on empty
    // results.
    EXPECT_GT(hits, 50);
}

TEST(CrossReference, PlayListSearchMatchesTheCommandsOnRealDiscs) {
    const auto root = corpusDir();
    if (root.empty()) GTEST_SKIP() << "corpus not present";
    int found = 0;
    for (const char* name : {"bdpl-disc1", "bdpl-disc24", "bdj-sdk", "chaptertool-mayonaka-disc1"}) {
        const fs::path bdmv = root / "discs" / name / "BDMV";
        NullLogSink none;
        Log quiet(none);
        const LoadedDisc disc = loadDisc(bdmv.string(), quiet);
        ASSERT_TRUE(disc.movieObjectRead) << name;
        // The commands, walked over the bytes: objects from offset 50, 4 bytes of flags and count, 12 bytes a command.
        const auto b = readFile(bdmv / "MovieObject.bdmv");
        std::map<std::uint32_t, std::vector<std::string>> expected;
        const std::uint32_t objects = be(b, 48, 2);
        std::size_t at = 50;
        char line[64];
        for (std::uint32_t i = 0; i < objects; ++i) {
            const std::uint32_t commands = be(b, at + 2, 2);
            at += 4;
            for (std::uint32_t j = 0; j < commands; ++j, at += 12) {
                const std::uint32_t op = be(b, at, 4);
                // The same opwords the in-memory test counts: 0x22800000 and the PL_PI and PL_MK
                // words with the immediate bit, while 0x22000000 and the register forms stay out.
                if (op == 0x22800000 || op == 0x42810000 || op == 0x42C10000 || op == 0x42820000 || op == 0x42C20000) {
                    std::snprintf(line, sizeof line, "Object %04u, Command line %04u", i, j);
                    // Keyed by the command's second word, the PlayList number; expected[] at the
                    // comparison creates an empty list for a PlayList no command plays.
                    expected[be(b, at + 4, 4)].push_back(line);
                }
            }
        }
        for (const auto& pl : disc.playlists) {
            const FindResult r = findPlayListUses(disc.movieObject, pl);
            EXPECT_EQ(r.lines, expected[playListNumber(pl)]) << name << " " << pl;
            found += static_cast<int>(r.lines.size());
        }
    }
    EXPECT_GT(found, 20);
}

TEST(CrossReference, PlayListSearchMatchesTheBdjObjectsOnRealDiscs) {
    const auto root = corpusDir();
    if (root.empty()) GTEST_SKIP() << "corpus not present";
    int found = 0;
    // Folders without BDJO, and discs whose load did not pass its check, are skipped.
    for (const auto& bdmv : corpusBdmvFolders()) {
        if (!fs::is_directory(bdmv / "BDJO")) continue;
        NullLogSink none;
        Log quiet(none);
        const LoadedDisc disc = loadDisc(bdmv.string(), quiet);
        if (!disc.checkPassed) continue;
        for (const auto& pl : disc.playlists) {
            // The table of accessible PlayLists, walked over the bytes: its start at 16; the flag word, then 6 bytes a name.
            std::vector<std::string> expected = findPlayListUses(disc.movieObject, pl).lines;
            for (const auto& name : disc.bdjoFiles) {
                const auto b = readFile(bdmv / "BDJO" / (name + ".bdjo"));
                // The table start is the 32-bit value at byte 16. The flag word is at +4, and
                // names follow from +8 every 6 bytes, the first 5 bytes of each being the PlayList
                // name.
                const std::size_t at = be(b, 16, 4);
                const std::uint32_t word = be(b, at + 4, 2);
                bool named = false;
                for (std::uint32_t k = 0; k < (word >> 5); ++k) {
                    const std::size_t n = at + 8 + 6 * k;
                    named = named || std::string(b.begin() + static_cast<std::ptrdiff_t>(n), b.begin() + static_cast<std::ptrdiff_t>(n + 5)) == pl;
                }
                // A name wins; only without one does bit 0x10 add the access-to-all line, and with
                // neither the object adds nothing.
                if (named) expected.push_back(name + ".bdjo , accessible PlayList");
                else if (word & 0x10) expected.push_back(name + ".bdjo , access to all PlayLists");
            }
            RecordingSink sink;
            Log log(sink);
            const FindResult r = findPlayListUses(disc, pl, log);
            EXPECT_FALSE(r.bdjoRejected) << bdmv << " " << pl;
            EXPECT_EQ(r.lines, expected) << bdmv << " " << pl;
            found += static_cast<int>(r.lines.size());
        }
    }
    EXPECT_GT(found, 0);
}

}  // namespace
