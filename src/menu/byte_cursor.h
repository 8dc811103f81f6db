/*
 * Reads big-endian unsigned integers of one to five bytes from a span it does not own, and skips
 * bytes, never moving past the span's end. Missing bytes read as zero and set an overrun flag that
 * stays set, so callers can check it once after a batch of reads.
 */
#pragma once
// Big-endian reads over a span that never leave it: a read past the end
// yields zeros and marks the cursor as overrun.
#include <cstdint>
#include <span>

namespace navelo {

class ByteCursor {
public:
    explicit ByteCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return pos_ < bytes_.size() ? bytes_.size() - pos_ : 0; }
    bool overrun() const { return overrun_; }

    std::uint8_t u8() { return static_cast<std::uint8_t>(be(1)); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(be(2)); }
    std::uint32_t u24() { return static_cast<std::uint32_t>(be(3)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(be(4)); }
    std::uint64_t u40() { return be(5); }
    // An oversized skip moves to the end and marks overrun, leaving remaining() at zero.
    void skip(std::size_t count) {
        if (count > remaining()) {
            overrun_ = true;
            pos_ = bytes_.size();
        } else {
            pos_ += count;
        }
    }

private:
    // A read short of data still shifts once per byte, so the bytes that exist land high: a single
    // 0x12 left gives u16() 0x1200.
    std::uint64_t be(int count) {
        std::uint64_t v = 0;
        for (int i = 0; i < count; ++i) {
            v <<= 8;
            if (pos_ < bytes_.size()) {
                v |= bytes_[pos_++];
            } else {
                overrun_ = true;
            }
        }
        return v;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool overrun_ = false;
};

}  // namespace navelo
