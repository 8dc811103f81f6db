#include "menu/ig_loader.h"

#include <algorithm>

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
    bool pesStart(const PesStart&, const std::uint8_t* data, std::size_t size) override { return parser_.feed(data, size); }
    bool pesData(const std::uint8_t* data, std::size_t size) override { return parser_.feed(data, size); }
    bool flush() override { return true; }
    bool cancelled() const { return cancelled_; }

private:
    IgSegmentParser& parser_;
    const TsPassCallbacks& callbacks_;
    bool cancelled_ = false;
};

}  // namespace

Expected<IgLoadResult> loadIgStream(const std::filesystem::path& file, std::uint16_t pid, const TsPassCallbacks& callbacks) {
    IgLoadResult result;
    // The payloads kept can never exceed the file: one allocation holds them all.
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec) result.menu.resource.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size, std::uintmax_t{1} << 30)));
    IgSegmentParser parser(result.menu);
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
    buildPages(result.menu);
    return result;
}

}  // namespace navelo
