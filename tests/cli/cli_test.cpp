/*
 * Drives the tool's load, show and resave commands as a child process and compares stdout, stderr
 * and exit status with exact expected text. Discs come from makeDisc in a temporary folder; some
 * tests pass a hand-built index or movie object file through DiscLayout to provoke a format error
 * or a truncated file. Status 2 marks usage errors and 1 a failed check or read, with whatever
 * could be read still printed. The --markup flag keeps tags in the checklist, and --json turns
 * show into a JSON model.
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

// Prepends the tool path from NAVELO_CLI so the argument lists below start at the subcommand.
CommandResult cli(std::vector<std::string> args) {
    args.insert(args.begin(), NAVELO_CLI);
    return runCommand(args);
}

}  // namespace

TEST(Cli, UsageErrorsExitWithTwo) {
    // Each list is wrong in its own way: nothing at all, an unknown command, show with no kind,
    // show index with no folder, and resave with one path and no -o.
    for (const auto& args : std::vector<std::vector<std::string>>{{}, {"frobnicate"}, {"show"}, {"show", "index"}, {"resave", "x"}}) {
        const auto r = cli(args);
        EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args[0]);
        // A usage error must also print an explanation on stderr, not only set the status.
        EXPECT_FALSE(r.err.empty());
    }
}

TEST(Cli, LoadPrintsTheChecklist) {
    TempDir dir;
    const auto folder = makeDisc(dir / "MOVIE");
    // The resave test below joins file names onto folder by plain string concatenation, so
    // makeDisc returns a string that ends with a separator.
    const auto r = cli({"load", folder});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("PLAYLIST folder: OK\n"), std::string::npos);
    EXPECT_NE(r.out.find("  Found 2 titles, 0 extended entry.\n"), std::string::npos);
    // --markup goes before the subcommand and keeps the tags that are absent from the plain
    // output.
    const auto raw = cli({"--markup", "load", folder});
    EXPECT_NE(raw.out.find("[bl]PLAYLIST[/bl] folder: [b]OK[/b]\n"), std::string::npos);

    // Without the BACKUP folder the load check fails and the status becomes 1.
    fs::remove_all(fs::path(folder) / "BACKUP");
    const auto failed = cli({"load", folder});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.out.find("Check failed.\n"), std::string::npos);
    // The folder is incomplete: what it holds is still read and listed.
    EXPECT_NE(failed.out.find("Check failed.\nReading the files that are there; the folder is shown read-only.\n"), std::string::npos);
    EXPECT_NE(failed.out.find("  Found 2 titles, 0 extended entry.\n"), std::string::npos);
    // The three clip information files of the default disc are still counted after the failed
    // check.
    EXPECT_NE(failed.out.find("  Found 3 clipinfos.\n"), std::string::npos);
    EXPECT_NE(failed.out.find("Incomplete folder: read-only, nothing of it is saved.\n"), std::string::npos);
}

TEST(Cli, ShowPrintsGridsAndLabels) {
    TempDir dir;
    const auto folder = makeDisc(dir / "MOVIE");
    const auto mobj = cli({"show", "mobj", folder});
    EXPECT_EQ(mobj.status, 0);
    // The default movie object file holds two objects, the first with two commands and the second
    // with none. Each command row gives opcode, destination, source and the decoded command line.
    EXPECT_EQ(mobj.out,
              "# sgObject\nNo.\tresume\tmenu call\ttitle search\tcommands\n"
              "000\tsuspend\tenable\tenable\t2\n001\tdiscard\tdisable\tenable\t0\n"
              "lObjects=2 objects\nlObjExtDat=no ExtensionData()\n"
              "# sgCommands 0\nNo.\tOpcode\tDestinat.\tSource\tCommand line\n"
              "0000\t50400001\t00000001 \t00000002 \tMove GPR1, 2\n"
              "0001\t22000000\t00000000 \t00000000\tPlay PL GPR0\n"
              "# sgCommands 1\nNo.\tOpcode\tDestinat.\tSource\tCommand line\n");
    const auto index = cli({"show", "index", folder});
    EXPECT_EQ(index.status, 0);
    EXPECT_EQ(index.out,
              "# sgTitles\nNo.\tobject t.\ttitle search\tplayback t.\tOID/file\n"
              "001\tHDMV\tPermitted\tMovie\t0\n002\tHDMV\tPermitted\tInteractive\t1\n"
              "eContent=\nlTitlenum=2 + 2 titles\nlIndexExtDat=no ExtensionData()\n");
    // Here --json sits between show and the kind, whereas --markup comes before the subcommand.
    const auto json = cli({"show", "--json", "index", folder});
    EXPECT_EQ(json.status, 0);
    // The model: coded fields carry number and name, references as stored.
    const auto j = nlohmann::json::parse(json.out);
    EXPECT_EQ(j["navelo_schema"], "index/1");
    ASSERT_EQ(j["Indexes"]["Titles"].size(), 2u);
    // A coded field is an object holding both value and name: the second title's playback type is
    // value 1, named Interactive.
    EXPECT_EQ(j["Indexes"]["Titles"][1]["playback_type"], (nlohmann::json{{"value", 1}, {"name", "Interactive"}}));
    // mobj_id_ref is the stored number, not a resolved object.
    EXPECT_EQ(j["Indexes"]["Titles"][1]["mobj_id_ref"], 1);
    EXPECT_EQ(j["ExtensionData"]["length"], 0);
}

TEST(Cli, RejectedFilesPrintHeadersAndTheErrorOnStderr) {
    TempDir dir;
    DiscLayout layout;
    // The third argument to movieObjectFile yields a file that the reader rejects with a format
    // error.
    layout.movieObject = movieObjectFile({}, {}, "0400");
    const auto folder = makeDisc(dir / "MOVIE", layout);
    const auto r = cli({"show", "mobj", folder});
    EXPECT_EQ(r.status, 1);
    // On rejection the headers and empty label lines are still printed, and the error goes to
    // stderr alone.
    EXPECT_EQ(r.out, "# sgObject\nNo.\tresume\tmenu call\ttitle search\tcommands\nlObjects=\nlObjExtDat=\n");
    EXPECT_EQ(r.err, "ERROR: Format error MovieObject.bdmv\n");
    // A folder that does not exist prints the same empty layout with status 1, not a usage error.
    const auto missing = cli({"show", "index", (dir / "nowhere").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "# sgTitles\nNo.\tobject t.\ttitle search\tplayback t.\tOID/file\neContent=\nlTitlenum=\nlIndexExtDat=\n");
}

TEST(Cli, ResaveComparesTheBytes) {
    TempDir dir;
    const auto folder = makeDisc(dir / "MOVIE");
    // A reserved bit in a flags word is written as zero, so that file differs.
    auto bytes = movieObjectFile({{0x0001, {}}});
    writeFile(dir / "odd" / "MovieObject.bdmv", bytes);
    // Three inputs: index.bdmv rewrites identically and the odd MovieObject.bdmv differs. The
    // third path is joined straight onto the folder, it yields an ERROR on stderr and it has no
    // line in stdout.
    const auto r = cli({"resave", folder + "index.bdmv", (dir / "odd" / "MovieObject.bdmv").string(), folder + "00000.mpls",
                        "-o", (dir / "out").string()});
    EXPECT_EQ(r.status, 1);
    // The first differing byte is reported in hexadecimal: 0x33 is byte 51.
    EXPECT_EQ(r.out, "index.bdmv: identical\nMovieObject.bdmv: differs at 0x33\n");
    EXPECT_NE(r.err.find("ERROR: "), std::string::npos);
    // The identical file is still written to the output folder although the run exits 1.
    EXPECT_TRUE(fs::exists(dir / "out" / "index.bdmv"));
}

TEST(Cli, AShortMovieObjectFileShowsOnlyTheObjectsItHolds) {
    TempDir dir;
    DiscLayout layout;
    // Three objects announced; the file ends inside the second one's commands.
    auto full = movieObjectFile({{0, {{0x50400001, 1, 2}}}, {0, {{0x50400001, 1, 2}, {0x50400001, 3, 4}}}, {0, {}}});
    // Keeps the first 88 bytes (50 + 16 + 4 + 12 + 6) of the built file.
    full.resize(50 + 16 + 4 + 12 + 6);
    layout.movieObject = full;
    const auto folder = makeDisc(dir / "MOVIE", layout);
    const auto r = cli({"show", "mobj", folder});
    EXPECT_EQ(r.status, 1) << "the damage shows in the exit status";
    // Each object that was read shows one command. The second object's second command lies past
    // the cut, and the third object is not listed, so lObjects reads 2.
    EXPECT_EQ(r.out,
              "# sgObject\nNo.\tresume\tmenu call\ttitle search\tcommands\n"
              "000\tdiscard\tenable\tenable\t1\n001\tdiscard\tenable\tenable\t1\n"
              "lObjects=2 objects\nlObjExtDat=no ExtensionData()\n"
              "# sgCommands 0\nNo.\tOpcode\tDestinat.\tSource\tCommand line\n"
              "0000\t50400001\t00000001 \t00000002 \tMove GPR1, 2\n"
              "# sgCommands 1\nNo.\tOpcode\tDestinat.\tSource\tCommand line\n"
              "0000\t50400001\t00000001 \t00000002 \tMove GPR1, 2\n");
    // stderr names the first command that could not be read by its model path: object 1, command
    // 1.
    EXPECT_NE(r.err.find("MovieObjects/mobj[1]/command[1]"), std::string::npos) << r.err;
}
