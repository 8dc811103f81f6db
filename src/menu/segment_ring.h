#pragma once
// The circular buffer that IG payload bytes pass through on their way from
// the PES packets to the segment parser: segments span packet boundaries, so
// they are cut out of this continuous byte stream.
#include <cstdint>
#include <vector>

namespace navelo {

class SegmentRing {
public:
    // 140001 bytes: two maximal segments (3 + 65535 + 3 bytes) and a packet's worth besides.
    static constexpr std::size_t kDefaultCapacity = 140001;

    explicit SegmentRing(std::size_t capacity = kDefaultCapacity) : bytes_(capacity) {}

    std::size_t capacity() const { return bytes_.size(); }
    std::size_t buffered() const { return static_cast<std::size_t>(written_ - consumed_); }
    std::size_t space() const { return capacity() - buffered(); }
    std::uint64_t written() const { return written_; }
    std::uint64_t consumed() const { return consumed_; }

    // Appends up to `space()` bytes; returns how many were taken.
    std::size_t push(const std::uint8_t* data, std::size_t size);
    // The byte `offset` places after the read position (offset < buffered()).
    std::uint8_t peek(std::size_t offset) const { return bytes_[(read_ + offset) % bytes_.size()]; }
    // Copies `size` bytes from the read position (size <= buffered()) and consumes them.
    void take(std::size_t size, std::vector<std::uint8_t>& to);
    void drop(std::size_t size);

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t read_ = 0;
    std::size_t write_ = 0;
    std::uint64_t written_ = 0;
    std::uint64_t consumed_ = 0;
};

}  // namespace navelo
