/*
 * Closes the stream file's descriptor when its owner is destroyed, and reads a byte range at an
 * exact offset with pread, turning a failed or short read into an Error at the byte where reading
 * stopped.
 */
#include "clip/stream_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace navelo {

StreamFile::~StreamFile() {
    if (fd_ >= 0) ::close(fd_);
}

Status readFully(int fd, std::uint8_t* into, std::size_t length, std::uint64_t offset,
                 const std::filesystem::path& file, std::uint64_t expectedSize) {
    std::size_t got = 0;
    while (got < length) {
        const ssize_t n = ::pread(fd, into + got, length - got, static_cast<off_t>(offset + got));
        if (n < 0) {
            // A read interrupted by a signal read nothing, so it is retried at the same offset.
            if (errno == EINTR) continue;
            // errno is saved first, since building the message string may overwrite it.
            const int error = errno;
            return Error{file.filename().string(), offset + got, "",
                         "Cannot read " + file.string() + " at byte " + std::to_string(offset + got) + ": " +
                             std::strerror(error)};
        }
        // Zero bytes before length is an end of file: the file is now shorter than the
        // expectedSize the caller measured.
        if (n == 0) {
            return Error{file.filename().string(), offset + got, "",
                         "Cannot read " + file.string() + " at byte " + std::to_string(offset + got) +
                             ": the file became shorter while it was read (it had " + std::to_string(expectedSize) +
                             " bytes)"};
        }
        got += static_cast<std::size_t>(n);
    }
    return Done{};
}

}  // namespace navelo
