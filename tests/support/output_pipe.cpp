/*
 * Makes a named pipe at the output path and holds its reading end open without blocking. The
 * program writing there proceeds only as fast as drain takes bytes, and close cuts it off.
 */
#include "support/output_pipe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace navelo::test {

OutputPipe::OutputPipe(std::filesystem::path path) : path_(std::move(path)) {
    std::error_code ec;
    std::filesystem::create_directories(path_.parent_path(), ec);
    // If mkfifo fails, for instance because the path already exists, fd_ stays -1 and ok() reports
    // false.
    if (::mkfifo(path_.c_str(), 0644) != 0) return;
    fd_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

OutputPipe::~OutputPipe() { close(); }

void OutputPipe::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::size_t OutputPipe::drain(std::size_t most) {
    if (fd_ < 0) return 0;
    std::vector<char> buffer(most);
    const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
    if (n <= 0) return 0;
    taken_ += static_cast<std::size_t>(n);
    return static_cast<std::size_t>(n);
}

}  // namespace navelo::test
