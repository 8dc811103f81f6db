#pragma once
// An output file written in large gathered writes: pieces of data are
// collected as references (no copy) and handed to the system many at a time.
// The referenced bytes must stay valid until the next flush().
#include <sys/uio.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/error.h"

namespace navelo {

class OutputFile {
public:
    // Creates the file (an existing one is emptied); the folder must exist.
    static Expected<OutputFile> create(const std::filesystem::path& path);

    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&&) = delete;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // False once writing has failed; error() then says why.
    bool add(const std::uint8_t* data, std::size_t size) {
        if (!error_.empty()) return false;
        if (size == 0) return true;
        pieces_.push_back({const_cast<std::uint8_t*>(data), size});
        return pieces_.size() < kMaxPieces || flush();
    }
    // A small piece that is copied (the SUP headers).
    bool addCopy(const std::array<std::uint8_t, 10>& bytes);
    bool flush();
    // Flushes and closes; false when anything failed.
    bool close();
    const std::string& error() const { return error_; }
    std::uint64_t written() const { return written_; }

private:
    OutputFile(int fd, std::filesystem::path path);
    bool fail(int error);

    static constexpr std::size_t kMaxPieces = 1024;
    int fd_;
    std::filesystem::path path_;
    std::vector<iovec> pieces_;
    std::vector<std::array<std::uint8_t, 10>> copies_;
    std::uint64_t written_ = 0;
    std::string error_;
};

}  // namespace navelo
