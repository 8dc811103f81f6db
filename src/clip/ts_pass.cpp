#include "clip/ts_pass.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "clip/stream_file.h"
#include "clip/ts_packets.h"

namespace navelo {
namespace {

using ts::kSourcePacketSize;

// The stream is read with pread() into one reused buffer, never mapped: a
// mapped file that shrinks under the pass (a copy still being written, a
// drive pulled out) would kill the process with SIGBUS. About 1 MiB, so that
// the block just copied by the kernel is still in cache while it is scanned.
constexpr std::size_t kReadPackets = 5461;
constexpr std::size_t kReadBytes = kReadPackets * kSourcePacketSize;

struct FreeBuffer {
    void operator()(std::uint8_t* p) const { std::free(p); }
};
using ReadBuffer = std::unique_ptr<std::uint8_t[], FreeBuffer>;

std::string systemMessage(int error) { return std::strerror(error); }

// What the walk does with a packet of a PID, looked up per packet: the low
// bits name its route (0: none), the top bit asks for the video reference.
using Action = std::uint16_t;
constexpr Action kRouteBits = 0x7FFF;
constexpr Action kVideoReference = 0x8000;

// The state of one wanted PID: its PES count and the pieces not yet handed over.
struct RouteState {
    PesConsumer* consumer = nullptr;
    std::uint16_t pid = 0;
    bool raw = false;
    bool active = false;  // its PID is routed to it
    bool dead = false;    // its consumer failed
    std::uint16_t count16 = 0;
    std::int32_t count32 = 0;
    std::uint64_t taken = 0;
    // Loss accounting of the signed count: the data bytes the PES packet under
    // way still owes (only while its length is known), and the bytes known lost
    // since the last PES start.
    std::int64_t owed = 0;
    bool bounded = false;
    std::uint64_t lost = 0;
    std::size_t pendingCount = 0;
    std::array<DataPiece, 256> pending{};
};

class PassRun {
public:
    PassRun(const TsPassSettings& settings, std::span<const TsRoute> routes, const TsPassCallbacks& callbacks,
            TsPassResult& result)
        : s_(settings), cb_(callbacks), r_(result),
          blockPackets_(std::max<std::uint32_t>(1, settings.blockPackets)), untilBlock_(blockPackets_) {
        total_ = r_.fileSize / kSourcePacketSize;
        actions_.fill(0);
        if (s_.takeVideoReference) {
            for (std::uint16_t pid = 0x1000; pid <= 0x10FF; ++pid) actions_[pid] |= kVideoReference;
        }
        routes_.resize(routes.size());
        r_.routes.assign(routes.size(), {});
        for (std::size_t i = 0; i < routes.size(); ++i) {
            RouteState& route = routes_[i];
            route.consumer = routes[i].consumer;
            route.pid = routes[i].pid;
            route.raw = routes[i].rawPayload;
            // PIDs have 13 bits; a PID given twice keeps its first route.
            const bool usable = route.consumer && route.pid < actions_.size() && route.pid != ts::kNullPid &&
                                i < kRouteBits && (actions_[route.pid] & kRouteBits) == 0;
            if (!usable) continue;
            actions_[route.pid] |= static_cast<Action>(i + 1);
            route.active = true;
            ++live_;
        }
        actions_[ts::kNullPid] = 0;  // null packets are never delivered
    }

    bool stopped() const { return stop_; }

    // Examines the whole packets from p on, p being at byte fileOffset of the
    // stream file; returns how far it got.
    const std::uint8_t* scan(const std::uint8_t* p, const std::uint8_t* end, std::uint64_t fileOffset) {
        base_ = p;
        baseOffset_ = fileOffset;
        while (!stop_ && end - p >= static_cast<std::ptrdiff_t>(kSourcePacketSize)) {
            const std::uint64_t steps = std::min<std::uint64_t>(untilBlock_, untilProgress_);
            std::uint64_t done = 0;
            // The pass's count mode is fixed: the walk is chosen once, not tested per packet.
            if (s_.countMode == PesCountMode::Unsigned16) p = walk<true>(p, end, steps, done);
            else p = walk<false>(p, end, steps, done);
            r_.packetsProcessed += done;
            untilBlock_ -= done;
            untilProgress_ -= done;
            cadence();
        }
        // The pieces point into the block, valid only until it is read over.
        for (auto& route : routes_) deliver(route);
        return p;
    }

