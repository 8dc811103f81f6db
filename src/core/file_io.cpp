#include "core/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>

#include <fmt/format.h>

namespace navelo {
namespace fs = std::filesystem;

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::string lowered(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

Expected<std::vector<std::uint8_t>> readWholeFile(const fs::path& path, std::uint64_t maxSize) {
    const std::string name = path.filename().string();
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        return Error{name, 0, {}, fmt::format("Cannot open {}: {}", path.string(), std::strerror(errno))};
    }
    std::error_code ec;
    if (fs::is_directory(path, ec)) return Error{name, 0, {}, fmt::format("Cannot open {}: it is a folder", path.string())};
    const auto size = fs::file_size(path, ec);
    if (ec) return Error{name, 0, {}, fmt::format("Cannot read {}: {}", path.string(), ec.message())};
    if (size > maxSize) {
        return Error{name, 0, {}, fmt::format("Cannot read {}: {} bytes is too large for this kind of file", path.string(), size)};
    }
    std::vector<std::uint8_t> bytes(size);
    const std::size_t got = size ? std::fread(bytes.data(), 1, bytes.size(), f.get()) : 0;
    if (got != size) {
        return Error{name, got, {}, fmt::format("Cannot read {}: {}", path.string(), std::strerror(errno))};
    }
    return bytes;
}

namespace {

bool failsHere(const std::optional<WriteFault>& fault, WriteStep step, int& error) {
    if (!fault || fault->step != step) return false;
    error = fault->error;
    return true;
}

void removeQuietly(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

// Writes and syncs the temporary file; the errno of the failure or 0.
int writeTemporary(const fs::path& tmp, std::span<const std::uint8_t> bytes, const std::optional<WriteFault>& fault,
                   WriteStep& failedStep) {
    int error = 0;
    failedStep = WriteStep::CreateTemporary;
    if (failsHere(fault, WriteStep::CreateTemporary, error)) return error;
    // A name left there (by a crash, or planted in a folder of unknown origin
    // as a link to some other file) is removed, never written through.
    ::unlink(tmp.c_str());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    failedStep = WriteStep::Write;
    std::size_t done = 0;
    while (error == 0 && done < bytes.size()) {
        if (failsHere(fault, WriteStep::Write, error)) break;
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno != EINTR) error = errno;
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    if (error == 0) {
        failedStep = WriteStep::SyncFile;
        if (!failsHere(fault, WriteStep::SyncFile, error) && ::fsync(fd) != 0) error = errno;
    }
    // Some file systems report a failed write only when the file is closed.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) removeQuietly(tmp);
    return error;
}

int syncFolder(const fs::path& folder, const std::optional<WriteFault>& fault) {
    int error = 0;
    if (failsHere(fault, WriteStep::SyncFolder, error)) return error;
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // Folders that cannot be synced (some network and FUSE file systems) say EINVAL: nothing more to do there.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) error = errno;
    ::close(fd);
    return error;
}

int renameFile(const fs::path& from, const fs::path& to, const std::optional<WriteFault>& fault, WriteStep step) {
    int error = 0;
    if (failsHere(fault, step, error)) return error;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// A second name for the bytes of from, at to: a hard link where the file
// system has them, else a synced copy.
int keepCopy(const fs::path& from, const fs::path& to) {
    removeQuietly(to);
    if (::link(from.c_str(), to.c_str()) == 0) return 0;
    auto bytes = readWholeFile(from, UINT64_MAX);
    if (!bytes) return EIO;
    WriteStep ignored{};
    return writeTemporary(to, *bytes, std::nullopt, ignored);
}

Error replaceError(const fs::path& path, WriteStep step, int error) {
    const std::string name = path.filename().string();
    const char* what = step == WriteStep::CreateTemporary ? "Cannot create"
                       : step == WriteStep::Rename        ? "Cannot replace"
                                                          : "Cannot write";
    return Error{name, 0, {}, fmt::format("{} {}: {}", what, path.string(), std::strerror(error))};
}

Error folderSyncError(const fs::path& path, int error) {
    return Error{path.filename().string(), 0, std::string(kFolderSyncFailed),
                 fmt::format("{} was replaced, but its folder could not be synced: {}", path.string(),
                             std::strerror(error))};
}

}  // namespace

Status writeFileReplacing(const fs::path& path, std::span<const std::uint8_t> bytes,
                          const std::optional<WriteFault>& fault) {
    fs::path tmp = path;
    tmp += ".navelo-write";
    WriteStep step{};
    if (const int error = writeTemporary(tmp, bytes, fault, step)) return replaceError(path, step, error);
    if (const int error = renameFile(tmp, path, fault, WriteStep::Rename)) {
        removeQuietly(tmp);
        return replaceError(path, WriteStep::Rename, error);
    }
    if (const int error = syncFolder(path.parent_path(), fault)) {
        return folderSyncError(path, error);
    }
    return Done{};
}

Status writeFileReplacingWithBackup(const fs::path& path, const fs::path& backup, std::span<const std::uint8_t> bytes,
                                    const std::optional<WriteFault>& fault) {
    const std::string name = path.filename().string();
    fs::path tmp = path;
    tmp += ".navelo-write";
    fs::path staged = backup;
    staged += ".navelo-write";
    fs::path previousBackup = backup;
    previousBackup += ".navelo-old";
    auto backupError = [&](int error) {
        return Error{name, 0, "backup",
                     fmt::format("Cannot create {}: {}", backup.filename().string(), std::strerror(error))};
    };

    // 1. The new bytes, on disk before anything else changes.
    WriteStep step{};
    if (const int error = writeTemporary(tmp, bytes, fault, step)) return replaceError(path, step, error);

    // 2. The previous file under a second name, and the backup it replaces kept
    //    aside so that a later failure can put it back.
    std::error_code ec;
    const bool hadBackup = fs::exists(backup, ec);
    int error = 0;
    if (!failsHere(fault, WriteStep::KeepBackup, error)) {
        error = keepCopy(path, staged);
        if (error == 0 && hadBackup) error = keepCopy(backup, previousBackup);
    }
    if (error == 0) error = syncFolder(path.parent_path(), std::nullopt);
    if (error != 0) {
        removeQuietly(tmp);
        removeQuietly(staged);
        removeQuietly(previousBackup);
        return backupError(error);
    }

    // 3. The backup, then the new file.
    if ((error = renameFile(staged, backup, fault, WriteStep::RenameBackup)) != 0) {
        removeQuietly(tmp);
        removeQuietly(staged);
        removeQuietly(previousBackup);
        return backupError(error);
    }
    if ((error = renameFile(tmp, path, fault, WriteStep::Rename)) != 0) {
        // Undo the backup step: the old backup back in place, or none as before.
        if (hadBackup) {
            ::rename(previousBackup.c_str(), backup.c_str());
        } else {
            removeQuietly(backup);
        }
        removeQuietly(tmp);
        removeQuietly(previousBackup);
        return replaceError(path, WriteStep::Rename, error);
    }
    removeQuietly(previousBackup);
    removeQuietly(staged);  // left only when it already was the backup
    if ((error = syncFolder(path.parent_path(), fault)) != 0) {
        return folderSyncError(path, error);
    }
    return Done{};
}

bool isFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool isFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::vector<FolderEntry> listFiles(const fs::path& folder, const std::string& suffix) {
    std::vector<FolderEntry> out;
    std::error_code ec;
    const std::string want = lowered(suffix);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        if (!it->is_regular_file(sec)) continue;
        std::string name = it->path().filename().string();
        if (!want.empty()) {
            if (name.size() < want.size() || lowered(name.substr(name.size() - want.size())) != want) continue;
        }
        const auto size = it->file_size(sec);
        out.push_back({std::move(name), sec ? 0 : static_cast<std::uint64_t>(size)});
    }
    // The order a disc author sees in the original tool: by name, ignoring case.
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) keys.emplace_back(lowered(out[i].name), i);
    std::sort(keys.begin(), keys.end(), [&out](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : out[a.second].name < out[b.second].name;
    });
    std::vector<FolderEntry> sorted;
    sorted.reserve(out.size());
    for (const auto& k : keys) sorted.push_back(std::move(out[k.second]));
    out = std::move(sorted);
    return out;
}

}  // namespace navelo
