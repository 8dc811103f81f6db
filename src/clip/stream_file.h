#pragma once
// The stream file as the passes over it read it: a descriptor closed on
// every path, and reads that turn a short or failed read into an Error at
// the byte where reading stopped.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "core/error.h"

namespace navelo {

class StreamFile {
public:
    explicit StreamFile(int fd) : fd_(fd) {}
    StreamFile(const StreamFile&) = delete;
    StreamFile& operator=(const StreamFile&) = delete;
    ~StreamFile();
    int fd() const { return fd_; }

private:
    int fd_;
};

// Reads length bytes at offset, looping over short reads. A read error or an
// end of file before length bytes (the file shrank) is an Error at the byte
// where reading stopped.
Status readFully(int fd, std::uint8_t* into, std::size_t length, std::uint64_t offset,
                 const std::filesystem::path& file, std::uint64_t expectedSize);

}  // namespace navelo