    // The block is about to be read over: every consumer lets go of it.
    void flushAll() {
        for (auto& route : routes_) {
            if (route.active && !route.dead && !route.consumer->flush()) fail(route);
        }
    }

    void finish() {
        for (std::size_t i = 0; i < routes_.size(); ++i) {
            r_.routes[i].packetsTaken = routes_[i].taken;
            r_.routes[i].consumerFailed = routes_[i].dead;
            r_.packetsTaken += routes_[i].taken;
        }
    }

private:
    // The hot loop: up to `steps` packets (or resynchronising steps) with no
    // callback in between; most packets cost a sync test, one table look-up
    // and, when taken, a few tests and a store.
    template <bool Count16>
    const std::uint8_t* walk(const std::uint8_t* p, const std::uint8_t* end, std::uint64_t steps,
                             std::uint64_t& done) {
        const std::uint8_t* const last = end - kSourcePacketSize;  // the last offset with a whole packet
        std::uint64_t n = 0;
        while (n < steps && p <= last) {
            ++n;
            if (p[4] != ts::kSyncByte) [[unlikely]] {
                p = resync(p, end);
                continue;
            }
            const Action action = actions_[ts::pid(p)];
            if (action != 0) {
                if (action & kVideoReference) [[unlikely]] takeReference(p);
                if (const Action index = action & kRouteBits) {
                    RouteState& route = routes_[index - 1];
                    ++route.taken;
                    if (!take<Count16>(route, p) && stop_) {
                        p += kSourcePacketSize;
                        break;
                    }
                }
            }
            p += kSourcePacketSize;
        }
        done = n;
        return p;
    }

    // A packet of a wanted PID; false when its route or the pass must stop.
    template <bool Count16>
    bool take(RouteState& route, const std::uint8_t* p) {
        const unsigned size = ts::payloadSize(p);
        if (size >= ts::kNoPayload) return true;  // damaged adaptation field
        const std::uint8_t* payload = p + kSourcePacketSize - size;
        if (route.raw) return queue(route, payload, size);
        if (!ts::payloadPresent(p)) return true;
        if constexpr (Count16) {
            if (route.count16 < 184 && ts::opensPes(payload, size)) return startPes(route, p, payload, size);
        } else {
            // The signed count (the menu loader) also takes a packet that says it
            // starts a PES packet while the previous one still owes data: segments
            // begin there, so reading re-aligns after a lost packet.
            const bool unitStart = (p[5] & 0x40) != 0;
            if ((route.count32 < 184 || unitStart) && ts::opensPes(payload, size)) return startPes(route, p, payload, size);
            if (route.bounded) {
                if (route.owed <= 0) {
                    // Its PES packet has all its data: this packet belongs to one whose start was lost.
                    route.lost += size;
                    return true;
                }
                route.owed -= static_cast<std::int64_t>(size);
            }
        }
        const bool outstanding = Count16 ? route.count16 != 0 : route.count32 > 0;
        if (!outstanding) return true;
        if constexpr (Count16) route.count16 = static_cast<std::uint16_t>(route.count16 - size);
        else route.count32 -= static_cast<std::int32_t>(size);
        return queue(route, payload, size);
    }

    bool queue(RouteState& route, const std::uint8_t* data, std::size_t size) {
        route.pending[route.pendingCount++] = {data, size};
        return route.pendingCount < route.pending.size() || deliver(route);
    }

    // Hands the pieces gathered so far to the route's consumer.
    bool deliver(RouteState& route) {
        if (route.dead) return false;
        if (route.pendingCount == 0 || !route.active) return true;
        const bool ok = route.raw ? route.consumer->payloads(route.pending.data(), route.pendingCount)
                                  : route.consumer->pesDataPieces(route.pending.data(), route.pendingCount);
        route.pendingCount = 0;
        if (!ok) fail(route);
        return ok;
    }

