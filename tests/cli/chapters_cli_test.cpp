/*
 * Runs the CLI's `chapters export` and `chapters import` against a generated PlayList of two
 * PlayItems and checks the files and messages they produce. The tests cover the text each export
 * format writes and the mark grid an import prints. They also cover what --save writes and backs
 * up, and failures that must leave the PlayList untouched. A round trip on a corpus disc follows,
 * then a save that fails part-way under a file size limit. sampleFile builds the PlayList, and
 * markGridOf cuts the mark grid out of `show mpls` so that an import's printout can be compared
 * with what was stored.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "playlist/mpls_fixture.h"
#include "support/run_command.h"
#include "support/test_paths.h"

using namespace navelo::test;
namespace fs = std::filesystem;
namespace fx = navelo::test::mpls;

namespace {

// Puts the CLI executable's path ahead of the arguments and runs it.
CommandResult cli(std::vector<std::string> args) {
    args.insert(args.begin(), NAVELO_CLI);
    return runCommand(args);
}

// Two PlayItems of 10 s and 20 s (IN times 0 and 20 s) at 25 frames a second, two marks.
fx::File sampleFile(std::uint8_t rate = 3) {
    // Times are ticks of 45000 a second: a.out 450000 is 10 s, and b runs from 900000 (20 s) to
    // 1800000 (40 s). Only PlayItem a has a stream table, whose video attribute carries the rate
    // code, 3 by default.
    fx::File f;
    fx::PlayItem a;
    a.out = 450000;
    a.table = {{1, 0, 0, 0, 0, 0, 0}, fx::cat({fx::entryPlayItem(0x1011), fx::videoAttr(0x1B, 6, rate)})};
    fx::PlayItem b;
    b.clip = "00002";
    b.in = 900000;
    b.out = 1800000;
    f.items = {a, b};
    // The second mark sits on PlayItem 1 at 1350000, 10 s after its IN time. As PlayList time that
    // is 10 s for PlayItem 0 plus 10 s, that is 20 s, which gives the 900000 and 00:00:20.000
    // expected below.
    f.marks = {fx::Mark{1, 0, 0}, fx::Mark{2, 1, 1350000, 0x1011, 45}};
    f.extension = fx::extensionBlock({1, 2, 3});
    return f;
}

std::string textOf(const std::vector<std::uint8_t>& b) { return {b.begin(), b.end()}; }
std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// The `# sgPlayListMark` block of `show mpls`.
std::string markGridOf(const std::string& show) {
    // The grid runs up to the next lMExtDat= line; with no header the result is empty, and with no
    // lMExtDat= it runs to the end of the text.
    const auto at = show.find("# sgPlayListMark\n");
    const auto end = show.find("lMExtDat=", at);
    return at == std::string::npos ? std::string() : show.substr(at, end - at);
}

}  // namespace

TEST(ChaptersCli, ExportInEveryFormat) {
    TempDir dir;
    writeFile(dir / "BDMV" / "PLAYLIST" / "00001.mpls", fx::file(sampleFile()));
    struct Case {
        std::vector<std::string> format;
        std::string file;
    };
    // Lines end in CRLF in every format; with no --format the PTS format applies, and "Time" with
    // a capital is accepted like the lower-case "time" used below.
    const std::vector<Case> cases{
        {{}, "0\r\n900000\r\n"},
        {{"--format", "pts"}, "0\r\n900000\r\n"},
        {{"--format", "frame"}, "0\r\n500000\r\n"},
        {{"--format", "Time"}, "00:00:00.000\r\n00:00:20.000\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> args{"chapters", "export", (dir / "BDMV").string(), "00001", "-o", (dir / "c.txt").string()};
        args.insert(args.end(), c.format.begin(), c.format.end());
        const auto r = cli(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(textOf(readFile(dir / "c.txt")), c.file);
    }
}

TEST(ChaptersCli, ImportPrintsTheMarksOrSavesThePlayList) {
    TempDir dir;
    const fs::path bdmv = dir / "BDMV";
    const fs::path mpls = bdmv / "PLAYLIST" / "00001.mpls";
    const auto original = fx::file(sampleFile());
    writeFile(mpls, original);
    // Chapters at 0, 10 and 25 s and one hour into the PlayList, which is 30 s long.
    writeFile(dir / "c.txt", bytesOf("00:00:00.000\r\n00:00:10.000\r\n00:00:25.000\r\n01:00:00.000\r\n"));

    // Mark time is the time within the PlayItem's clip. 10 s is the end of PlayItem 0 and lands on
    // PlayItem 1 at its IN time, 20 s. 25 s is 15 s into PlayItem 1, so 35 s. The hour lies past
    // the end and is placed at PlayItem 1's OUT time, 40 s.
    const std::string grid =
        "# sgPlayListMark\n\ttype\tPI\tmark time\tentry PID\tduration\n"
        "000\tentry-mark\t000\t00:00:00.000\tFFFF\t0\n"
        "001\tentry-mark\t001\t00:00:20.000\tFFFF\t0\n"
        "002\tentry-mark\t001\t00:00:35.000\tFFFF\t0\n"
        "003\tentry-mark\t001\t00:00:40.000\tFFFF\t0\n";
    const auto shown = cli({"chapters", "import", bdmv.string(), "00001", (dir / "c.txt").string(), "--format", "time"});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out, grid);
    EXPECT_EQ(shown.err, "Note: 1 chapter(s) lay beyond the end of the last PlayItem and were placed at its end\n");
    EXPECT_EQ(readFile(mpls), original) << "nothing saved without --save";

    const auto saved = cli({"chapters", "import", bdmv.string(), "00001", (dir / "c.txt").string(), "--format", "time", "--save"});
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out, "4 chapter(s) from c.txt imported into 00001.mpls (Time format)\n"
                         "Saving 00001.mpls\n"
                         "00001.mpls saved.\n"
                         "00001.mpls written (" + std::to_string(original.size() + 28) + " bytes)\n");
    EXPECT_EQ(readFile(bdmv / "PLAYLIST" / "00001.mpls.backup"), original);
    const auto show = cli({"show", "mpls", bdmv.string(), "00001"});
    EXPECT_EQ(show.status, 0) << show.err;
    EXPECT_EQ(markGridOf(show.out), grid) << "the saved PlayList shows what the import printed";
    EXPECT_NE(show.out.find("lMExtDat=1 entry, 27 bytes"), std::string::npos);

    // A second save keeps the first backup (the default policy backs up only once).
    writeFile(dir / "d.txt", bytesOf("0\n"));
    const auto again = cli({"chapters", "import", bdmv.string(), "00001", (dir / "d.txt").string(), "--save"});
    EXPECT_EQ(again.status, 0) << again.err;
    // The backup still holds the original, not the file that the first save wrote.
    EXPECT_EQ(readFile(bdmv / "PLAYLIST" / "00001.mpls.backup"), original);
}

TEST(ChaptersCli, Failures) {
    TempDir dir;
    const fs::path bdmv = dir / "BDMV";
    writeFile(bdmv / "PLAYLIST" / "00001.mpls", fx::file(sampleFile()));
    // sampleFile(0) gives 00002 the rate code 0, which the Frame format cannot time, as the errors
    // expected below say.
    writeFile(bdmv / "PLAYLIST" / "00002.mpls", fx::file(sampleFile(0)));
    writeFile(dir / "garbage.txt", bytesOf("12\nchapter two\n"));
    writeFile(dir / "empty.txt", {});
    writeFile(dir / "ok.txt", bytesOf("25000\n"));
    const std::string b = bdmv.string();
    struct Case {
        std::string what;
        std::vector<std::string> args;
        int status;
        std::string err;  // the whole stderr, or its start when it ends in "*"
    };
    // Status 2 is a usage error and 1 a failure while working. A lone "*" leaves an empty prefix,
    // which any stderr starts with.
    const std::vector<Case> cases{
        {"an unknown format", {"chapters", "export", b, "00001", "--format", "frames", "-o", (dir / "x.txt").string()}, 2, "--format: *"},
        {"no output file", {"chapters", "export", b, "00001"}, 2, "*"},
        {"no chapter file", {"chapters", "import", b, "00001"}, 2, "*"},
        {"no verb", {"chapters"}, 2, "*"},
        {"a missing PlayList", {"chapters", "export", b, "00009", "-o", (dir / "x.txt").string()}, 1, "ERROR: Cannot open *"},
        {"an output folder that does not exist", {"chapters", "export", b, "00001", "-o", (dir / "no" / "x.txt").string()}, 1,
         "ERROR: Cannot create *"},
        {"Frame without a frame rate", {"chapters", "export", b, "00002", "--format", "frame", "-o", (dir / "x.txt").string()}, 1,
         "ERROR: The Frame format needs the PlayList's frame rate, but the frame rate code 0 of PlayItem 0's video stream "
         "(reserved) has no timing\n"},
        {"a garbage line", {"chapters", "import", b, "00001", (dir / "garbage.txt").string()}, 1,
         "ERROR: garbage.txt, line 2: \"chapter two\" is not a tick count (PTS format)\n"},
        {"no chapters", {"chapters", "import", b, "00001", (dir / "empty.txt").string(), "--save"}, 1,
         "ERROR: empty.txt holds no chapters: the marks are unchanged\n"},
        {"a missing chapter file", {"chapters", "import", b, "00001", (dir / "none.txt").string()}, 1, "ERROR: Cannot open *"},
        {"Frame import without a frame rate", {"chapters", "import", b, "00002", (dir / "ok.txt").string(), "--format", "frame"}, 1,
         "ERROR: The Frame format needs the PlayList's frame rate, but *"},
    };
    const auto before = readFile(bdmv / "PLAYLIST" / "00001.mpls");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = cli(c.args);
        EXPECT_EQ(r.status, c.status);
        // stdout is required to be empty only for status 1.
        if (c.status == 1) {
            EXPECT_EQ(r.out, "");
        }
        if (c.err.back() == '*') {
            EXPECT_EQ(r.err.rfind(c.err.substr(0, c.err.size() - 1), 0), 0u) << r.err;
        } else {
            EXPECT_EQ(r.err, c.err);
        }
    }
    // After every case, 00001.mpls is unchanged, no backup was made and no x.txt was written.
    EXPECT_EQ(readFile(bdmv / "PLAYLIST" / "00001.mpls"), before);
    EXPECT_FALSE(fs::exists(bdmv / "PLAYLIST" / "00001.mpls.backup"));
    EXPECT_FALSE(fs::exists(dir / "x.txt"));
}

TEST(ChaptersCli, CorpusPlayList) {
    NAVELO_REQUIRE_CORPUS();
    // Real marks go out and come back unchanged in the PTS format.
    const fs::path disc = corpusDir() / "discs" / "tchapter-disc1" / "BDMV";
    TempDir dir;
    const auto exported = cli({"chapters", "export", disc.string(), "00021", "-o", (dir / "c.txt").string()});
    ASSERT_EQ(exported.status, 0) << exported.err;
    // Without --save, import only prints the grid, so the corpus disc is only read.
    const auto imported = cli({"chapters", "import", disc.string(), "00021", (dir / "c.txt").string()});
    ASSERT_EQ(imported.status, 0) << imported.err;
    const auto show = cli({"show", "mpls", disc.string(), "00021"});
    // The grid that import prints for the exported marks must equal the grid of the PlayList as
    // stored.
    EXPECT_EQ(imported.out, markGridOf(show.out));
}

TEST(ChaptersCli, AFailedWriteLeavesThePlayListAndItsBackupAsTheyWere) {
    // A file size limit of 512 bytes makes the save of a longer PlayList fail
    // part-way (EFBIG), as a full disk would with ENOSPC; the shell passes the
    // ignored SIGXFSZ on. The messages themselves stay below the limit.
    if (!fs::exists("/bin/sh")) GTEST_SKIP() << "no /bin/sh";
    TempDir dir;
    const fs::path bdmv = dir / "BDMV";
    const fs::path mpls = bdmv / "PLAYLIST" / "00001.mpls";
    const auto original = fx::file(sampleFile());
    const std::vector<std::uint8_t> oldBackup{1, 2, 3};
    writeFile(mpls, original);
    std::string chapters;
    // 60 chapters, from 0 to 1180000 ticks in steps of 20000, make the PlayList to be saved longer
    // than the 512-byte limit.
    for (int i = 0; i < 60; ++i) chapters += std::to_string(i * 20000) + "\n";
    writeFile(dir / "c.txt", bytesOf(chapters));
    // The pass without a backup runs first, since the second pass writes one.
    for (const bool withBackup : {false, true}) {
        SCOPED_TRACE(withBackup ? "with a backup" : "without a backup");
        if (withBackup) writeFile(bdmv / "PLAYLIST" / "00001.mpls.backup", oldBackup);
        // sh -c takes the word after the script as $0, so exec runs NAVELO_CLI with the remaining
        // words as its arguments; ulimit -f 1 allows one 512-byte block.
        const auto r = runCommand({"/bin/sh", "-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"", NAVELO_CLI, "chapters",
                                   "import", bdmv.string(), "00001", (dir / "c.txt").string(), "--format", "pts", "--save"});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("Cannot write " + mpls.string() + ": File too large"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("00001.mpls was not saved: the previous file is unchanged."), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("written"), std::string::npos) << r.out;
        // The PlayList keeps its original bytes.
        EXPECT_EQ(readFile(mpls), original);
        EXPECT_EQ(fs::exists(bdmv / "PLAYLIST" / "00001.mpls.backup"), withBackup);
        // An existing backup is neither replaced nor removed by the failed save.
        if (withBackup) EXPECT_EQ(readFile(bdmv / "PLAYLIST" / "00001.mpls.backup"), oldBackup);
        EXPECT_FALSE(fs::exists(bdmv / "PLAYLIST" / "00001.mpls.navelo-write")) << "the temporary file is removed";
    }
}
