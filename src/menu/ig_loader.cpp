#include "menu/ig_loader.h"

#include <algorithm>
#include <new>

#include "menu/composition_parser.h"
#include "menu/segment_parser.h"

namespace navelo {
namespace {

// Hands the PES data of the pass to the segment parser.
class IgConsumer : public PesConsumer {
public:
    IgConsumer(IgSegmentParser& parser, const TsPassCallbacks& callbacks) : parser_(parser), callbacks_(callbacks) {
        parser_.onEndOfDisplaySet([this] {
            if (callbacks_.cancelRequested && callbacks_.cancelRequested()) {
                cancelled_ = true;
                return false;
            }
            return true;
        });
    }
    bool payload(const std::uint8_t*, std::size_t) override { return true; }
    bool pesStart(const PesStart& start, const std::uint8_t* data, std::size_t size) override {
        // Segments begin with PES packets: after a loss, parsing re-aligns here.
        if (start.lostBefore > 0) parser_.dataLost(start.lostBefore, previousStart_, start.filePosition);
        previousStart_ = start.filePosition;
        parser_.pesStarted(start.hasPts, start.pts);
        return parser_.feed(data, size);
    }
    bool pesData(const std::uint8_t* data, std::size_t size) override { return parser_.feed(data, size); }
    bool flush() override { return true; }
    bool cancelled() const { return cancelled_; }

private:
    IgSegmentParser& parser_;
    const TsPassCallbacks& callbacks_;
    bool cancelled_ = false;
    std::uint64_t previousStart_ = 0;
};

Expected<IgLoadResult> load(const std::filesystem::path& file, std::uint16_t pid, const TsPassCallbacks& callbacks,
                            std::uint64_t heldLimit) {
    IgLoadResult result;
    IgSegmentParser parser(result.menu, heldLimit);
    IgConsumer consumer(parser, callbacks);
    TsPassSettings settings;
    settings.pid = pid;
    settings.blockPackets = kMenuBlockPackets;
    settings.progressEvery = 0;
    settings.countMode = PesCountMode::Signed32;
    settings.rawPayload = false;
    auto pass = runTsPass(file, settings, consumer, callbacks);
    if (!pass) return pass.error();
    result.pass = *pass;
    result.cancelled = pass->cancelled || consumer.cancelled();
    if (result.cancelled) return result;
    parser.finish();
    chooseComposition(result.menu, 0);
    return result;
}

}  // namespace

Expected<IgLoadResult> loadIgStream(const std::filesystem::path& file, std::uint16_t pid, const TsPassCallbacks& callbacks,
                                    std::uint64_t heldLimit) {
    // What is kept is bounded by one display set and the held limit, but a damaged or hostile
    // stream can still ask for more than there is: that is an error, not an end.
    try {
        return load(file, pid, callbacks, heldLimit);
    } catch (const std::bad_alloc&) {
        return Error{file.filename().string(), 0, "",
                     "Not enough memory to load the IG stream of " + file.string()};
    }
}

}  // namespace navelo
