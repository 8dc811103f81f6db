#pragma once
// Writing a disc file in place with the user's backup policy.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "core/file_io.h"
#include "core/log.h"

namespace navelo {

enum class BackupMode { OnlyFirst = 0, Overwrite = 1, StopIfExists = 2 };

struct SaveOptions {
    bool createBackup = true;      // "Create backup files"
    BackupMode mode = BackupMode::OnlyFirst;
    bool saveToBackupDir = false;  // "Save to BACKUP dir"
};

struct SaveTarget {
    std::filesystem::path folder;       // F: the folder that holds the file
    std::string name;                   // N: the file name
    std::filesystem::path bdmvFolder;   // for the copy into BACKUP
    bool navigationFile = false;        // index.bdmv / MovieObject.bdmv: " saved." line and BACKUP copy
};

// Clears the error flag, announces the save, writes the bytes beside the file,
// keeps the previous file as the policy asks and puts the new one in place,
// then reports. Returns true when the file was written; on false the file and
// its backup are as they were. fault: a failing step, for tests only.
bool saveDiscFile(Log& log, const SaveOptions& options, const SaveTarget& target,
                  std::span<const std::uint8_t> bytes, const std::optional<WriteFault>& fault = std::nullopt);

}  // namespace navelo
