// The review of a difference: commands lined up so that one inserted command
// is one addition, titles re-pointed, marks moved, and bytes the models do not
// see still named; each entry keeps the place a viewer jumps to.
#include <gtest/gtest.h>

#include <filesystem>

#include "disc/diff_review.h"
#include "playlist/mpls_fixture.h"
#include "support/disc_builder.h"
#include "support/test_paths.h"

using namespace navelo;
using namespace navelo::test;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The review prints these words as "Move GPRn, v" and "Jump Title n".
constexpr CommandWords move(std::uint32_t gpr, std::uint32_t value) { return {0x50400001, gpr, value}; }
constexpr CommandWords jumpTitle(std::uint32_t title) { return {0x21810000, title, 0}; }

// Title i points at movie object i, which is why re-pointing the third title reads "movie object 2
// → movie object 4".
IndexLayout threeTitles() {
    IndexLayout x;
    x.titles = {{1, 0, 0, 0, {}}, {1, 0, 0, 1, {}}, {1, 0, 0, 2, {}}};
    return x;
}

// Marks at 0 and 27000000 ticks; the review shows 27000000 as 00:10:00.000, so 45000 ticks make a
// second (27000000 / 45000 = 600 s). Item 0 ends at 90000000, which is 2000 s.
mpls::File twoMarks() {
    mpls::File f;
    f.items[0].out = 90000000;
    f.marks = {mpls::Mark{1, 0, 0, 0xFFFF, 0}, mpls::Mark{1, 0, 27000000, 0xFFFF, 0}};
    return f;
}

// where is a place some entry of the first reviewed file must have; left empty, no place is
// checked.
struct ReviewCase {
    const char* name;
    std::string file;  // the files' common name
    Bytes a, b;
    std::vector<std::string> lines;  // the review, whole
    std::string where;               // the place of the first entry
};

// Lets gtest name a failing case by its name instead of printing the byte vectors.
void PrintTo(const ReviewCase& c, std::ostream* os) { *os << c.name; }

// Object 0 always has one fixed command and the tested commands go into object 1, so every entry
// reads "Movie object 1".
Bytes movieObjects(std::vector<CommandWords> commands) { return movieObjectFile({{0, {move(0, 0)}}, {0, std::move(commands)}}); }

