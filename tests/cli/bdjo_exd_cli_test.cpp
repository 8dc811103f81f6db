// `show bdjo`, `exd export` and `exd import`.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "bdjo/bdjo_fixture.h"
#include "support/byte_builder.h"
#include "support/disc_builder.h"
#include "support/run_command.h"
#include "support/test_paths.h"

using namespace navelo::test;
namespace fs = std::filesystem;
namespace fx = navelo::test::bdjo;

namespace {

// Puts the CLI executable's path ahead of the arguments and runs it.
CommandResult cli(std::vector<std::string> args) {
    args.insert(args.begin(), NAVELO_CLI);
    return runCommand(args);
}

// length 24, one entry (1, 2, start 0x18, length 4), data 41 42 00 43.
std::vector<std::uint8_t> oneEntryExd() {
    // The block is 28 bytes: 4 for the length, 4 for the 0x18 field, 3 zeros and the count byte, 2
    // + 2 for the entry's 1 and 2, 4 + 4 for its start and length, and 4 data bytes. The length 24
    // counts the bytes after itself (28 − 4), and the data begins at byte 24 (0x18) of the block,
    // where the entry's start points.
    return ByteBuilder().u32(24).u32(0x18).zeros(3).u8(1).u16(1).u16(2).u32(0x18).u32(4).raw({0x41, 0x42, 0x00, 0x43});
}

}  // namespace

TEST(BdjoCli, ShowPrintsEveryFieldAndGrid) {
    TempDir dir;
    fx::File f;
    // The parameter shows up both in the sgParams grid and as parameters[0].text in the JSON.
    f.applications[0].parameters = {"page=1"};
    writeFile(dir / "BDMV" / "BDJO" / "00001.bdjo", fx::bytes(f));
    const auto r = cli({"show", "bdjo", (dir / "BDMV").string(), "00001"});
    EXPECT_EQ(r.status, 0) << r.err;
    // A successful show writes nothing to stderr.
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "eDefaultFont=00000\nheInitHAVi=1\ncbMenuCallMask=1\ncbTitleSearchMask=1\n"
              "# sgAppCacheInf\n\tentry type\tref to name\tlanguage\n0\t1\t00000\t*.*\n1\t2\t00001\t*.*\n"
              "cbAccesAll=1\ncbAutostartfPL=1\n"
              "# sgAccPLs\n\tPlayList\n0\t00005\n"
              "# sgAppManage\n\tctrl\ttype\torgID\tappID\ttag\tprior\tbind\tvisib\ticon_loc\tbase_dir\tclasspath_ext\tinit_classn.\tpr.\tna.\tpa.\n"
              "0\t1\t1\t00004E56\t4001\t00\t3\t1\t2\t\t00000\t\tdemo.Main\t1\t1\t1\n"
              "# sgProfiles 0\n\tprofile\tversion\n1\t0001\t1.0.2\n"
              "# sgNames 0\n\tlang\tname\n1\teng\tDemo\n"
              "# sgParams 0\n\tparameter\n1\tpage=1\n"
              "cbVK_Play=1\ncbVK_Stop=0\ncbVK_Ffw=0\ncbVK_Rew=0\ncbVK_Next=0\ncbVK_Prev=0\ncbVK_Pause=0\n"
              "cbVK_Stilloff=0\ncbVK_sAudio=0\ncbVK_sVideo=0\ncbVK_PGtext=0\n"
              "eDirectoryPath=/dir\n");

    const auto json = cli({"show", "--json", "bdjo", (dir / "BDMV").string(), "00001"});
    EXPECT_EQ(json.status, 0);
    const auto j = nlohmann::json::parse(json.out);
    EXPECT_EQ(j["navelo_schema"], "bdjo/1");
    EXPECT_EQ(j["FileAccessInfo"]["directory_paths"], "/dir");
    const auto& app = j["ApplicationManagementTable"]["applications"][0];
    // The JSON gives organization_id as a number; it is the orgID that the text grid prints as
    // 00004E56.
    EXPECT_EQ(app["organization_id"], 0x4E56);
    EXPECT_EQ(app["parameters"][0]["text"], "page=1");
    EXPECT_EQ(j["KeyInterestTable"]["keys"]["Play"], true);
}

