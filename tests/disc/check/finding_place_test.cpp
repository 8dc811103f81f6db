/*
 * Checks how a finding's file path and where text are turned into the place a viewer opens. The
 * first test runs a table of rule texts through findingPlace and compares the kind, the name and
 * each optional number. The First Play and Top Menu flags are checked on their own. The second
 * test builds two disc folders that differ in one title and one command. It reviews their
 * difference and maps every entry through placeOf, so entries of a comparison are placed the same
 * way as findings.
 */
#include <gtest/gtest.h>

#include "disc/check/finding_place.h"
#include "disc/diff_review.h"
#include "support/disc_builder.h"
#include "support/test_paths.h"

namespace navelo {
namespace {

// One row of the table: the Finding's file and where text, and the kind, name and numbers expected
// back; an empty optional means that number must be absent.
struct PlaceCase {
    const char* file;
    const char* where;
    FindingFileKind kind;
    const char* name;
    std::optional<int> object, command, playItem, mark, title, entry;
};

// The texts the rules write, each taken apart into the place a viewer opens.
TEST(FindingPlace, FileAndNumbersOfTheWhereText) {
    // The upper-case .MPLS row expects the same kind and name as .mpls. The SubPath row expects
    // only entry, with no PlayItem. The last row's 99999999999 does not fit an int and expects no
    // object, and "command x" expects no command.
    const PlaceCase cases[] = {
        {"MovieObject.bdmv", "object 3 command 12", FindingFileKind::MovieObject, "", 3, 12, {}, {}, {}, {}},
        {"MovieObject.bdmv", "object 7", FindingFileKind::MovieObject, "", 7, {}, {}, {}, {}, {}},
        {"PLAYLIST/00001.mpls", "PlayItem 2 angle 1", FindingFileKind::PlayList, "00001", {}, {}, 2, {}, {}, {}},
        {"PLAYLIST/00012.MPLS", "mark 5", FindingFileKind::PlayList, "00012", {}, {}, {}, 5, {}, {}},
        {"PLAYLIST/00002.mpls", "SubPath 1 SubPlayItem 0 clip entry 1", FindingFileKind::PlayList, "00002", {}, {}, {},
         {}, {}, 1},
        {"index.bdmv", "title 4", FindingFileKind::Index, "", {}, {}, {}, {}, 4, {}},
        {"CLIPINF/00006.clpi", "", FindingFileKind::Clip, "00006", {}, {}, {}, {}, {}, {}},
        {"STREAM/00006.m2ts", "PID 0x1011", FindingFileKind::Stream, "00006", {}, {}, {}, {}, {}, {}},
        {"BDJO/00000.bdjo", "cache entry 0", FindingFileKind::Bdjo, "00000", {}, {}, {}, {}, {}, 0},
        {"AUXDATA/sound.bdmv", "entry 3", FindingFileKind::Sound, "", {}, {}, {}, {}, {}, 3},
        {"JAR", "", FindingFileKind::Other, "", {}, {}, {}, {}, {}, {}},
        {"MovieObject.bdmv", "object 99999999999 command x", FindingFileKind::MovieObject, "", {}, {}, {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " / " + c.where);
        Finding f;
        f.file = c.file;
        f.where = c.where;
        // Only file and where are set on the Finding; every other field stays default.
        const FindingPlace p = findingPlace(f);
        EXPECT_EQ(p.kind, c.kind);
        EXPECT_EQ(p.name, c.name);
        EXPECT_EQ(p.object, c.object);
        EXPECT_EQ(p.command, c.command);
        EXPECT_EQ(p.playItem, c.playItem);
        EXPECT_EQ(p.mark, c.mark);
        EXPECT_EQ(p.title, c.title);
        EXPECT_EQ(p.entry, c.entry);
    }
    // First Play and Top Menu come back as flags rather than numbers, so they are checked apart
    // from the table.
    Finding first;
    first.file = "index.bdmv";
    first.where = "First Play";
    EXPECT_TRUE(findingPlace(first).firstPlay);
    first.where = "Top Menu";
    EXPECT_TRUE(findingPlace(first).topMenu);
}

// The entries of a disc comparison open on their tabs like findings; a BACKUP/
// copy is not shown on any tab.
TEST(FindingPlace, EntriesOfADiscComparison) {
    using namespace navelo::test;
    TempDir dir;
    IndexLayout x;
    // The two titles differ only in their fourth field, 0 and 1. Disc b sets that field to 0 for
    // the second title, so index.bdmv differs in title 2, since titles are counted from 1 in the
    // review.
    x.titles = {{1, 0, 0, 0, {}}, {1, 0, 0, 1, {}}};
    writeFile(dir / "a" / "index.bdmv", indexFile(x));
    // The same index under BACKUP/ changes the same way, which gives a second entry whose path
    // starts with BACKUP/.
    writeFile(dir / "a" / "BACKUP" / "index.bdmv", indexFile(x));
    writeFile(dir / "a" / "MovieObject.bdmv", movieObjectFile({{0, {{0x50400001, 1, 2}}}, {0, {{0x50400001, 1, 2}}}}));
    x.titles[1].object = 0;
    writeFile(dir / "b" / "index.bdmv", indexFile(x));
    writeFile(dir / "b" / "BACKUP" / "index.bdmv", indexFile(x));
    // Only the last word of object 1's command 0 differs (2 against 3), so that entry should place
    // object 1 command 0.
    writeFile(dir / "b" / "MovieObject.bdmv", movieObjectFile({{0, {{0x50400001, 1, 2}}}, {0, {{0x50400001, 1, 3}}}}));
    std::vector<std::string> places;
    for (const auto& file : reviewDiff(diffPaths((dir / "a").string(), (dir / "b").string()))) {
        for (const auto& e : file.entries) {
            const FindingPlace p = placeOf(file.file, e.where);
            // Each entry becomes one string of file, kind number, title, object and command, with
            // -1 for an absent number, so a single vector comparison checks them all.
            places.push_back(file.file + " " + std::to_string(static_cast<int>(p.kind)) + " " + std::to_string(p.title.value_or(-1)) +
                             " " + std::to_string(p.object.value_or(-1)) + " " + std::to_string(p.command.value_or(-1)));
        }
    }
    const auto kind = [](FindingFileKind k) { return std::to_string(static_cast<int>(k)); };
    // The BACKUP copy gets kind Other, yet its title number is still read from the where text.
    EXPECT_EQ(places, (std::vector<std::string>{"BACKUP/index.bdmv " + kind(FindingFileKind::Other) + " 2 -1 -1",
                                                "MovieObject.bdmv " + kind(FindingFileKind::MovieObject) + " -1 1 0",
                                                "index.bdmv " + kind(FindingFileKind::Index) + " 2 -1 -1"}));
}

}  // namespace
}  // namespace navelo