std::vector<ReviewCase> reviewCases() {
    // inserted puts Jump Title 1 at index 2, so the old commands 2 and 3 move to 3 and 4.
    const std::vector<CommandWords> four{move(1, 1), move(2, 2), move(3, 3), move(4, 4)};
    std::vector<CommandWords> inserted = four;
    inserted.insert(inserted.begin() + 2, jumpTitle(1));
    std::vector<CommandWords> changed = four;
    changed[1] = move(2, 3);
    // Index 4 holds the old command 3, so the review must say "command 3 (now 4) changed", keeping
    // the old number.
    std::vector<CommandWords> both = inserted;  // one added at 2, the old command 3 edited (now 4)
    both[4] = move(4, 5);
    std::vector<CommandWords> removed = four;
    removed.erase(removed.begin());

    IndexLayout repointed = threeTitles();
    repointed.titles[2].object = 4;
    IndexLayout toBdj = threeTitles();
    // The first title goes to BD-J object 00001 with another playback_type, and First Play moves
    // from object 0 to 1, for three changes in all.
    toBdj.titles[0] = {2, 0, 2, 0, "00001"};
    toBdj.firstPlayback.object = 1;

    mpls::File moved = twoMarks();
    // 27045000 - 27000000 = 45000 ticks, one second, shown as 00:10:01.000.
    moved.marks[1].time = 27045000;
    mpls::File addedMark = twoMarks();
    // 45000000 ticks is 1000 s, 00:16:40.000; the mark list grows from 30 to 44 bytes, 14 bytes a
    // mark.
    addedMark.marks.push_back(mpls::Mark{1, 0, 45000000, 0xFFFF, 0});

    // One more command adds 12 bytes to the length (74 → 86, and 74 → 62 for one fewer). In the
    // reserved-bits case both files are 66 bytes: a 50-byte start, 4 bytes of object flags and
    // count, and one 12-byte command. Flag 1 sets only bit 0, inside the reserved 13 bits.
    return {
        {"OneInsertedCommandIsOneAddition", "MovieObject.bdmv", movieObjects(four), movieObjects(inserted),
         {"MovieObject.bdmv: 3 changes", "  MovieObjects / length: 74 → 86",
          "  Movie object 1: number_of_navigation_commands: 4 → 5", "  Movie object 1: command 2 added: Jump Title 1"},
         ""},
        {"AChangedCommandShowsBothTexts", "MovieObject.bdmv", movieObjects(four), movieObjects(changed),
         {"MovieObject.bdmv: 1 change", "  Movie object 1: command 1 changed: Move GPR2, 2 → Move GPR2, 3"}, "object 1 command 1"},
        {"ACommandAfterAnInsertionKeepsItsOldNumber", "MovieObject.bdmv", movieObjects(four), movieObjects(both),
         {"MovieObject.bdmv: 4 changes", "  MovieObjects / length: 74 → 86",
          "  Movie object 1: number_of_navigation_commands: 4 → 5", "  Movie object 1: command 2 added: Jump Title 1",
          "  Movie object 1: command 3 (now 4) changed: Move GPR4, 4 → Move GPR4, 5"},
         ""},
        {"ARemovedCommandShowsItsText", "MovieObject.bdmv", movieObjects(four), movieObjects(removed),
         {"MovieObject.bdmv: 3 changes", "  MovieObjects / length: 74 → 62",
          "  Movie object 1: number_of_navigation_commands: 4 → 3", "  Movie object 1: command 0 removed: Move GPR1, 1"},
         ""},
        {"ATitleRePointed", "index.bdmv", indexFile(threeTitles()), indexFile(repointed),
         {"index.bdmv: 1 change", "  title 3 re-pointed: movie object 2 → movie object 4"}, "title 3"},
        {"FirstPlayAndATitleRePointedToABdjObject", "index.bdmv", indexFile(threeTitles()), indexFile(toBdj),
         {"index.bdmv: 3 changes", "  First Play re-pointed: movie object 0 → movie object 1",
          "  title 1 re-pointed: movie object 0 → BD-J object 00001", "  title 1 / playback_type: 0 → 2"},
         "First Play"},
        // The low 13 bits of an object's flags are reserved: the model does not keep them.
        {"ReservedBitsOnlyAreBytes", "MovieObject.bdmv", movieObjectFile({{0, {move(1, 1)}}}), movieObjectFile({{1, {move(1, 1)}}}),
         {"MovieObject.bdmv: bytes differ that the model does not show (66 → 66 bytes)"}, ""},
        {"AMarkMoved", "00001.mpls", mpls::file(twoMarks()), mpls::file(moved),
         {"00001.mpls: 1 change", "  mark 1 moved: 27000000 → 27045000 (00:10:00.000 → 00:10:01.000)"}, "mark 1"},
        {"AMarkAdded", "00001.mpls", mpls::file(twoMarks()), mpls::file(addedMark),
         {"00001.mpls: 3 changes", "  PlayListMark / length: 30 → 44", "  PlayListMark / number_of_PlayList_marks: 2 → 3",
          "  mark 2 added: entry-mark at 45000000 (00:16:40.000), PlayItem 0"},
         ""},
    };
}

class Review : public ::testing::TestWithParam<ReviewCase> {};

