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

struct SaveFixture {
    TempDir dir;
    test::RecordingSink sink;
    Log log{sink};
    SaveFixture() {
        fs::create_directory(dir / "BACKUP");
        writeFile(dir / "index.bdmv", {0});
    }
    bool save(const SaveOptions& o, std::uint8_t content, bool navigation = true) {
        const Bytes bytes{content};
        return saveDiscFile(log, o, {dir.path(), "index.bdmv", dir.path(), navigation}, bytes);
    }
    Bytes file() { return readFile(dir / "index.bdmv"); }
    Bytes backup() { return readFile(dir / "index.bdmv.backup"); }
    bool hasBackup() { return fs::exists(dir / "index.bdmv.backup"); }
};

}  // namespace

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
        if (!c.secondWritten) {
            EXPECT_EQ(f.sink.lines.back(), "ERROR: [re]Cannot create backup file.[/re]");
            EXPECT_TRUE(f.sink.errorLook);  // no "Ready." follows a failed backup
        }
    }
}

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
    EXPECT_EQ(f.sink.panel0, " Ready. ");
}

TEST(Save, OtherFilesWriteNoSavedLineAndNoCopy) {
    SaveFixture f;
    SaveOptions o;
    o.saveToBackupDir = true;
    ASSERT_TRUE(f.save(o, 4, false));
    EXPECT_EQ(f.sink.plain(), (std::vector<std::string>{"Saving index.bdmv"}));
    EXPECT_FALSE(fs::exists(f.dir / "BACKUP" / "index.bdmv"));
}

TEST(Save, FailedWriteKeepsThePreviousFile) {
    SaveFixture f;
    SaveOptions o;
    o.createBackup = false;
    // A folder where the new file would be written makes the write fail, even for root.
    fs::create_directory(f.dir / "index.bdmv.navelo-write");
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
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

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
            SCOPED_TRACE(std::string(s.what) + ", step " + std::to_string(static_cast<int>(step)));
            SaveFixture f;
            if (s.backupBefore) writeFile(f.dir / "index.bdmv.backup", *s.backupBefore);
            const auto namesBefore = namesIn(f.dir.path());
            const bool backupStep = step == WriteStep::KeepBackup || step == WriteStep::RenameBackup;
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
            EXPECT_EQ(f.hasBackup(), s.backupBefore.has_value());
            if (s.backupBefore) EXPECT_EQ(f.backup(), *s.backupBefore);
            EXPECT_EQ(namesIn(f.dir.path()), namesBefore);
            const auto lines = f.sink.plain();
            EXPECT_EQ(lines.back(), "ERROR: index.bdmv was not saved: the previous file is unchanged.");
            const bool saysBackup = std::find(lines.begin(), lines.end(), "ERROR: Cannot create backup file.") != lines.end();
            EXPECT_EQ(saysBackup, backupStep) << "only a failed backup step says so";
            if (!backupStep) {
                EXPECT_NE(lines[lines.size() - 2].find("No space left on device"), std::string::npos) << lines[lines.size() - 2];
            }
        }
    }
}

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
    EXPECT_EQ(f.backup(), Bytes{6});
    EXPECT_EQ(f.file(), Bytes{8});
}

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
