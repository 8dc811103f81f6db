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

class StreamFile {
public:
    explicit StreamFile(int fd) : fd_(fd) {}
    StreamFile(const StreamFile&) = delete;
    StreamFile& operator=(const StreamFile&) = delete;
    ~StreamFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

struct FreeBuffer {
    void operator()(std::uint8_t* p) const { std::free(p); }
};
using ReadBuffer = std::unique_ptr<std::uint8_t[], FreeBuffer>;

std::string systemMessage(int error) { return std::strerror(error); }

// What the walk does with a packet of a PID, looked up per packet.
enum : std::uint8_t { kIgnore = 0, kWanted = 1, kVideoReference = 2 };

class PassRun {
public:
    PassRun(const TsPassSettings& settings, PesConsumer& consumer, const TsPassCallbacks& callbacks,
            TsPassResult& result)
        : s_(settings), consumer_(consumer), cb_(callbacks), r_(result),
          blockPackets_(std::max<std::uint32_t>(1, settings.blockPackets)), untilBlock_(blockPackets_) {
        total_ = r_.fileSize / kSourcePacketSize;
        actions_.fill(kIgnore);
        if (s_.takeVideoReference) {
            for (std::uint16_t pid = 0x1000; pid <= 0x10FF; ++pid) actions_[pid] |= kVideoReference;
        }
        if (s_.pid < actions_.size()) actions_[s_.pid] |= kWanted;  // PIDs have 13 bits
        actions_[ts::kNullPid] = kIgnore;  // null packets are never delivered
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
            // The pass's mode is fixed: the walk is chosen once, not tested per packet.
            if (s_.rawPayload) p = walk<true, true>(p, end, steps, done);
            else if (s_.countMode == PesCountMode::Unsigned16) p = walk<false, true>(p, end, steps, done);
            else p = walk<false, false>(p, end, steps, done);
            r_.packetsProcessed += done;
            untilBlock_ -= done;
            untilProgress_ -= done;
            cadence();
        }
        deliver();  // the pieces point into the block, valid only until it is read over
        return p;
    }

private:
    // The hot loop: up to `steps` packets (or resynchronising steps) with no
    // callback in between; most packets cost a sync test, one table look-up
    // and, when taken, a few tests and a store.
    template <bool Raw, bool Count16>
    const std::uint8_t* walk(const std::uint8_t* p, const std::uint8_t* end, std::uint64_t steps,
                             std::uint64_t& done) {
        const std::uint8_t* const last = end - kSourcePacketSize;  // the last offset with a whole packet
        std::uint64_t n = 0;
        std::uint64_t taken = 0;
        while (n < steps && p <= last) {
            ++n;
            if (p[4] != ts::kSyncByte) [[unlikely]] {
                p = resync(p, end);
                continue;
            }
            const std::uint8_t action = actions_[ts::pid(p)];
            if (action != kIgnore) {
                if (action & kVideoReference) [[unlikely]] takeReference(p);
                if (action & kWanted) {
                    ++taken;
                    if (!take<Raw, Count16>(p)) {
                        p += kSourcePacketSize;
                        break;
                    }
                }
            }
            p += kSourcePacketSize;
        }
        r_.packetsTaken += taken;
        done = n;
        return p;
    }

    // A packet of the wanted PID; false when the pass must stop.
    template <bool Raw, bool Count16>
    bool take(const std::uint8_t* p) {
        const unsigned size = ts::payloadSize(p);
        if (size >= ts::kNoPayload) return true;  // damaged adaptation field
        const std::uint8_t* payload = p + kSourcePacketSize - size;
        if constexpr (Raw) {
            return queue(payload, size);
        } else {
            if (!ts::payloadPresent(p)) return true;
            if constexpr (Count16) {
                if (count16_ < 184 && ts::opensPes(payload, size)) return startPes(p, payload, size);
            } else {
                // The signed count (the menu loader) also takes a packet that says it
                // starts a PES packet while the previous one still owes data: segments
                // begin there, so reading re-aligns after a lost packet.
                const bool unitStart = (p[5] & 0x40) != 0;
                if ((count32_ < 184 || unitStart) && ts::opensPes(payload, size)) return startPes(p, payload, size);
                if (bounded_) {
                    if (owed_ <= 0) {
                        // Its PES packet has all its data: this packet belongs to one whose start was lost.
                        lost_ += size;
                        return true;
                    }
                    owed_ -= static_cast<std::int64_t>(size);
                }
            }
            const bool outstanding = Count16 ? count16_ != 0 : count32_ > 0;
            if (!outstanding) return true;
            if constexpr (Count16) count16_ = static_cast<std::uint16_t>(count16_ - size);
            else count32_ -= static_cast<std::int32_t>(size);
            return queue(payload, size);
        }
    }

    bool queue(const std::uint8_t* data, std::size_t size) {
        pending_[pendingCount_++] = {data, size};
        return pendingCount_ < pending_.size() || deliver();
    }

    // Hands the pieces gathered so far to the consumer.
    bool deliver() {
        if (pendingCount_ == 0 || stopForFailure_) return !stopForFailure_;
        const bool ok = s_.rawPayload ? consumer_.payloads(pending_.data(), pendingCount_)
                                      : consumer_.pesDataPieces(pending_.data(), pendingCount_);
        pendingCount_ = 0;
        if (!ok) fail();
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
        for (std::uint16_t pid = 0x1000; pid <= 0x10FF; ++pid) actions_[pid] &= static_cast<std::uint8_t>(~kVideoReference);
    }

    void setCount(std::uint32_t value) {
        count16_ = static_cast<std::uint16_t>(value);
        count32_ = static_cast<std::int32_t>(value);
    }
    void reduceCount(std::uint32_t by) {
        count16_ = static_cast<std::uint16_t>(count16_ - by);
        count32_ -= static_cast<std::int32_t>(by);
    }