TEST_P(Review, ReadsLikeAReview) {
    const ReviewCase& c = GetParam();
    TempDir dir;
    writeFile(dir / "A" / c.file, c.a);
    writeFile(dir / "B" / c.file, c.b);
    // The two folders hold one file of the same name; reading them must give no errors before the
    // review is checked.
    const DiffResult diff = diffPaths((dir / "A").string(), (dir / "B").string());
    ASSERT_TRUE(diff.errors.empty());
    const auto review = reviewDiff(diff);
    EXPECT_EQ(reviewLines(review), c.lines);
    ASSERT_FALSE(review.empty());
    ASSERT_FALSE(review[0].entries.empty());
    // Passes when any entry of the first reviewed file has the expected place.
    if (!c.where.empty()) {
        bool found = false;
        for (const auto& e : review[0].entries) found = found || e.where == c.where;
        EXPECT_TRUE(found) << c.where;
    }
}

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(DiffReview, Review, ::testing::ValuesIn(reviewCases()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(DiffReview, AnInsertedCommandIsOneAddedChangeInTheModelToo) {
    TempDir dir;
    // The second list has Jump Title 1 inserted at index 1 of three commands.
    writeFile(dir / "a" / "MovieObject.bdmv", movieObjects({move(1, 1), move(2, 2), move(3, 3)}));
    writeFile(dir / "b" / "MovieObject.bdmv", movieObjects({move(1, 1), jumpTitle(1), move(2, 2), move(3, 3)}));
    const DiffResult diff = diffPaths((dir / "a").string(), (dir / "b").string());
    std::vector<std::string> commandPaths;
    for (const auto& c : diff.changes) {
        if (c.path.find("navigation_commands/") != std::string::npos) commandPaths.push_back(c.change + " " + c.path);
    }
    // The model itself reports one addition at index 1; the commands that shifted from 1 and 2 to
    // 2 and 3 are not reported as changes.
    EXPECT_EQ(commandPaths, (std::vector<std::string>{"added MovieObjects/mobjs/1/navigation_commands/1"}));
    const JsonModel json = diffJson(diff);
    // No change in the JSON form carries a new_path key.
    for (const auto& c : json["changes"]) EXPECT_FALSE(c.contains("new_path")) << c.dump();
}

TEST(DiffReview, GroupsAndPlacesOfTheTree) {
    TempDir dir;
    mpls::File f = twoMarks();
    mpls::File g = twoMarks();
    // 45000 ticks is one second, so mark 0 shows as moving to 00:00:01.000.
    g.items[0].in = 45000;
    g.marks[0].time = 45000;
    writeFile(dir / "a" / "PLAYLIST" / "00001.mpls", mpls::file(f));
    writeFile(dir / "b" / "PLAYLIST" / "00001.mpls", mpls::file(g));
    writeFile(dir / "a" / "MovieObject.bdmv", movieObjects({move(1, 1)}));
    writeFile(dir / "b" / "MovieObject.bdmv", movieObjects({move(1, 2)}));
    // The BD-J object exists only in a, so it shows as a whole file removed, with empty group and
    // place.
    writeFile(dir / "a" / "BDJO" / "00001.bdjo", {1, 2, 3});
    const auto review = reviewDiff(diffPaths((dir / "a").string(), (dir / "b").string()));
    std::vector<std::string> seen;
    for (const auto& file : review) {
        for (const auto& e : file.entries) seen.push_back(file.file + " | " + e.group + " | " + e.where + " | " + e.text);
    }
    // PlayItem changes are grouped under their PlayItem and mark changes under Marks, each with
    // the place a viewer opens.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "BDJO/00001.bdjo |  |  | removed",
                        "MovieObject.bdmv | Movie object 1 | object 1 command 0 | command 0 changed: Move GPR1, 1 → Move GPR1, 2",
                        "PLAYLIST/00001.mpls | PlayItem 0 | PlayItem 0 | PlayList / PlayItems / 0 / IN_time: 0 → 45000",
                        "PLAYLIST/00001.mpls | Marks | mark 0 | mark 0 moved: 0 → 45000 (00:00:00.000 → 00:00:01.000)",
                    }));
    // Three files differ; the removed BD-J object is reviewed whole, the changed MovieObject.bdmv
    // entry by entry.
    ASSERT_EQ(review.size(), 3u);
    EXPECT_TRUE(review[0].whole);
    EXPECT_FALSE(review[1].whole);
}

}  // namespace
