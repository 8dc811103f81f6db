/*
 * Writes a file through a POSIX descriptor by collecting pieces as iovecs and sending them with
 * writev in batches. add() records a pointer and a length without copying. When kMaxPieces pieces
 * are queued it flushes at once, so the caller's bytes must outlive only that batch. The first
 * failure is kept in error_, after which every add, addCopy and flush returns false. close()
 * flushes before closing the descriptor.
 */
#include "clip/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace navelo {

Expected<OutputFile> OutputFile::create(const std::filesystem::path& path) {
    // O_TRUNC empties an existing file, and the 0644 mode applies only when the file is created,
    // reduced by the process umask.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Error{path.filename().string(), 0, "", "Cannot create " + path.string() + ": " + std::strerror(errno)};
    return OutputFile(fd, path);
}

OutputFile::OutputFile(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {
    // add() flushes as soon as kMaxPieces pieces are queued, so this capacity is never exceeded.
    pieces_.reserve(kMaxPieces);
    copies_.reserve(kMaxPieces);  // never reallocated, so the pieces may point into it
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), pieces_(std::move(other.pieces_)),
      copies_(std::move(other.copies_)), written_(other.written_), error_(std::move(other.error_)) {
    // The moved-from object gets -1 so that its destructor does not close the descriptor.
    other.fd_ = -1;
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool OutputFile::fail(int error) {
    // Only the first error message is kept, and the queued pieces are dropped without being
    // written.
    if (error_.empty()) error_ = "Cannot write " + path_.string() + ": " + std::strerror(error);
    pieces_.clear();
    copies_.clear();
    return false;
}

bool OutputFile::addCopy(const std::array<std::uint8_t, 10>& bytes) {
    if (!error_.empty()) return false;
    copies_.push_back(bytes);
    return add(copies_.back().data(), bytes.size());
}

bool OutputFile::flush() {
    if (!error_.empty()) return false;
    std::size_t first = 0;
    while (first < pieces_.size()) {
        // writev accepts at most IOV_MAX entries per call, so longer queues go out in several
        // calls.
        const int count = static_cast<int>(std::min<std::size_t>(pieces_.size() - first, IOV_MAX));
        const ssize_t n = ::writev(fd_, pieces_.data() + first, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        // A write of zero bytes is reported as out of space instead of being retried forever.
        if (n == 0) return fail(ENOSPC);
        written_ += static_cast<std::uint64_t>(n);
        // Skip what went out; a piece written in part is resumed where it stopped.
        std::size_t done = static_cast<std::size_t>(n);
        while (first < pieces_.size() && done >= pieces_[first].iov_len) done -= pieces_[first++].iov_len;
        if (done > 0) {
            pieces_[first].iov_base = static_cast<std::uint8_t*>(pieces_[first].iov_base) + done;
            pieces_[first].iov_len -= done;
        }
    }
    pieces_.clear();
    copies_.clear();
    return true;
}

bool OutputFile::close() {
    const bool flushed = flush();
    // Closing twice returns only the result of the flush.
    if (fd_ < 0) return flushed;
    const int rc = ::close(fd_);
    fd_ = -1;
    // A close error is reported only when the flush succeeded, so a flush error stays the message
    // in error().
    if (rc != 0 && flushed) return fail(errno);
    return flushed;
}

}  // namespace navelo
