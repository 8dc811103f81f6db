// The transport-stream pass over a memory file: the first bytes choose the
// PID, the PES count mode and the pass options, the rest is the stream.
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "clip/ts_pass.h"
#include "fuzz_check.h"

using namespace navelo;

namespace {

// Copies everything it is handed, so a wrong pointer or size is a read the
// sanitizer sees; each delivery lies inside one 192-byte packet (an
// adaptation field length of 248..255 leaves up to 191 payload bytes).
class Collect : public PesConsumer {
public:
    bool payload(const std::uint8_t* data, std::size_t size) override { return take(data, size); }
    bool pesStart(const PesStart&, const std::uint8_t* data, std::size_t size) override { return take(data, size); }
    bool pesData(const std::uint8_t* data, std::size_t size) override { return take(data, size); }
    bool flush() override {
        bytes_.clear();
        return true;
    }

private:
    bool take(const std::uint8_t* data, std::size_t size) {
        fuzz::require(size < 192, "a delivery larger than a packet");
        bytes_.insert(bytes_.end(), data, data + size);
        return true;
    }
    std::vector<std::uint8_t> bytes_;
};

int memoryFile() {
    static const int fd = ::memfd_create("stream", MFD_CLOEXEC);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    TsPassSettings settings;
    settings.pid = static_cast<std::uint16_t>(((data[0] & 0x1F) << 8) | data[1]);
    settings.countMode = (data[2] & 1) ? PesCountMode::Signed32 : PesCountMode::Unsigned16;
    settings.rawPayload = (data[2] & 2) != 0;
    settings.takeVideoReference = (data[2] & 4) != 0;
    settings.blockPackets = 1 + (data[2] >> 4);
    settings.progressEvery = (data[2] & 8) ? 3 : 0;
    const int fd = memoryFile();
    if (fd < 0) return 0;
    if (::ftruncate(fd, 0) != 0) return 0;
    const std::uint8_t* stream = data + 3;
    std::size_t left = size - 3;
    while (left > 0) {
        const ssize_t n = ::pwrite(fd, stream, left, static_cast<off_t>(stream - (data + 3)));
        if (n <= 0) return 0;
        stream += n;
        left -= static_cast<std::size_t>(n);
    }
    Collect consumer;
    std::uint64_t lastDone = 0;
    TsPassCallbacks callbacks;
    callbacks.progress = [&](std::uint64_t done, std::uint64_t total) {
        fuzz::require(done >= lastDone, "progress went backwards");
        fuzz::require(total == (size - 3) / 192, "progress total is not the packet count");
        lastDone = done;
    };
    auto result = runTsPass("/proc/self/fd/" + std::to_string(fd), settings, consumer, callbacks);
    fuzz::require(result.ok(), "the pass failed on a readable file");
    fuzz::require(result->packetsTaken <= result->packetsProcessed, "more packets taken than processed");
    fuzz::require(result->partialBytes < 192, "a whole packet left unread");
    return 0;
}