    void fail() {
        r_.consumerFailed = true;
        stop_ = true;
        stopForFailure_ = true;
    }

    // A PES start of the wanted PID: rare, so kept out of the walk.
    [[gnu::noinline]] bool startPes(const std::uint8_t* p, const std::uint8_t* payload, unsigned size) {
        if (!deliver()) return false;
        if (cancelRequested()) {
            r_.cancelled = true;
            stop_ = true;
            return false;
        }
        const std::uint32_t length = (static_cast<std::uint32_t>(payload[4]) << 8) | payload[5];
        setCount(length);
        PesStart start;
        start.stream_id = payload[3];
        start.reference = reference_;
        start.filePosition = baseOffset_ + static_cast<std::uint64_t>(p - base_);
        const bool accounting = s_.countMode == PesCountMode::Signed32;
        if (accounting) {
            start.lostBefore = lost_ + static_cast<std::uint64_t>(std::max<std::int64_t>(owed_, 0));
            lost_ = 0;
            owed_ = 0;
            bounded_ = false;
        }
        if (ts::withoutOptionalHeader(start.stream_id) || size < 9) {
            if (!consumer_.pesStart(start, payload, 0)) fail();
            return !stop_;
        }
        start.optionalHeader = true;
        const unsigned flags = payload[7] >> 6;
        start.hasPts = flags != 0 && size >= 14;
        start.hasDts = flags == 3 && size >= 19;
        if (start.hasPts) start.pts = ts::timestamp(payload + 9);
        if (start.hasDts) start.dts = ts::timestamp(payload + 14);
        const unsigned dataStart = 9u + payload[8];
        const unsigned dataSize = dataStart < size ? size - dataStart : 0;
        reduceCount(dataSize);
        if (accounting && length != 0) {
            // The data this PES packet still owes after its first packet.
            owed_ = std::int64_t{length} - 3 - payload[8] - dataSize;
            bounded_ = true;
        }
        if (!consumer_.pesStart(start, payload + std::min(dataStart, size), dataSize)) fail();
        return !stop_;
    }

    // Without a progress period of its own, progress comes with the blocks.
    std::uint64_t progressPeriod() const { return s_.progressEvery != 0 ? s_.progressEvery : UINT64_MAX; }

    const TsPassSettings& s_;
    PesConsumer& consumer_;
    const TsPassCallbacks& cb_;
    TsPassResult& r_;
    std::uint64_t total_ = 0;
    const std::uint32_t blockPackets_;
    std::uint64_t untilBlock_;
    std::uint64_t untilProgress_ = progressPeriod();
    std::uint64_t skippedBytes_ = 0;
    bool stop_ = false;
    std::uint32_t reference_ = 0;
    std::uint16_t count16_ = 0;
    std::int32_t count32_ = 0;
    std::array<std::uint8_t, 0x2000> actions_{};
    // Payloads or PES data not yet handed over.
    std::array<DataPiece, 256> pending_{};
    std::size_t pendingCount_ = 0;
    bool stopForFailure_ = false;
    // Where the block under examination starts, in memory and in the file.
    const std::uint8_t* base_ = nullptr;
    std::uint64_t baseOffset_ = 0;
    // Loss accounting of the signed count: the data bytes the PES packet under
    // way still owes (only while its length is known), and the bytes known lost
    // since the last PES start.
    std::int64_t owed_ = 0;
    bool bounded_ = false;
    std::uint64_t lost_ = 0;
};

// Reads length bytes at offset, looping over short reads. A read error or an
// end of file before length bytes (the file shrank) is an Error at the byte
// where reading stopped.
Status readFully(int fd, std::uint8_t* into, std::size_t length, std::uint64_t offset,
                 const std::filesystem::path& file, std::uint64_t expectedSize) {
    std::size_t got = 0;
    while (got < length) {
        const ssize_t n = ::pread(fd, into + got, length - got, static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            return Error{file.filename().string(), offset + got, "",
                         "Cannot read " + file.string() + " at byte " + std::to_string(offset + got) + ": " +
                             systemMessage(error)};
        }
        if (n == 0) {
            return Error{file.filename().string(), offset + got, "",
                         "Cannot read " + file.string() + " at byte " + std::to_string(offset + got) +
                             ": the file became shorter while it was read (it had " + std::to_string(expectedSize) +
                             " bytes)"};
        }
        got += static_cast<std::size_t>(n);
    }
    return Done{};
}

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
    const std::string name = file.filename().string();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Error{name, 0, "", "Cannot open " + file.string() + ": " + systemMessage(errno)};
    StreamFile stream(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) return Error{name, 0, "", "Cannot read " + file.string() + ": " + systemMessage(errno)};
    if (!S_ISREG(st.st_mode)) return Error{name, 0, "", "Not a stream file: " + file.string()};

    TsPassResult result;
    result.fileSize = static_cast<std::uint64_t>(st.st_size);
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

    PassRun run(settings, consumer, callbacks, result);
    std::uint64_t pos = 0;
    while (size - pos >= kSourcePacketSize && !run.stopped()) {
        const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(size - pos, kReadBytes));
        if (auto read = readFully(fd, buffer.get(), length, pos, file, size); !read) return read.error();
        const std::uint8_t* from = buffer.get();
        const std::uint8_t* reached = run.scan(from, from + length, pos);
        if (!consumer.flush()) result.consumerFailed = true;
        if (result.consumerFailed) break;
        pos += static_cast<std::uint64_t>(reached - from);
        if (reached == from) break;  // no whole packet left in the buffer
    }
    if (!run.stopped() && !result.consumerFailed && pos < size) result.partialBytes = size - pos;
    return result;
}

}  // namespace navelo
