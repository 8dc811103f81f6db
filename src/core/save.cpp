#include "core/save.h"

#include <system_error>

#include "core/file_io.h"

namespace navelo {
namespace fs = std::filesystem;

namespace {

enum class BackupPlan { None, Keep, Refuse };

// What the backup policy asks of this save. Nothing is touched yet: the new
// file is written and synced before the previous one becomes the backup.
BackupPlan backupPlan(const SaveOptions& options, const fs::path& file, const fs::path& backup) {
    if (!options.createBackup) return BackupPlan::None;
    std::error_code ec;
    const bool backupExists = fs::exists(backup, ec);
    // "Stop if exists" protects a backup that is there; "Only first" keeps the oldest one.
    if (options.mode == BackupMode::StopIfExists && backupExists) return BackupPlan::Refuse;
    if (options.mode == BackupMode::OnlyFirst && backupExists) return BackupPlan::None;
    // Nothing to keep when the file does not exist yet.
    if (!fs::exists(file, ec)) return BackupPlan::None;
    return BackupPlan::Keep;
}

}  // namespace

bool saveDiscFile(Log& log, const SaveOptions& options, const SaveTarget& target,
                  std::span<const std::uint8_t> bytes, const std::optional<WriteFault>& fault) {
    log.clearErrorFlag();
    log.dlog0("Saving " + target.name);
    const fs::path file = target.folder / target.name;
    fs::path backup = file;
    backup += ".backup";
    const BackupPlan plan = backupPlan(options, file, backup);
    if (plan == BackupPlan::Refuse) {
        log.erlog("Cannot create backup file.");
        return false;
    }
    auto written = plan == BackupPlan::Keep ? writeFileReplacingWithBackup(file, backup, bytes, fault)
                                            : writeFileReplacing(file, bytes, fault);
    if (!written) {
        const Error& error = written.error();
        if (error.path == "backup") log.erlog("Cannot create backup file.");
        log.erlog(error.message);
        if (error.path != kFolderSyncFailed) log.erlog(target.name + " was not saved: the previous file is unchanged.");
        return false;
    }
    if (target.navigationFile) log.log(target.name + " saved.");
    log.slogR();
    if (target.navigationFile && options.saveToBackupDir) {
        // The BACKUP copies must stay identical to the files just saved; a failed copy is not reported.
        std::error_code ec;
        fs::copy_file(file, target.bdmvFolder / "BACKUP" / target.name, fs::copy_options::overwrite_existing, ec);
    }
    return true;
}

}  // namespace navelo
