#pragma once
// The sample source of the wave player: the data of a WAV image handed out in
// pieces as the audio device asks for them, again from the start for each
// repeat or without end while looping. Independent of any audio interface.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/wav_file.h"

namespace navelo {

class PcmFeed {
public:
    PcmFeed() = default;
    // Takes the image and the layout findWavData gave for it; the data is cut to whole frames.
    PcmFeed(std::vector<std::uint8_t> image, const WavLayout& layout);

    // Back to the first data byte with `repeatCount` passes to play (0 and 1 both mean one).
    void start(unsigned repeatCount);
    // Back to the first data byte; the passes left stay.
    void rewind() { position_ = dataStart_; }
    void setLooping(bool looping) { looping_ = looping; }
    bool looping() const { return looping_; }

    // Copies up to `max` bytes; 0 only when the last pass has been handed out.
    std::size_t read(std::uint8_t* out, std::size_t max);
    bool finished() const;
    unsigned repeatsLeft() const { return repeatsLeft_; }
    std::uint64_t dataBytes() const { return dataEnd_ - dataStart_; }

private:
    std::vector<std::uint8_t> image_;
    std::uint64_t dataStart_ = 0;
    std::uint64_t dataEnd_ = 0;
    std::uint64_t position_ = 0;
    unsigned repeatsLeft_ = 0;
    bool looping_ = false;
};

}  // namespace navelo