    // Looks for the next offset where packets line up again: a sync byte
    // there and, when the data reaches that far, one packet later.
    const std::uint8_t* resync(const std::uint8_t* p, const std::uint8_t* end) {
        const std::uint8_t* q = p + 1;
        const std::uint8_t* last = end - kSourcePacketSize;  // the last offset with a whole packet
        for (; q <= last; ++q) {
            if (q[4] != ts::kSyncByte) continue;
            if (q + 2 * kSourcePacketSize <= end && q[4 + kSourcePacketSize] != ts::kSyncByte) continue;
            break;
        }
        skippedBytes_ += static_cast<std::uint64_t>(q - p);
        r_.damagedPackets = (skippedBytes_ + kSourcePacketSize - 1) / kSourcePacketSize;
        return q;
    }

    void cadence() {
        if (untilProgress_ == 0) {
            untilProgress_ = progressPeriod();
            if (s_.progressEvery != 0 && cb_.progress) cb_.progress(r_.packetsProcessed, total_);
        }
        if (untilBlock_ == 0) {
            untilBlock_ = blockPackets_;
            if (s_.progressEvery == 0 && cb_.progress) cb_.progress(r_.packetsProcessed, total_);
            if (!stop_ && cancelRequested()) {
                r_.cancelled = true;
                stop_ = true;
            }
        }
    }

    bool cancelRequested() const { return cb_.cancelRequested && cb_.cancelRequested(); }

    void takeReference(const std::uint8_t* p) {
        const unsigned size = ts::payloadSize(p);
        if (size >= ts::kNoPayload || size < 14) return;
        const std::uint8_t* payload = p + kSourcePacketSize - size;
        if (payload[0] != 0 || payload[1] != 0 || payload[2] != 1) return;
        if ((payload[7] >> 6) == 0) return;
        reference_ = ts::timestamp(payload + 9);
        r_.reference = reference_;
        // Taken once for the whole pass, for every output that needs it.
        for (std::uint16_t pid = 0x1000; pid <= 0x10FF; ++pid) actions_[pid] &= kRouteBits;
    }

    static void setCount(RouteState& route, std::uint32_t value) {
        route.count16 = static_cast<std::uint16_t>(value);
        route.count32 = static_cast<std::int32_t>(value);
    }
    static void reduceCount(RouteState& route, std::uint32_t by) {
        route.count16 = static_cast<std::uint16_t>(route.count16 - by);
        route.count32 -= static_cast<std::int32_t>(by);
    }

    // The route's consumer failed: its PID is ignored from here on.
    void fail(RouteState& route) {
        if (route.dead) return;
        route.dead = true;
        route.pendingCount = 0;
        r_.consumerFailed = true;
        actions_[route.pid] &= kVideoReference;
        if (--live_ == 0) stop_ = true;
    }

    // A PES start of a wanted PID: rare, so kept out of the walk.
    [[gnu::noinline]] bool startPes(RouteState& route, const std::uint8_t* p, const std::uint8_t* payload,
                                    unsigned size) {
        if (!deliver(route)) return false;
        if (cancelRequested()) {
            r_.cancelled = true;
            stop_ = true;
            return false;
        }
        const std::uint32_t length = (static_cast<std::uint32_t>(payload[4]) << 8) | payload[5];
        setCount(route, length);
        PesStart start;
        start.stream_id = payload[3];
        start.reference = reference_;
        start.filePosition = baseOffset_ + static_cast<std::uint64_t>(p - base_);
        const bool accounting = s_.countMode == PesCountMode::Signed32;
        if (accounting) {
            start.lostBefore = route.lost + static_cast<std::uint64_t>(std::max<std::int64_t>(route.owed, 0));
            route.lost = 0;
            route.owed = 0;
            route.bounded = false;
        }
        bool ok = true;
        if (ts::withoutOptionalHeader(start.stream_id) || size < 9) {
            ok = route.consumer->pesStart(start, payload, 0);
        } else {
            start.optionalHeader = true;
            const unsigned flags = payload[7] >> 6;
            start.hasPts = flags != 0 && size >= 14;
            start.hasDts = flags == 3 && size >= 19;
            if (start.hasPts) start.pts = ts::timestamp(payload + 9);
            if (start.hasDts) start.dts = ts::timestamp(payload + 14);
            const unsigned dataStart = 9u + payload[8];
            const unsigned dataSize = dataStart < size ? size - dataStart : 0;
            reduceCount(route, dataSize);
            if (accounting && length != 0) {
                // The data this PES packet still owes after its first packet.
                route.owed = std::int64_t{length} - 3 - payload[8] - dataSize;
                route.bounded = true;
            }
            ok = route.consumer->pesStart(start, payload + std::min(dataStart, size), dataSize);
        }
        if (!ok) fail(route);
        return ok;
    }