TEST(BdjoCli, RejectedFilesGiveTheirErrorAndStatusOne) {
    TempDir dir;
    fx::File bad;
    // A version the reader does not accept makes the whole file invalid.
    bad.version = "0400";
    writeFile(dir / "BDMV" / "BDJO" / "00002.bdjo", fx::bytes(bad));
    fx::File absurd;
    // The application count field says 200 whatever the file holds, and the error quotes that
    // field with its value.
    absurd.applicationCountField = 200;
    writeFile(dir / "BDMV" / "BDJO" / "00003.bdjo", fx::bytes(absurd));
    struct Case {
        std::string name, error;
    };
    // 00009 was never written, so its case checks only that the error names the missing file.
    for (const Case& c : std::vector<Case>{{"00002", "Invalid format: 00002.bdjo"},
                                           {"00003", "number_of_applications 200"},
                                           {"00009", "00009.bdjo"}}) {
        const auto r = cli({"show", "bdjo", (dir / "BDMV").string(), c.name});
        EXPECT_EQ(r.status, 1) << c.name;
        // A refused file prints nothing to stdout.
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
}

TEST(BdjoCli, ShowsEveryCorpusObject) {
    NAVELO_REQUIRE_CORPUS();
    TempDir dir;
    const fs::path c = corpusDir();
    int n = 0;
    // Each corpus object is copied into one folder as 00000, 00001 and so on, since show takes a
    // BDMV folder and a five-digit name.
    for (const fs::path& file : {c / "discs/bdj-sdk/BDMV/BDJO/00000.bdjo", c / "files/pees4-bdj-sdk/00000.bdjo",
                                 c / "files/bd-un-jb-autoloader/00000.bdjo", c / "files/hdcookbook/bdjo-sample/00000.bdjo"}) {
        const std::string name = "0000" + std::to_string(n++);
        writeFile(dir / "BDMV" / "BDJO" / (name + ".bdjo"), readFile(file));
        const auto r = cli({"show", "bdjo", (dir / "BDMV").string(), name});
        EXPECT_EQ(r.status, 0) << file << r.err;
        // Every one of these objects has profile 1.0.0 and the directory path ".".
        EXPECT_NE(r.out.find("# sgProfiles 0\n\tprofile\tversion\n1\t0001\t1.0.0\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("eDirectoryPath=.\n"), std::string::npos) << r.out;
    }
}

TEST(ExdCli, ImportPrintsTheCaptionAndSavesWithABackup) {
    TempDir dir;
    const std::string folder = makeDisc(dir / "DISC");
    const fs::path index = fs::path(folder) / "index.bdmv";
    const auto before = readFile(index);
    writeFile(dir / "a.exd", oneEntryExd());

    // Without --save the import only prints the block's caption: one entry, the 28 bytes
    // oneEntryExd builds.
    auto r = cli({"exd", "import", index.string(), (dir / "a.exd").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "lIndexExtDat=1 entry, 28 bytes\n");
    EXPECT_EQ(readFile(index), before) << "without --save nothing is written";

    r = cli({"exd", "import", index.string(), (dir / "a.exd").string(), "--save"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "lIndexExtDat=1 entry, 28 bytes\nSaving index.bdmv\nindex.bdmv saved.\nBACKUP/index.bdmv saved.\n");
    // The old content is kept beside the file as index.bdmv.backup.
    EXPECT_EQ(readFile(fs::path(folder) / "index.bdmv.backup"), before);
    auto after = readFile(index);
    // The copy a player falls back to is the file saved.
    EXPECT_EQ(readFile(fs::path(folder) / "BACKUP" / "index.bdmv"), after);
    // The fixture's index.bdmv had no block before, so it grows by exactly the block's 28 bytes,
    // which end the file.
    ASSERT_EQ(after.size(), before.size() + 28);
    EXPECT_EQ(std::vector<std::uint8_t>(after.end() - 28, after.end()), oneEntryExd());

    // And out again: the same .exd.
    r = cli({"exd", "export", index.string(), "-o", (dir / "b.exd").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(dir / "b.exd"), oneEntryExd());
}

TEST(ExdCli, ImportKeepsTheBackupCopyIdenticalAndLoadFindsNoDifference) {
    TempDir dir;
    const std::string folder = makeDisc(dir / "DISC");
    const fs::path bdmv(folder);
    const fs::path index = bdmv / "index.bdmv";
    writeFile(dir / "a.exd", oneEntryExd());
    // An identical BACKUP copy exists before the import, so the save must rewrite it as well.
    fs::copy_file(index, bdmv / "BACKUP" / "index.bdmv");
    const auto r = cli({"exd", "import", index.string(), (dir / "a.exd").string(), "--save"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(bdmv / "BACKUP" / "index.bdmv"), readFile(index));
    // `load` then finds no copy that differs (the fixture's BACKUP holds only this one).
    const auto load = cli({"load", folder});
    EXPECT_EQ(load.out.find("BACKUP copies differ"), std::string::npos) << load.out;
}

TEST(ExdCli, AndResaveNeverWriteAFileThatWasNotReadWhole) {
    TempDir dir;
    const std::string folder = makeDisc(dir / "DISC");
    const fs::path index = fs::path(folder) / "index.bdmv";
    // The titles are whole, the ExtensionData() header is cut two bytes in.
    IndexLayout layout;
    layout.titles = {{1, 0, 0, 0, {}}};
    layout.extension = extensionBlock({1, 2, 3});
    auto cut = indexFile(layout);
    cut.resize(78 + 30 + 12 + 2);
    writeFile(index, cut);
    writeFile(dir / "a.exd", oneEntryExd());
    // Import with --save must refuse before touching anything: the cut file stays as it was, and
    // neither the .backup file nor the BACKUP copy appears.
    const auto imported = cli({"exd", "import", index.string(), (dir / "a.exd").string(), "--save"});
    EXPECT_EQ(imported.status, 1);
    EXPECT_NE(imported.err.find("index.bdmv ends before the fields it announces"), std::string::npos) << imported.err;
    EXPECT_EQ(readFile(index), cut);
    EXPECT_FALSE(fs::exists(fs::path(folder) / "index.bdmv.backup"));
    EXPECT_FALSE(fs::exists(fs::path(folder) / "BACKUP" / "index.bdmv"));

    // resave refuses the same file for the same reason and writes no output.
    const auto resaved = cli({"resave", index.string(), "-o", (dir / "out").string()});
    EXPECT_EQ(resaved.status, 1);
    EXPECT_NE(resaved.err.find("index.bdmv ends before the fields it announces"), std::string::npos) << resaved.err;
    EXPECT_FALSE(fs::exists(dir / "out" / "index.bdmv"));
}

TEST(ExdCli, ImportIntoClipInformationSavesWithABackup) {
    TempDir dir;
    const fs::path clpi = dir / "BDMV" / "CLIPINF" / "00006.clpi";
    writeFile(clpi, readFile(fs::path(NAVELO_SAMPLES_DIR) / "DEMO" / "BDMV" / "CLIPINF" / "00006.clpi"));
    const auto before = readFile(clpi);
    writeFile(dir / "a.exd", oneEntryExd());

    // Clip information is saved with a .backup file, but the output has no BACKUP line.
    auto r = cli({"exd", "import", clpi.string(), (dir / "a.exd").string(), "--save"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "lCIExtdat=1 entry, 28 bytes\nSaving 00006.clpi\n00006.clpi saved.\n");
    EXPECT_EQ(readFile(fs::path(clpi.string() + ".backup")), before);
    EXPECT_FALSE(fs::exists(dir / "BDMV" / "BACKUP")) << "clip information is not copied into BACKUP";
    const auto after = readFile(clpi);
    ASSERT_GE(after.size(), 28u);
    EXPECT_EQ(std::vector<std::uint8_t>(after.end() - 28, after.end()), oneEntryExd());

    // Out again gives the same .exd; deleting it by an empty import gives the old file back.
    r = cli({"exd", "export", clpi.string(), "-o", (dir / "b.exd").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(dir / "b.exd"), oneEntryExd());
    // Four zero bytes are a block whose length is 0, with no entries; importing it removes the
    // block and must give back the original file, which had none.
    writeFile(dir / "none.exd", {0, 0, 0, 0});
    r = cli({"exd", "import", clpi.string(), (dir / "none.exd").string(), "--save"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(clpi), before);
}

TEST(ExdCli, RefusesBadInputAndWritesNothing) {
    TempDir dir;
    const std::string folder = makeDisc(dir / "DISC");
    const fs::path mobj = fs::path(folder) / "MovieObject.bdmv";
    const auto before = readFile(mobj);
    auto truncated = oneEntryExd();
    // Two bytes short of the 28 the block's length announces.
    truncated.resize(26);
    writeFile(dir / "cut.exd", truncated);
    writeFile(dir / "a.exd", oneEntryExd());
    // Only the 8-byte header of a clip information file, with nothing after it.
    writeFile(fs::path(folder) / "CLIPINF" / "00001.clpi", {'H', 'D', 'M', 'V', '0', '2', '0', '0'});

    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{"exd", "import", mobj.string(), (dir / "cut.exd").string(), "--save"}, "cut.exd ends before the end of its block"},
        {{"exd", "import", mobj.string(), (dir / "none.exd").string(), "--save"}, "none.exd"},
        {{"exd", "export", mobj.string(), "-o", (dir / "out.exd").string()}, "MovieObject.bdmv has no ExtensionData() block"},
        {{"exd", "import", (fs::path(folder) / "CLIPINF" / "00001.clpi").string(), (dir / "a.exd").string(), "--save"},
         "00001.clpi ends before"},
        {{"exd", "export", (dir / "a.exd").string(), "-o", (dir / "out.exd").string()}, "cannot be read here"},
    };
    for (const Case& c : cases) {
        const auto r = cli(c.args);
        EXPECT_EQ(r.status, 1) << c.args[1];
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
    // None of the refused imports wrote MovieObject.bdmv or its backup, and the refused exports
    // made no out.exd.
    EXPECT_EQ(readFile(mobj), before);
    EXPECT_FALSE(fs::exists(fs::path(mobj.string() + ".backup")));
    EXPECT_FALSE(fs::exists(dir / "out.exd"));
}

// Every real file with a block: export, then import with --save into a copy,
// gives the file back byte for byte.
TEST(ExdCli, ExportThenImportGivesEveryCorpusFileBack) {
    NAVELO_REQUIRE_CORPUS();
    TempDir dir;
    int blocks = 0;
    // Walks the whole corpus, keeping only index.bdmv, MovieObject.bdmv, PlayLists and clip
    // information files.
    for (const auto& e : fs::recursive_directory_iterator(corpusDir())) {
        const std::string name = e.path().filename().string();
        const bool mpls = e.path().extension() == ".mpls";
        const bool clpi = e.path().extension() == ".clpi";
        if (name != "index.bdmv" && name != "MovieObject.bdmv" && !mpls && !clpi) continue;
        // Most clips have no block: only those that have one are worth two runs of the program.
        if (clpi) {
            const auto bytes = readFile(e.path());
            // Reads the four bytes at offsets 24 to 27; a clip whose bytes there are all zero, or
            // that is too short to hold them, is skipped without running the CLI.
            if (bytes.size() < 28 || (bytes[24] | bytes[25] | bytes[26] | bytes[27]) == 0) continue;
        }
        const fs::path exd = dir / "x.exd";
        // Removing the last run's .exd keeps a stale file from being imported after a failed
        // export.
        fs::remove(exd);
        const auto out = cli({"exd", "export", e.path().string(), "-o", exd.string()});
        if (out.status != 0) {
            // Files without a block, and the one deliberately invalid PlayList.
            EXPECT_TRUE(out.err.find("no ExtensionData() block") != std::string::npos ||
                        name == "00001_Invalid.mpls") << e.path() << out.err;
            continue;
        }
        ++blocks;
        // Each copy gets its own numbered folder with the usual PLAYLIST or CLIPINF subfolder, so
        // no earlier .backup sits beside it; e.g. with blocks at 1, a PlayList 00000.mpls goes to
        // 1/BDMV/PLAYLIST/00000.mpls.
        const fs::path copy =
            dir / std::to_string(blocks) / "BDMV" / (mpls ? "PLAYLIST/" + name : clpi ? "CLIPINF/" + name : name);
        writeFile(copy, readFile(e.path()));
        const auto in = cli({"exd", "import", copy.string(), exd.string(), "--save"});
        EXPECT_EQ(in.status, 0) << e.path() << in.err;
        // Importing the block the file already holds must leave the file byte for byte the same.
        EXPECT_EQ(readFile(copy), readFile(e.path())) << e.path();
    }
    // At least 20 corpus files must have had a block, so the loop cannot pass by skipping
    // everything.
    EXPECT_GE(blocks, 20);
}
