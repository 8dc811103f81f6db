/*
 * Runs two subcommands against the sample disc and damaged copies of it. The find subcommand lists
 * where a PlayList or clip is used across movie objects, BD-J objects and PlayLists. It prints a
 * header per target and one line per use; a file that fails to read puts an ERROR line in stdout,
 * the other uses are still listed, and the status becomes 1. The exd subcommand exports an
 * extension data block from one file and imports it into others. Import prints the resulting label
 * and, with --save, also writes a .backup copy of the earlier bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_command.h"
#include "support/test_paths.h"

using namespace navelo::test;
namespace fs = std::filesystem;

namespace {

// Prepends the tool path from NAVELO_CLI.
CommandResult cli(std::vector<std::string> args) {
    args.insert(args.begin(), NAVELO_CLI);
    return runCommand(args);
}

const fs::path kSample = fs::path(NAVELO_SAMPLES_DIR) / "DEMO" / "BDMV";

TEST(FindCli, PlayListAndClipOnTheSample) {
    // --playlist takes the five-digit PlayList number.
    const auto pl = cli({"find", kSample.string(), "--playlist", "00000"});
    ASSERT_EQ(pl.status, 0) << pl.err;
    // Title 1 plays 00000; 00000.bdjo names it among its accessible PlayLists; 00001.bdjo may access them all.
    EXPECT_EQ(pl.out, "\nPlayList 00000 found in:\nObject 0002, Command line 0002\n00000.bdjo , accessible PlayList\n"
                      "00001.bdjo , access to all PlayLists\n");
    // The top menu plays 00003, which no BD-J object names.
    const auto other = cli({"find", kSample.string(), "--playlist", "00003"});
    ASSERT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(other.out, "\nPlayList 00003 found in:\nObject 0001, Command line 0001\n00001.bdjo , access to all PlayLists\n");

    const auto clip = cli({"find", kSample.string(), "--clip", "00006"});
    ASSERT_EQ(clip.status, 0) << clip.err;
    // A Reading line is printed for each PlayList before the result section.
    EXPECT_NE(clip.out.find("Reading 00000.mpls\n"), std::string::npos);
    EXPECT_NE(clip.out.find("Reading 00003.mpls\n"), std::string::npos);
    const std::string tail = "\n00006.m2ts found in:\n00003.mpls , PlayItem 000\n";
    ASSERT_GE(clip.out.size(), tail.size());
    // Only the tail is compared exactly, because the Reading lines before it depend on every
    // PlayList on the disc.
    EXPECT_EQ(clip.out.substr(clip.out.size() - tail.size()), tail);

    // A clip nobody uses: the header alone.
    const auto none = cli({"find", kSample.string(), "--clip", "00099"});
    EXPECT_EQ(none.status, 0);
    EXPECT_NE(none.out.find("\n00099.m2ts found in:\n"), std::string::npos);
    // 21 is the length of the final header line, so nothing follows it.
    EXPECT_EQ(none.out.substr(none.out.size() - 21), "00099.m2ts found in:\n");
}

TEST(FindCli, RejectedPlayListsAndFailedChecksExitOne) {
    TempDir dir;
    fs::copy(kSample, dir / "BDMV", fs::copy_options::recursive);
    // A six-byte PlayList that does not parse; the use of the clip in 00003 must still be
    // reported.
    writeFile(dir / "BDMV" / "PLAYLIST" / "00001.mpls", {'M', 'P', 'L', 'S', '0', '2'});
    const auto r = cli({"find", (dir / "BDMV").string(), "--clip", "00006"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("ERROR: "), std::string::npos);
    EXPECT_NE(r.out.find("00003.mpls , PlayItem 000"), std::string::npos);

    // A BD-J object that does not read: reported, the rest still found, exit 1.
    writeFile(dir / "BDMV" / "BDJO" / "00001.bdjo", {'B', 'D', 'J', 'O', '0', '2', '0', '0'});
    const auto bdjo = cli({"find", (dir / "BDMV").string(), "--playlist", "00000"});
    EXPECT_EQ(bdjo.status, 1);
    // The ERROR line comes first, before the search header.
    EXPECT_EQ(bdjo.out.rfind("ERROR: ", 0), 0u) << bdjo.out;
    EXPECT_NE(bdjo.out.find("\nPlayList 00000 found in:\nObject 0002, Command line 0002\n00000.bdjo , accessible PlayList\n"),
              std::string::npos)
        << bdjo.out;
    // The unreadable object adds no line of its own to the uses.
    EXPECT_EQ(bdjo.out.find("00001.bdjo ,"), std::string::npos);

    // Without index.bdmv the search fails with 1.
    fs::remove(dir / "BDMV" / "index.bdmv");
    EXPECT_EQ(cli({"find", (dir / "BDMV").string(), "--playlist", "00000"}).status, 1);
    // Neither, or both, of --playlist and --clip is a usage error.
    EXPECT_EQ(cli({"find", kSample.string()}).status, 2);
    EXPECT_EQ(cli({"find", kSample.string(), "--playlist", "00000", "--clip", "00006"}).status, 2);
}

TEST(ExdCli, ClipAndSoundBlocks) {
    TempDir dir;
    fs::copy(kSample, dir / "BDMV", fs::copy_options::recursive);
    const fs::path bdmv = dir / "BDMV";
    // Exports the extension data block of index.bdmv, the source for every import below.
    ASSERT_EQ(cli({"exd", "export", (bdmv / "index.bdmv").string(), "-o", (dir / "a.exd").string()}).status, 0);
    // Clip information takes the block; with --save it is written with its backup.
    const auto clip = cli({"exd", "import", (bdmv / "CLIPINF" / "00006.clpi").string(), (dir / "a.exd").string()});
    EXPECT_EQ(clip.status, 0) << clip.err;
    // Import reports the label the clip would carry: one entry of 32 bytes.
    EXPECT_EQ(clip.out, "lCIExtdat=1 entry, 32 bytes\n");
    const auto before = readFile(bdmv / "CLIPINF" / "00006.clpi");
    const auto clipSaved = cli({"exd", "import", (bdmv / "CLIPINF" / "00006.clpi").string(), (dir / "a.exd").string(), "--save"});
    EXPECT_EQ(clipSaved.status, 0) << clipSaved.err;
    EXPECT_EQ(readFile(bdmv / "CLIPINF" / "00006.clpi.backup"), before);
    // Saving adds exactly the 32 bytes of the block.
    EXPECT_EQ(readFile(bdmv / "CLIPINF" / "00006.clpi").size(), before.size() + 32);

    // sound.bdmv is written with its backup, and reads back with the block.
    const fs::path sound = bdmv / "AUXDATA" / "sound.bdmv";
    const auto original = readFile(sound);
    const auto saved = cli({"exd", "import", sound.string(), (dir / "a.exd").string(), "--save"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(readFile(bdmv / "AUXDATA" / "sound.bdmv.backup"), original);
    const auto shown = cli({"show", "sound", bdmv.string()});
    EXPECT_NE(shown.out.find("lSNDExtDat=1 entry, 32 bytes"), std::string::npos) << shown.out;
    ASSERT_EQ(cli({"exd", "export", sound.string(), "-o", (dir / "b.exd").string()}).status, 0);
    // Exporting from sound.bdmv after the import yields the same bytes as the first export.
    EXPECT_EQ(readFile(dir / "a.exd"), readFile(dir / "b.exd"));
}

}  // namespace
