/*
 * Hands out the data part of an in-memory WAV image, trimmed to whole frames, through repeated
 * read calls. start sets the number of passes, and read wraps to the first data byte at each end
 * while looping or repeats remain.
 */
#include "sound/pcm_feed.h"

#include <algorithm>
#include <cstring>

namespace navelo {

PcmFeed::PcmFeed(std::vector<std::uint8_t> image, const WavLayout& layout) : image_(std::move(image)) {
    // A blockAlign of 0 counts as one byte per frame.
    const std::uint64_t frame = std::max<std::uint64_t>(layout.blockAlign, 1);
    dataStart_ = std::min<std::uint64_t>(layout.dataStart, image_.size());
    const std::uint64_t end = std::clamp<std::uint64_t>(layout.dataEnd, dataStart_, image_.size());
    // Start 44, end 1047, blockAlign 4: 1003 bytes hold 250 frames, so dataEnd is 1044.
    dataEnd_ = dataStart_ + (end - dataStart_) / frame * frame;
    position_ = dataStart_;
}

void PcmFeed::start(unsigned repeatCount) {
    // Three passes leave two repeats.
    repeatsLeft_ = repeatCount > 1 ? repeatCount - 1 : 0;
    position_ = dataStart_;
}

bool PcmFeed::finished() const {
    // Empty data is finished even while looping, which keeps read from spinning.
    return dataEnd_ == dataStart_ || (position_ >= dataEnd_ && !looping_ && repeatsLeft_ == 0);
}

std::size_t PcmFeed::read(std::uint8_t* out, std::size_t max) {
    std::size_t done = 0;
    while (done < max && !finished()) {
        if (position_ >= dataEnd_) {
            // The end of a pass: the next one starts over, as long as looping or repeats ask for it.
            position_ = dataStart_;
            if (!looping_ && repeatsLeft_ > 0) --repeatsLeft_;
        }
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(max - done, dataEnd_ - position_));
        std::memcpy(out + done, image_.data() + position_, n);
        position_ += n;
        done += n;
    }
    return done;
}

}  // namespace navelo