    // Without a progress period of its own, progress comes with the blocks.
    std::uint64_t progressPeriod() const { return s_.progressEvery != 0 ? s_.progressEvery : UINT64_MAX; }

    const TsPassSettings& s_;
    const TsPassCallbacks& cb_;
    TsPassResult& r_;
    std::uint64_t total_ = 0;
    const std::uint32_t blockPackets_;
    std::uint64_t untilBlock_;
    std::uint64_t untilProgress_ = progressPeriod();
    std::uint64_t skippedBytes_ = 0;
    bool stop_ = false;
    std::size_t live_ = 0;  // routes whose consumer still works
    std::uint32_t reference_ = 0;
    std::array<Action, 0x2000> actions_{};
    std::vector<RouteState> routes_;
    // Where the block under examination starts, in memory and in the file.
    const std::uint8_t* base_ = nullptr;
    std::uint64_t baseOffset_ = 0;
};

}  // namespace

bool PesConsumer::payloads(const DataPiece* pieces, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!payload(pieces[i].data, pieces[i].size)) return false;
    }
    return true;
}

bool PesConsumer::pesDataPieces(const DataPiece* pieces, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!pesData(pieces[i].data, pieces[i].size)) return false;
    }
    return true;
}

Expected<TsPassResult> runTsPass(const std::filesystem::path& file, const TsPassSettings& settings,
                                 PesConsumer& consumer, const TsPassCallbacks& callbacks) {
    const TsRoute route{settings.pid, settings.rawPayload, &consumer};
    return runTsPass(file, settings, std::span<const TsRoute>(&route, 1), callbacks);
}

Expected<TsPassResult> runTsPass(const std::filesystem::path& file, const TsPassSettings& settings,
                                 std::span<const TsRoute> routes, const TsPassCallbacks& callbacks) {
    const std::string name = file.filename().string();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Error{name, 0, "", "Cannot open " + file.string() + ": " + systemMessage(errno)};
    StreamFile stream(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) return Error{name, 0, "", "Cannot read " + file.string() + ": " + systemMessage(errno)};
    if (!S_ISREG(st.st_mode)) return Error{name, 0, "", "Not a stream file: " + file.string()};

    TsPassResult result;
    result.fileSize = static_cast<std::uint64_t>(st.st_size);
    result.routes.assign(routes.size(), {});
    const std::uint64_t size = result.fileSize;
    if (size < kSourcePacketSize) {
        result.partialBytes = size;
        return result;
    }
    // Page-aligned, so that the kernel's copy runs on whole pages.
    constexpr std::size_t kPage = 4096;
    ReadBuffer buffer(static_cast<std::uint8_t*>(std::aligned_alloc(kPage, (kReadBytes + kPage - 1) / kPage * kPage)));
    if (!buffer) return Error{name, 0, "", "Not enough memory to read " + file.string()};
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    PassRun run(settings, routes, callbacks, result);
    std::uint64_t pos = 0;
    while (size - pos >= kSourcePacketSize && !run.stopped()) {
        const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(size - pos, kReadBytes));
        if (auto read = readFully(fd, buffer.get(), length, pos, file, size); !read) return read.error();
        const std::uint8_t* from = buffer.get();
        const std::uint8_t* reached = run.scan(from, from + length, pos);
        run.flushAll();
        pos += static_cast<std::uint64_t>(reached - from);
        if (reached == from) break;  // no whole packet left in the buffer
    }
    run.finish();
    if (!run.stopped() && pos < size) result.partialBytes = size - pos;
    return result;
}

}  // namespace navelo
