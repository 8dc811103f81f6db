#pragma once
// File system access for disc files: whole-file reads, safe replacement on
// write, and the few folder operations the load and save steps need.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace navelo {

// Largest structure file read into memory; anything bigger is not a navigation file.
inline constexpr std::uint64_t kMaxStructureFileSize = 256ull * 1024 * 1024;

Expected<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path,
                                                  std::uint64_t maxSize = kMaxStructureFileSize);

// The steps of replacing a file, in the order they happen.
enum class WriteStep {
    CreateTemporary,  // the temporary file beside the target
    Write,            // its bytes
    SyncFile,         // fsync of the temporary file
    KeepBackup,       // the previous file (and a backup it replaces) kept under temporary names
    RenameBackup,     // the kept previous file becomes the backup
    Rename,           // the temporary file becomes the target
    SyncFolder,       // fsync of the folder, so that the renames last
};

// Makes one step fail as a full disk, a read-only folder or a locked file
// would; tests hand it in, everything else passes none.
struct WriteFault {
    WriteStep step = WriteStep::Write;
    int error = 28;  // ENOSPC
};

// The Error path of a replacement that happened but whose folder could not be
// synced: the new file is in place, only its durability is in doubt.
inline constexpr std::string_view kFolderSyncFailed = "folder sync";

// Writes bytes to path through a temporary file in the same folder that is
// flushed to disk and renamed over the target, then syncs the folder: a
// failed write never leaves a truncated or missing file behind.
//
// Only a regular file (or a missing one) is replaced. A symbolic link is
// followed and its target replaced, the link kept. A device or FIFO is
// written where it is (so /dev/null and /dev/stdout work, and /dev/full
// fails with an error); a FIFO that no process reads is an error at once,
// never a wait. A folder or socket is an error.
Status writeFileReplacing(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                          const std::optional<WriteFault>& fault = std::nullopt);

// The same, and the previous file kept as backup (replacing any backup there;
// a device or FIFO is written in place and has none).
// The new bytes are on disk before the backup is touched; a failure at any
// step leaves the target and its backup as they were. The Error's path is
// "backup" when the backup step failed.
Status writeFileReplacingWithBackup(const std::filesystem::path& path, const std::filesystem::path& backup,
                                    std::span<const std::uint8_t> bytes,
                                    const std::optional<WriteFault>& fault = std::nullopt);

// An output folder: used when it is there, created when only its last level
// is missing; a folder above it that does not exist is an error naming it,
// rather than a chain of folders made from a mistyped path.
Status createOutputFolder(const std::filesystem::path& folder);

bool isFolder(const std::filesystem::path& path);
bool isFile(const std::filesystem::path& path);

struct FolderEntry {
    std::string name;        // as the listing spells it
    std::uint64_t size = 0;
};

// Regular files of a folder (hidden ones included, never sub-folders), ordered
// by file name; when suffix is not empty only names ending in it (any case).
std::vector<FolderEntry> listFiles(const std::filesystem::path& folder, const std::string& suffix = {});

}  // namespace navelo
