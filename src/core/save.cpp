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

// A player that falls back to BACKUP must find the same bytes there: the copy
// is replaced as safely as the file itself, and a failure is reported.
void writeBackupCopy(Log& log, const SaveTarget& target, std::span<const std::uint8_t> bytes,
                     const std::optional<WriteFault>& fault) {
    const fs::path relative = pathInBdmvFolder(target);
    if (relative.empty()) return;
    const fs::path copy = target.bdmvFolder / "BACKUP" / relative;
    std::error_code ec;
    const bool exists = fs::exists(copy, ec);
    // Only the navigation files get a copy they did not have; BACKUP itself is
    // never made here (the folder check asks for it).
    if (!exists && !(target.navigationFile && fs::is_directory(copy.parent_path(), ec))) return;
    const std::string shown = (fs::path("BACKUP") / relative).generic_string();
    if (auto written = writeFileReplacing(copy, bytes, fault); !written) {
        log.erlog(shown + " was not saved: " + written.error().message);
        return;
    }
    log.log(shown + " saved.");
}

}  // namespace

fs::path pathInBdmvFolder(const SaveTarget& target) {
    fs::path base = target.bdmvFolder.lexically_normal();
    if (!base.has_filename()) base = base.parent_path();
    const fs::path relative = (target.folder / target.name).lexically_normal().lexically_relative(base);
    if (relative.empty() || *relative.begin() == "..") return {};
    return relative;
}

bool saveDiscFile(Log& log, const SaveOptions& options, const SaveTarget& target,
                  std::span<const std::uint8_t> bytes, const std::optional<WriteFault>& fault,
                  const std::optional<WriteFault>& backupCopyFault) {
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
    log.log(target.name + " saved.");
    log.slogR();
    if (options.saveToBackupDir) writeBackupCopy(log, target, bytes, backupCopyFault);
    return true;
}

bool mayBeSaved(Log& log, const std::string& name, ReadState state) {
    switch (state) {
        case ReadState::Whole:
            return true;
        case ReadState::Partial:
            log.log(name + " was not read whole, so it is not saved.");
            return false;
        case ReadState::NotRead:
            break;
    }
    log.log(name + " was not read, so it is not saved.");
    return false;
}

void SaveReport::add(const std::string& name, bool wasSaved, bool errorFlag) {
    files.emplace_back(name, !wasSaved ? Outcome::NotSaved : errorFlag ? Outcome::BackupCopyFailed : Outcome::Saved);
}

bool SaveReport::allSaved() const {
    for (const auto& f : files) {
        if (f.second != Outcome::Saved) return false;
    }
    return true;
}

std::string saveOutcomeText(const SaveReport& report) {
    std::string text;
    auto part = [&](const char* lead, auto wanted) {
        std::string names;
        for (const auto& [name, outcome] : report.files) {
            if (wanted(outcome)) names += (names.empty() ? "" : ", ") + name;
        }
        if (names.empty()) return;
        text += (text.empty() ? "" : "; ") + std::string(lead) + names;
    };
    using O = SaveReport::Outcome;
    part("Saved ", [](O o) { return o != O::NotSaved; });
    part(text.empty() ? "Not saved: " : "not saved: ", [](O o) { return o == O::NotSaved; });
    part("BACKUP copy not written: ", [](O o) { return o == O::BackupCopyFailed; });
    if (text.empty()) return "Nothing saved";
    if (!report.allSaved()) text += " \u2014 see Status";
    return text;
}

}  // namespace navelo
