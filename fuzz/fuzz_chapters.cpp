// Chapter files in all three formats, parsed and placed on a small PlayList
// whose PlayItem times come from the input too.
#include <array>

#include "core/log.h"
#include "fuzz_check.h"
#include "playlist/chapter_files.h"
#include "playlist/playlist_model.h"

using namespace navelo;

namespace {

constexpr std::array<FrameRateTiming, 6> kRates = {{{0, 0}, {24000, 1001}, {24, 1}, {25, 1}, {30000, 1001}, {60000, 1001}}};

std::uint32_t word(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte picks the rate and the PlayItem count, then 8 bytes per PlayItem.
    if (size < 1) return 0;
    const FrameRateTiming rate = kRates[data[0] % kRates.size()];
    const std::size_t items = (data[0] >> 4) % 4;
    std::size_t at = 1;
    TMPLS model;
    for (std::size_t i = 0; i < items && size - at >= 8; ++i, at += 8) {
        TPlayItem item;
        item.IN_time = word(data + at);
        item.OUT_time = word(data + at + 4);
        model.PlayList.PlayItems.push_back(item);
    }
    model.PlayList.number_of_PlayItems = static_cast<std::uint16_t>(model.PlayList.PlayItems.size());
    const std::span<const std::uint8_t> text(data + at, size - at);
    NullLogSink sink;
    Log log(sink);
    for (auto format : {ChapterFormat::PTS, ChapterFormat::Frame, ChapterFormat::Time}) {
        auto positions = parseChapterFile(text, format, rate, "chapters.txt");
        if (!positions) continue;
        if (format == ChapterFormat::PTS) {
            // A PTS line is exact: writing a position and reading it back gives it again.
            for (std::uint32_t p : *positions) {
                const std::string line = chapterLine(p, format, rate);
                auto back = parseChapterFile(std::span<const std::uint8_t>(
                                                 reinterpret_cast<const std::uint8_t*>(line.data()), line.size()),
                                             format, rate, "line.txt");
                fuzz::require(back.ok() && back->size() == 1 && back->front() == p, "PTS chapter line changed");
            }
        }
        TMPLS copy = model;
        (void)importChapters(copy, text, format, "chapters.txt", log);
    }
    return 0;
}
