#pragma once
// Writing a disc file in place with the user's backup policy.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/file_io.h"
#include "core/log.h"

namespace navelo {

enum class BackupMode { OnlyFirst = 0, Overwrite = 1, StopIfExists = 2 };

struct SaveOptions {
    bool createBackup = true;     // "Create backup files"
    BackupMode mode = BackupMode::OnlyFirst;
    bool saveToBackupDir = true;  // "Save to BACKUP dir": keep the BACKUP copies identical
};

struct SaveTarget {
    std::filesystem::path folder;       // F: the folder that holds the file
    std::string name;                   // N: the file name
    std::filesystem::path bdmvFolder;   // the BDMV folder: BACKUP/<path below it> is the file's copy
    bool navigationFile = false;        // index.bdmv / MovieObject.bdmv: a missing BACKUP copy is created
};

// Clears the error flag, announces the save, writes the bytes beside the file,
// keeps the previous file as the policy asks and puts the new one in place,
// then logs N + " saved.". With "Save to BACKUP dir" the file's copy under
// BACKUP (BACKUP/index.bdmv, BACKUP/PLAYLIST/00001.mpls, ...) is replaced the
// same safe way when it exists; a navigation file's missing copy is created.
// Returns true when the file was written; on false the file and its backup are
// as they were. A true return with the error flag set: the file was saved but
// its BACKUP copy could not be written (reported with erlog).
// fault: a failing step, for tests only; backupCopyFault: the same for the BACKUP copy.
bool saveDiscFile(Log& log, const SaveOptions& options, const SaveTarget& target,
                  std::span<const std::uint8_t> bytes, const std::optional<WriteFault>& fault = std::nullopt,
                  const std::optional<WriteFault>& backupCopyFault = std::nullopt);

// The file's path below the BDMV folder ("index.bdmv", "PLAYLIST/00001.mpls").
std::filesystem::path pathInBdmvFolder(const SaveTarget& target);

// How much of a file its model holds.
enum class ReadState {
    NotRead,  // never read, or its read failed: the model is empty or another file's
    Partial,  // the reader kept what it could of a damaged or cut file
    Whole,    // the reader took the file in without an error
};

// The save rule of every file kind: only a file read whole is written back,
// since a model that lacks what the reader skipped would lose it on disk.
// Returns true when the file may be saved; otherwise logs why it is not
// (N + " was not read, so it is not saved.", or "... not read whole, ...").
bool mayBeSaved(Log& log, const std::string& name, ReadState state);

// What one Save did, file by file in the order written, for the status bar.
struct SaveReport {
    enum class Outcome { Saved, NotSaved, BackupCopyFailed };  // the last: saved, its BACKUP copy not
    std::vector<std::pair<std::string, Outcome>> files;

    // Records a writer's result; saved with the error flag set means its BACKUP copy failed.
    void add(const std::string& name, bool wasSaved, bool errorFlag);
    bool allSaved() const;
};

// "Saved index.bdmv, MovieObject.bdmv"; anything that went wrong adds what
// and " — see Status" ("Saved MovieObject.bdmv; not saved: index.bdmv — see Status").
std::string saveOutcomeText(const SaveReport& report);

}  // namespace navelo
