#pragma once
// A pipe placed where a program will write its output file: the writer can
// get no further than the test lets it, so a test can act (cut the input,
// press Cancel) while a pass is surely still running.
#include <cstddef>
#include <filesystem>

namespace navelo::test {

class OutputPipe {
public:
    // Makes the pipe at path (its folder is made when missing) and opens its
    // reading end without blocking, so that the writer's open succeeds.
    explicit OutputPipe(std::filesystem::path path);
    ~OutputPipe();
    OutputPipe(const OutputPipe&) = delete;
    OutputPipe& operator=(const OutputPipe&) = delete;

    bool ok() const { return fd_ >= 0; }
    // Takes at most `most` bytes of what is waiting (never blocks); returns how many.
    std::size_t drain(std::size_t most = 65536);
    // Closes the reading end: a writer still waiting fails.
    void close();
    // Everything taken so far.
    std::size_t taken() const { return taken_; }

private:
    std::filesystem::path path_;
    int fd_ = -1;
    std::size_t taken_ = 0;
};

}  // namespace navelo::test
