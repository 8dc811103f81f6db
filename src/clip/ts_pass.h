#pragma once
// One pass over a clip's stream file: every source packet is examined in
// place, the packets of the wanted PIDs are picked out and their PES packets
// reassembled, each PID for a consumer of its own. Extraction and the menu
// loader both run it.
//
// The file is read in blocks into one reused buffer, never taken whole into
// memory; the pointers a consumer receives stay valid until its flush().
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/error.h"

namespace navelo {

// How the count of PES bytes still expected behaves when a packet delivers
// more than it announced. Extraction keeps it as an unsigned 16-bit value
// (it wraps round); the menu loader as a signed 32-bit value (it goes
// negative, and packets are then dropped until the next PES start).
enum class PesCountMode : std::uint8_t { Unsigned16, Signed32 };

struct PesStart {
    std::uint8_t stream_id = 0;
    bool optionalHeader = false;  // false: the packet delivers no data
    bool hasPts = false;
    bool hasDts = false;
    std::uint32_t pts = 0;
    std::uint32_t dts = 0;
    // The first video PTS seen so far (0 before it), when the pass watches for it.
    std::uint32_t reference = 0;
    // Where the packet that opens it lies in the stream file.
    std::uint64_t filePosition = 0;
    // Signed 32-bit count only (the menu loader): PES data bytes lost since the
    // previous PES start, those its packet announced but never delivered and
    // those of packets whose PES start never came. A packet that starts a PES
    // packet (payload_unit_start_indicator) is taken as a start then even while
    // the previous one still owes bytes, so that reading re-aligns there.
    std::uint64_t lostBefore = 0;
};

// A run of bytes inside the block the pass is examining.
struct DataPiece {
    const std::uint8_t* data;
    std::size_t size;
};

class PesConsumer {
public:
    virtual ~PesConsumer() = default;
    // Raw mode: the payload of every packet of the PID, PES headers included.
    virtual bool payload(const std::uint8_t* data, std::size_t size) = 0;
    // The start of a PES packet and the data bytes it carries (possibly none).
    virtual bool pesStart(const PesStart& start, const std::uint8_t* data, std::size_t size) = 0;
    // Data bytes of the PES packet under way.
    virtual bool pesData(const std::uint8_t* data, std::size_t size) = 0;
    // The pass hands payloads and PES data over many pieces at a time, in
    // stream order, so that a packet costs a store rather than a call. By
    // default each piece goes to payload() or pesData() in turn.
    virtual bool payloads(const DataPiece* pieces, std::size_t count);
    virtual bool pesDataPieces(const DataPiece* pieces, std::size_t count);
    // The pointers handed over so far are about to become invalid.
    virtual bool flush() = 0;
    // Returning false from any call ends the pass: the consumer failed and says why itself.
};

struct TsPassSettings {
    std::uint16_t pid = 0;
    // Cancel is tested after every block of this many packets.
    std::uint32_t blockPackets = 341;
    // The progress call comes every this many packets; 0: once per block.
    std::uint32_t progressEvery = 32768;
    PesCountMode countMode = PesCountMode::Unsigned16;
    bool rawPayload = false;
    // Watch for the first video PES packet with a PTS (PIDs 0x1000..0x10FF).
    bool takeVideoReference = false;
};

// One wanted PID of a pass and where its packets go.
struct TsRoute {
    std::uint16_t pid = 0;
    bool rawPayload = false;
    PesConsumer* consumer = nullptr;
};

struct TsPassCallbacks {
    std::function<void(std::uint64_t done, std::uint64_t total)> progress;
    std::function<bool()> cancelRequested;
};

// What became of one route.
struct TsRouteResult {
    std::uint64_t packetsTaken = 0;
    // Its consumer failed: the route was dropped, the others went on.
    bool consumerFailed = false;
};

struct TsPassResult {
    std::uint64_t fileSize = 0;
    std::uint64_t packetsProcessed = 0;
    std::uint64_t packetsTaken = 0;      // packets of the wanted PIDs, all routes together
    std::uint64_t damagedPackets = 0;    // lost to wrong sync bytes
    std::uint64_t partialBytes = 0;      // a last packet cut short, left out
    bool cancelled = false;
    bool consumerFailed = false;  // any route's consumer
    std::optional<std::uint32_t> reference;  // the first video PTS, when asked for
    std::vector<TsRouteResult> routes;  // in the order of the routes given
};

// Runs the pass over the file; an Error when it cannot be opened or read,
// or when it becomes shorter while it is read (the Error's offset is the
// byte where reading stopped).
Expected<TsPassResult> runTsPass(const std::filesystem::path& file, const TsPassSettings& settings,
                                 PesConsumer& consumer, const TsPassCallbacks& callbacks);

// The same pass for several PIDs at once: every packet is read once and goes
// to the route of its PID. settings.pid and settings.rawPayload are not used;
// a PID given twice goes to its first route only. A consumer that fails ends
// its own route; the pass ends when no route is left.
Expected<TsPassResult> runTsPass(const std::filesystem::path& file, const TsPassSettings& settings,
                                 std::span<const TsRoute> routes, const TsPassCallbacks& callbacks);

}  // namespace navelo
