/*
 * Checks saveDiscFile, mayBeSaved and the SaveReport outcome text against real files in a
 * temporary folder. Most tests build a SaveFixture, save one byte through it, and then inspect
 * three things: the saved file, its .backup neighbour, and the lines the RecordingSink captured. A
 * WriteFault argument makes a chosen WriteStep fail with a given errno, so failure paths run
 * without a full or broken disk. Each test builds its own fixture and folder, so no state carries
 * from one test to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>

#include "core/save.h"
#include "support/recording_sink.h"
#include "support/test_paths.h"

using namespace navelo;
using navelo::test::readFile;
using navelo::test::TempDir;
using navelo::test::writeFile;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Holds the folder and log for one save scenario. log is declared after sink because it is built
// from it, and members are initialised in declaration order.
struct SaveFixture {
    TempDir dir;
    test::RecordingSink sink;
    Log log{sink};
    SaveFixture() {
        // The BACKUP folder must already exist for copies into it to have a place to go.
        // index.bdmv starts as the single byte 0, which later checks compare the backup and the
        // failed saves against.
        fs::create_directory(dir / "BACKUP");
        writeFile(dir / "index.bdmv", {0});
    }
    // Passes the fixture folder both as the file's folder and as the BDMV folder, so a BACKUP copy
    // lands in dir/BACKUP/index.bdmv. The last field marks the file as navigation or not.
    bool save(const SaveOptions& o, std::uint8_t content, bool navigation = true) {
        const Bytes bytes{content};
        return saveDiscFile(log, o, {dir.path(), "index.bdmv", dir.path(), navigation}, bytes);
    }
    Bytes file() { return readFile(dir / "index.bdmv"); }
    // Reads the neighbour written beside the file, not the copy in the BACKUP folder.
    Bytes backup() { return readFile(dir / "index.bdmv.backup"); }
    bool hasBackup() { return fs::exists(dir / "index.bdmv.backup"); }
};

}  // namespace

// Runs two saves for each mode. The first save turns the original byte 0 into the backup in every
// mode. The second save leaves the backup at 0 under OnlyFirst, gives it the byte 1 from the first
// save under Overwrite, and under StopIfExists refuses the whole save because a backup already
// exists.
TEST(Save, BackupModesOverTwoSaves) {
    struct Case {
        BackupMode mode;
        Bytes backupAfterFirst, backupAfterSecond;
        bool secondWritten;
    };
    const Case cases[] = {
        {BackupMode::OnlyFirst, {0}, {0}, true},
        {BackupMode::Overwrite, {0}, {1}, true},
        {BackupMode::StopIfExists, {0}, {0}, false},
    };
    for (const auto& c : cases) {
        // A fresh fixture per case, so each mode starts with index.bdmv holding {0} and no backup.
        SaveFixture f;
        SaveOptions o;
        o.mode = c.mode;
        ASSERT_TRUE(f.save(o, 1));
        EXPECT_EQ(f.file(), Bytes{1});
        EXPECT_EQ(f.backup(), c.backupAfterFirst);
        EXPECT_EQ(f.sink.plain()[0], "Saving index.bdmv");
        EXPECT_EQ(f.sink.plain()[1], "index.bdmv saved.");
        EXPECT_EQ(f.save(o, 2), c.secondWritten);
        EXPECT_EQ(f.backup(), c.backupAfterSecond);
        EXPECT_EQ(f.file(), c.secondWritten ? Bytes{2} : Bytes{1});
        // After a refused backup the file keeps byte 1 from the first save. The raw sink line
        // still carries its [re] markup.
        if (!c.secondWritten) {
            EXPECT_EQ(f.sink.lines.back(), "ERROR: [re]Cannot create backup file.[/re]");
            EXPECT_TRUE(f.sink.errorLook);  // no "Ready." follows a failed backup
        }
    }
}

// With createBackup off, StopIfExists has nothing to refuse. The planted backup {9} stays as it
// is, while saveToBackupDir still copies the saved byte 3 into BACKUP/index.bdmv.
TEST(Save, NoBackupWhenOffAndCopyIntoBackupFolder) {
    SaveFixture f;
    SaveOptions o;
    o.createBackup = false;
    o.mode = BackupMode::StopIfExists;
    writeFile(f.dir / "index.bdmv.backup", {9});
    o.saveToBackupDir = true;
    ASSERT_TRUE(f.save(o, 3));
    EXPECT_EQ(f.backup(), Bytes{9});
    EXPECT_EQ(readFile(f.dir / "BACKUP" / "index.bdmv"), Bytes{3});
    // panel0 shows Ready. because this save raised no error.
    EXPECT_EQ(f.sink.panel0, " Ready. ");
}

// A file not flagged as navigation is still saved and logged with exactly these two lines. Because
// BACKUP holds no earlier copy, none is created.
TEST(Save, EveryFileGetsItsSavedLineAndOnlyNavigationFilesGetANewBackupCopy) {
    SaveFixture f;
    SaveOptions o;
    ASSERT_TRUE(f.save(o, 4, false));
    EXPECT_EQ(f.sink.plain(), (std::vector<std::string>{"Saving index.bdmv", "index.bdmv saved."}));
    EXPECT_FALSE(fs::exists(f.dir / "BACKUP" / "index.bdmv"));
}

// Each case writes {1, 2} to BDMV/<folder>/<name>, optionally plants an equal copy under
// BDMV/BACKUP, saves {7, 8, 9} and checks the copy. Navigation files get a copy even when none
// existed; other files only have an existing copy replaced; with the option off, no copy is
// touched.
TEST(Save, TheBackupCopyOfEveryKindFollowsTheSavedFile) {
    struct Case {
        const char* what;
        const char* folder;  // below the BDMV folder
        const char* name;
        bool navigation;
        bool copyBefore;     // BACKUP/<folder>/<name> exists before the save
        bool option;         // "Save to BACKUP dir"
        bool copyAfter;      // the copy holds the saved bytes afterwards
    };
    const Case cases[] = {
        {"index copy replaced", "", "index.bdmv", true, true, true, true},
        {"MovieObject copy created", "", "MovieObject.bdmv", true, false, true, true},
        {"PlayList copy replaced", "PLAYLIST", "00001.mpls", false, true, true, true},
        {"PlayList copy never created", "PLAYLIST", "00002.mpls", false, false, true, false},
        {"clip copy replaced", "CLIPINF", "00001.clpi", false, true, true, true},
        {"sound copy replaced", "AUXDATA", "sound.bdmv", false, true, true, true},
        {"sound copy never created", "AUXDATA", "sound.bdmv", false, false, true, false},
        {"option off: copy left", "PLAYLIST", "00001.mpls", false, true, false, false},
        {"option off: no copy made", "", "index.bdmv", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A separate folder per case, so a copy left by an earlier case cannot pass for a new one.
        TempDir dir;
        const fs::path bdmv = dir / "BDMV";
        const fs::path folder = bdmv / c.folder;
        const fs::path copy = bdmv / "BACKUP" / c.folder / c.name;
        fs::create_directories(folder);
        // The BACKUP subfolder exists even when no copy is planted. A missing copy afterwards
        // therefore means the save chose not to make one, not that it had nowhere to write.
        fs::create_directories(copy.parent_path());
        writeFile(folder / c.name, {1, 2});
        if (c.copyBefore) writeFile(copy, {1, 2});
        test::RecordingSink sink;
        Log log(sink);
        SaveOptions o;
        o.saveToBackupDir = c.option;
        const Bytes content{7, 8, 9};
        // The BDMV folder as the folder field holds it, with its separator.
        ASSERT_TRUE(saveDiscFile(log, o, {folder, c.name, bdmv.string() + "/", c.navigation}, content));
        EXPECT_EQ(readFile(folder / c.name), content);
        // Leaving a copy uncreated is not an error.
        EXPECT_FALSE(log.errorFlag());
        if (c.copyAfter) {
            EXPECT_EQ(readFile(copy), content);
            // The confirmation names the copy relative to the BDMV folder with forward slashes,
            // for example BACKUP/PLAYLIST/00001.mpls saved., and it is the final line.
            const std::string shown = (fs::path("BACKUP") / c.folder / c.name).generic_string();
            EXPECT_EQ(sink.plain().back(), shown + " saved.");
        } else if (c.copyBefore) {
            EXPECT_EQ(readFile(copy), (Bytes{1, 2}));
        } else {
            EXPECT_FALSE(fs::exists(copy));
        }
    }
}

// The fault goes in the argument after std::nullopt, and here it hits only the BACKUP copy. The
// main file still becomes {5} and the call returns true, but the old copy {0} stays, the error
// flag is raised, and the last line names BACKUP/index.bdmv with the ENOSPC text.
TEST(Save, AFailedBackupCopyIsReportedAndTheSavedFileStays) {
    SaveFixture f;
    writeFile(f.dir / "BACKUP" / "index.bdmv", {0});
    const Bytes content{5};
    EXPECT_TRUE(saveDiscFile(f.log, SaveOptions{}, {f.dir.path(), "index.bdmv", f.dir.path(), true}, content, std::nullopt,
                             WriteFault{WriteStep::Write, ENOSPC}));
    EXPECT_EQ(f.file(), content);
    EXPECT_EQ(readFile(f.dir / "BACKUP" / "index.bdmv"), Bytes{0});
    EXPECT_TRUE(f.log.errorFlag());
    EXPECT_TRUE(f.sink.errorLook);
    const std::string last = f.sink.plain().back();
    // rfind with position 0 returns 0 only when the line starts with this prefix.
    EXPECT_EQ(last.rfind("ERROR: BACKUP/index.bdmv was not saved: ", 0), 0u) << last;
    EXPECT_NE(last.find("No space left on device"), std::string::npos) << last;
}

// mayBeSaved allows only ReadState::Whole, which logs nothing. The other two states refuse with
// one line that names the file and how it was read.
TEST(Save, OnlyAFileReadWholeMayBeSaved) {
    struct Case {
        ReadState state;
        bool allowed;
        const char* line;
    };
    const Case cases[] = {
        {ReadState::Whole, true, nullptr},
        {ReadState::Partial, false, "index.bdmv was not read whole, so it is not saved."},
        {ReadState::NotRead, false, "index.bdmv was not read, so it is not saved."},
    };
    for (const Case& c : cases) {
        test::RecordingSink sink;
        Log log(sink);
        EXPECT_EQ(mayBeSaved(log, "index.bdmv", c.state), c.allowed);
        if (c.line) {
            EXPECT_EQ(sink.plain(), std::vector<std::string>{c.line});
        } else {
            EXPECT_TRUE(sink.lines.empty());
        }
    }
}

// Files that were saved, including those whose BACKUP copy failed, are listed first in their given
// order. NotSaved and BackupCopyFailed names follow in their own groups after a semicolon, with a
// pointer to Status. With no saved file the text opens with Not saved:, and an empty report gives
// Nothing saved.
TEST(Save, TheOutcomeTextNamesWhatWasSavedAndWhatWasNot) {
    using O = SaveReport::Outcome;
    struct Case {
        std::vector<std::pair<std::string, O>> files;
        const char* text;
    };
    const Case cases[] = {
        {{{"index.bdmv", O::Saved}, {"MovieObject.bdmv", O::Saved}}, "Saved index.bdmv, MovieObject.bdmv"},
        {{{"index.bdmv", O::NotSaved}, {"MovieObject.bdmv", O::Saved}, {"sound.bdmv", O::Saved}},
         "Saved MovieObject.bdmv, sound.bdmv; not saved: index.bdmv \u2014 see Status"},
        {{{"00001.mpls", O::NotSaved}}, "Not saved: 00001.mpls \u2014 see Status"},
        {{{"index.bdmv", O::BackupCopyFailed}, {"MovieObject.bdmv", O::Saved}},
         "Saved index.bdmv, MovieObject.bdmv; BACKUP copy not written: index.bdmv \u2014 see Status"},
        {{}, "Nothing saved"},
    };
    for (const Case& c : cases) {
        SaveReport report;
        report.files = c.files;
        EXPECT_EQ(saveOutcomeText(report), c.text);
    }
    // add maps its two flags as (true, false) to Saved, (false, false) to NotSaved and (true,
    // true) to BackupCopyFailed, keeping insertion order. With a NotSaved entry present, allSaved
    // is false.
    SaveReport added;
    added.add("a", true, false);
    added.add("b", false, false);
    added.add("c", true, true);
    EXPECT_EQ(added.files, (std::vector<std::pair<std::string, O>>{{"a", O::Saved}, {"b", O::NotSaved}, {"c", O::BackupCopyFailed}}));
    EXPECT_FALSE(added.allSaved());
}

TEST(Save, FailedWriteKeepsThePreviousFile) {
    SaveFixture f;
    SaveOptions o;
    o.createBackup = false;
    // A folder where the new file would be written makes the write fail, even for root.
    fs::create_directory(f.dir / "index.bdmv.navelo-write");
    // false tells the caller nothing was replaced. Backups are off so that only the write itself
    // can fail.
    EXPECT_FALSE(f.save(o, 5));
    EXPECT_EQ(f.file(), Bytes{0});
    EXPECT_TRUE(f.log.errorFlag());
}

namespace {

// Every name in the folder but the BACKUP folder: no temporary file may be left behind.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
        if (e.path().filename() != "BACKUP") names.push_back(e.path().filename().string());
    }
    // Sorted because directory_iterator order is unspecified. Without the sort, the before and
    // after lists could differ only in order.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Crosses four backup situations with six failing steps. Where a backup is kept, every injected
// failure must leave index.bdmv at {0}, leave the .backup as it was, add no name to the folder and
// end with the not-saved line. Where no backup is kept, the two backup steps are never reached and
// the save succeeds.
TEST(Save, AFailureAtAnyStepLeavesTheFileAndItsBackupAsTheyWere) {
    struct Situation {
        const char* what;
        SaveOptions options;
        std::optional<Bytes> backupBefore;
    };
    SaveOptions overwrite;
    overwrite.mode = BackupMode::Overwrite;
    SaveOptions off;
    off.createBackup = false;
    const Situation situations[] = {
        {"first backup", SaveOptions{}, std::nullopt},
        {"backup replaced", overwrite, Bytes{7}},
        {"backup kept (only first)", SaveOptions{}, Bytes{7}},
        {"no backups", off, std::nullopt},
    };
    const WriteStep steps[] = {WriteStep::CreateTemporary, WriteStep::Write,        WriteStep::SyncFile,
                               WriteStep::KeepBackup,      WriteStep::RenameBackup, WriteStep::Rename};
    for (const auto& s : situations) {
        for (const WriteStep step : steps) {
            // The step is printed as its enum number so a failing iteration can be told apart.
            SCOPED_TRACE(std::string(s.what) + ", step " + std::to_string(static_cast<int>(step)));
            SaveFixture f;
            if (s.backupBefore) writeFile(f.dir / "index.bdmv.backup", *s.backupBefore);
            const auto namesBefore = namesIn(f.dir.path());
            const bool backupStep = step == WriteStep::KeepBackup || step == WriteStep::RenameBackup;
            // For example, backup kept (only first) starts with {7} under SaveOptions{}, so
            // keepsBackup is false and its backup steps are skipped.
            const bool keepsBackup = s.options.createBackup && (s.options.mode == BackupMode::Overwrite || !s.backupBefore);
            const Bytes content{5};
            const bool saved = saveDiscFile(f.log, s.options, {f.dir.path(), "index.bdmv", f.dir.path(), true}, content,
                                            WriteFault{step, ENOSPC});
            if (backupStep && !keepsBackup) {
                // A save that keeps no backup never reaches these steps.
                EXPECT_TRUE(saved);
                EXPECT_EQ(f.file(), content);
                continue;
            }
            EXPECT_FALSE(saved);
            EXPECT_TRUE(f.log.errorFlag());
            EXPECT_EQ(f.file(), Bytes{0});
            // The backup exists afterwards exactly when it existed before, with the same bytes.
            EXPECT_EQ(f.hasBackup(), s.backupBefore.has_value());
            if (s.backupBefore) EXPECT_EQ(f.backup(), *s.backupBefore);
            // Equal name lists prove no temporary file survived the failure.
            EXPECT_EQ(namesIn(f.dir.path()), namesBefore);
            const auto lines = f.sink.plain();
            EXPECT_EQ(lines.back(), "ERROR: index.bdmv was not saved: the previous file is unchanged.");
            // Only the two backup steps add the backup line. Every other step puts the errno text
            // on the line just before the final one.
            const bool saysBackup = std::find(lines.begin(), lines.end(), "ERROR: Cannot create backup file.") != lines.end();
            EXPECT_EQ(saysBackup, backupStep) << "only a failed backup step says so";
            if (!backupStep) {
                EXPECT_NE(lines[lines.size() - 2].find("No space left on device"), std::string::npos) << lines[lines.size() - 2];
            }
        }
    }
}

// After one save, the old byte 0 sits in index.bdmv.backup and the folder holds only these two
// names.
TEST(Save, ASuccessfulSaveKeepsTheOldFileAsBackupAndLeavesNoTemporaryFile) {
    SaveFixture f;
    ASSERT_TRUE(f.save(SaveOptions{}, 6));
    EXPECT_EQ(f.file(), Bytes{6});
    EXPECT_EQ(f.backup(), Bytes{0});
    EXPECT_EQ(namesIn(f.dir.path()), (std::vector<std::string>{"index.bdmv", "index.bdmv.backup"}));
    // The backup is a file of its own: the next save does not change it.
    SaveOptions overwrite;
    overwrite.mode = BackupMode::Overwrite;
    ASSERT_TRUE(f.save(overwrite, 8));
    // Overwrite gives the backup what the file held before this save (6), not the 8 just written.
    EXPECT_EQ(f.backup(), Bytes{6});
    EXPECT_EQ(f.file(), Bytes{8});
}

// SyncFolder fails after the rename, so the file already holds {9} and the backup {0}. The call
// still returns false, and the last line reports the replacement along with the failed folder
// sync.
TEST(Save, AFolderThatCannotBeSyncedIsReportedAfterTheFileWasReplaced) {
    SaveFixture f;
    const Bytes content{9};
    EXPECT_FALSE(saveDiscFile(f.log, SaveOptions{}, {f.dir.path(), "index.bdmv", f.dir.path(), true}, content,
                              WriteFault{WriteStep::SyncFolder, EIO}));
    EXPECT_EQ(f.file(), content);
    EXPECT_EQ(f.backup(), Bytes{0});
    const auto lines = f.sink.plain();
    EXPECT_NE(lines.back().find("was replaced, but its folder could not be synced"), std::string::npos) << lines.back();
}

// A symlink sits at the temporary name and points to a file elsewhere. The save must still
// succeed, leave the target's {4, 2} unchanged and leave nothing at that name.
TEST(Save, ALinkPlantedAtTheTemporaryNameIsNeverWrittenThrough) {
    SaveFixture f;
    TempDir elsewhere;
    writeFile(elsewhere / "precious", {4, 2});
    fs::create_symlink(elsewhere / "precious", f.dir / "index.bdmv.navelo-write");
    ASSERT_TRUE(f.save(SaveOptions{}, 1));
    EXPECT_EQ(readFile(elsewhere / "precious"), (Bytes{4, 2}));
    EXPECT_EQ(f.file(), Bytes{1});
    EXPECT_FALSE(fs::exists(f.dir / "index.bdmv.navelo-write"));
}
