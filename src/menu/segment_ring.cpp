/*
 * Moves bytes in and out of the ring. push copies into the free space at the write position, take
 * appends bytes from the read position to a vector, and drop only advances the read position. Each
 * wraps its index modulo the capacity and adds to written_ or consumed_, whose difference is the
 * fill level.
 */
#include "menu/segment_ring.h"

#include <algorithm>
#include <cstring>

namespace navelo {

std::size_t SegmentRing::push(const std::uint8_t* data, std::size_t size) {
    const std::size_t n = std::min(size, space());
    std::size_t done = 0;
    while (done < n) {
        // A copy stops at the end of the storage and continues from index 0. Example: capacity 10,
        // write_ 8, five bytes go in chunks of 2 and 3, and write_ ends at 3.
        const std::size_t chunk = std::min(n - done, bytes_.size() - write_);
        std::memcpy(bytes_.data() + write_, data + done, chunk);
        write_ = (write_ + chunk) % bytes_.size();
        done += chunk;
    }
    written_ += n;
    return n;
}

void SegmentRing::take(std::size_t size, std::vector<std::uint8_t>& to) {
    size = std::min(size, buffered());
    std::size_t done = 0;
    while (done < size) {
        const std::size_t chunk = std::min(size - done, bytes_.size() - read_);
        to.insert(to.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(read_),
                  bytes_.begin() + static_cast<std::ptrdiff_t>(read_ + chunk));
        read_ = (read_ + chunk) % bytes_.size();
        done += chunk;
    }
    consumed_ += size;
}

void SegmentRing::drop(std::size_t size) {
    size = std::min(size, buffered());
    read_ = (read_ + size) % bytes_.size();
    consumed_ += size;
}

}  // namespace navelo
