#include "core/file_io.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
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

// Writes every byte to fd, over short writes and interruptions; the errno of
// the failure (EIO for a write that takes nothing) or 0.
int writeAll(int fd, std::span<const std::uint8_t> bytes, const std::optional<WriteFault>& fault) {
    int error = 0;
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (failsHere(fault, WriteStep::Write, error)) return error;
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno != EINTR) return errno;
        } else if (n == 0) {
            return EIO;
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    return 0;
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
    error = writeAll(fd, bytes, fault);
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

// What a write finds at its target once links are followed.
enum class TargetKind { Missing, Regular, Folder, Fifo, Socket, Device };

struct Target {
    fs::path path;  // links followed: the name that is replaced or written
    TargetKind kind = TargetKind::Missing;
};

// Follows symbolic links to the name a write really lands on, so that a link
// is kept and its target replaced (a dangling link's target is created).
Expected<Target> resolveTarget(const fs::path& path) {
    constexpr int kMaxLinks = 40;  // as the kernel allows
    fs::path at = path;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0) {
            if (errno == ENOENT) return Target{at, TargetKind::Missing};
            return replaceError(path, WriteStep::CreateTemporary, errno);
        }
        if (!S_ISLNK(st.st_mode)) {
            const TargetKind kind = S_ISREG(st.st_mode)    ? TargetKind::Regular
                                    : S_ISDIR(st.st_mode)  ? TargetKind::Folder
                                    : S_ISFIFO(st.st_mode) ? TargetKind::Fifo
                                    : S_ISSOCK(st.st_mode) ? TargetKind::Socket
                                                           : TargetKind::Device;
            return Target{at, kind};
        }
        if (hops == kMaxLinks) return replaceError(path, WriteStep::CreateTemporary, ELOOP);
        std::error_code ec;
        const fs::path to = fs::read_symlink(at, ec);
        if (ec) return replaceError(path, WriteStep::CreateTemporary, ec.value());
        at = to.is_absolute() ? to : at.parent_path() / to;
    }
}

// While it lives, a write to a pipe whose reader has gone fails with EPIPE
// instead of ending the program by SIGPIPE (only this thread's signal is held).
class SigpipeHeld {
public:
    SigpipeHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;
    ~SigpipeHeld() {
        if (!wasPending_) {
            // Take back the signal our own failed write raised, so that it is not delivered later.
            const timespec none{0, 0};
            while (sigtimedwait(&pipe_, nullptr, &none) > 0) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }

private:
    sigset_t pipe_{};
    sigset_t previous_{};
    bool wasPending_ = false;
};

// A device, FIFO or the like is written where it is: it cannot be replaced,
// created or truncated, and has no previous version to keep.
Status writeInPlace(const Target& target, const fs::path& named, std::span<const std::uint8_t> bytes,
                    const std::optional<WriteFault>& fault) {
    const std::string name = named.filename().string();
    if (target.kind == TargetKind::Folder) {
        return Error{name, 0, {}, fmt::format("Cannot write {}: it is a folder", named.string())};
    }
    if (target.kind == TargetKind::Socket) {
        return Error{name, 0, {}, fmt::format("Cannot write {}: it is a socket", named.string())};
    }
    int error = 0;
    if (failsHere(fault, WriteStep::CreateTemporary, error)) return replaceError(named, WriteStep::Write, error);
    // Not blocking at the open: a FIFO that nobody reads is an error, never a hang.
    const int fd = ::open(target.path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENXIO && target.kind == TargetKind::Fifo) {
            return Error{name, 0, {}, fmt::format("Cannot write {}: no process is reading from it", named.string())};
        }
        return replaceError(named, WriteStep::Write, errno);
    }
    // From here a slow reader is waited for.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    SigpipeHeld held;
    error = writeAll(fd, bytes, fault);
    if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    if (error != 0) return replaceError(named, WriteStep::Write, error);
    return Done{};
}

}  // namespace

Status writeFileReplacing(const fs::path& named, std::span<const std::uint8_t> bytes,
                          const std::optional<WriteFault>& fault) {
    auto target = resolveTarget(named);
    if (!target) return target.error();
    if (target->kind != TargetKind::Missing && target->kind != TargetKind::Regular) {
        return writeInPlace(*target, named, bytes, fault);
    }
    const fs::path& path = target->path;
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

Status writeFileReplacingWithBackup(const fs::path& named, const fs::path& backup, std::span<const std::uint8_t> bytes,
                                    const std::optional<WriteFault>& fault) {
    auto target = resolveTarget(named);
    if (!target) return target.error();
    if (target->kind != TargetKind::Missing && target->kind != TargetKind::Regular) {
        return writeInPlace(*target, named, bytes, fault);
    }
    // The backup keeps the name it was given (beside a link, when the target is one).
    const fs::path& path = target->path;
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
    if (error == 0 && backup.parent_path() != path.parent_path()) error = syncFolder(backup.parent_path(), std::nullopt);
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

Status createOutputFolder(const fs::path& given) {
    // "out/" names the folder out.
    const fs::path folder = !given.empty() && given.filename().empty() ? given.parent_path() : given;
    const std::string name = folder.filename().string();
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return Done{};
    const fs::path parent = folder.parent_path();
    if (!parent.empty() && !fs::is_directory(parent, ec)) {
        const bool there = fs::exists(parent, ec);
        return Error{name, 0, {}, fmt::format("Cannot create the output folder {}: {} {}", folder.string(), parent.string(),
                                             there ? "is not a folder" : "does not exist")};
    }
    if (!fs::create_directory(folder, ec) && !fs::is_directory(folder)) {
        return Error{name, 0, {}, fmt::format("Cannot create the output folder {}: {}", folder.string(),
                                             ec ? ec.message() : std::string("a file of that name is in the way"))};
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
