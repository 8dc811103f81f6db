#include "clip/ts_pass.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "clip/ts_packets.h"

namespace navelo {
namespace {

using ts::kSourcePacketSize;

// Windows of the file examined at a time: large enough that mapping costs
// nothing next to the scan, small enough to keep the process's share of the
// page cache bounded whatever the file size.
constexpr std::uint64_t kWindowBytes = 64ull << 20;
// The read() fallback's buffer, a whole number of packets.
// How far ahead of the packet under examination its successors' headers are fetched.
constexpr std::ptrdiff_t kPrefetchAhead = 16 * kSourcePacketSize;
constexpr std::uint64_t kReadBytes = kSourcePacketSize * 21845;  // about 4 MiB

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

class Mapping {
public:
    Mapping(void* base, std::size_t length) : base_(base), length_(length) {}
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    ~Mapping() {
        if (base_ != MAP_FAILED) ::munmap(base_, length_);
    }
    bool ok() const { return base_ != MAP_FAILED; }
    const std::uint8_t* data() const { return static_cast<const std::uint8_t*>(base_); }

private:
    void* base_;
    std::size_t length_;
};

std::string systemMessage(int error) { return std::strerror(error); }

class PassRun {
public:
    PassRun(const TsPassSettings& settings, PesConsumer& consumer, const TsPassCallbacks& callbacks,
            TsPassResult& result)
        : s_(settings), consumer_(consumer), cb_(callbacks), r_(result), untilBlock_(std::max<std::uint32_t>(1, settings.blockPackets)) {
        total_ = r_.fileSize / kSourcePacketSize;
    }

    bool stopped() const { return stop_; }

    // Examines the whole packets from p on; returns how far it got.
    const std::uint8_t* scan(const std::uint8_t* p, const std::uint8_t* end) {
        while (!stop_ && end - p >= static_cast<std::ptrdiff_t>(kSourcePacketSize)) {
            // The packet headers are the only bytes most packets need: ask for
            // them early so that the scan does not wait on memory.
            __builtin_prefetch(p + kPrefetchAhead);
            ++r_.packetsProcessed;
            if (!ts::hasSync(p)) {
                const std::uint8_t* from = p;
                p = resync(p, end);
                at_ += static_cast<std::uint64_t>(p - from);
            } else {
                const std::uint16_t pid = ts::pid(p);
                if (pid != ts::kNullPid) {
                    if (watchReference_) takeReference(p, pid);
                    if (pid == s_.pid) {
                        ++r_.packetsTaken;
                        handle(p);
                    }
                }
                p += kSourcePacketSize;
                at_ += kSourcePacketSize;
            }
            cadence();
        }
        return p;
    }

private:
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
        if (--untilProgress_ == 0) {
            untilProgress_ = progressPeriod();
            if (s_.progressEvery != 0 && cb_.progress) cb_.progress(r_.packetsProcessed, total_);
        }
        if (--untilBlock_ == 0) {
            untilBlock_ = std::max<std::uint32_t>(1, s_.blockPackets);
            if (s_.progressEvery == 0 && cb_.progress) cb_.progress(r_.packetsProcessed, total_);
            if (cancelRequested()) {
                r_.cancelled = true;
                stop_ = true;
            }
        }
    }

    bool cancelRequested() const { return cb_.cancelRequested && cb_.cancelRequested(); }

    void takeReference(const std::uint8_t* p, std::uint16_t pid) {
        if ((pid >> 8) != 0x10) return;
        const unsigned size = ts::payloadSize(p);
        if (size >= ts::kNoPayload || size < 14) return;
        const std::uint8_t* payload = p + kSourcePacketSize - size;
        if (payload[0] != 0 || payload[1] != 0 || payload[2] != 1) return;
        if ((payload[7] >> 6) == 0) return;
        reference_ = ts::timestamp(payload + 9);
        r_.reference = reference_;
        watchReference_ = false;
    }

    bool countBelowStart() const {
        return s_.countMode == PesCountMode::Unsigned16 ? count16_ < 184 : count32_ < 184;
    }
    bool countOutstanding() const {
        return s_.countMode == PesCountMode::Unsigned16 ? count16_ != 0 : count32_ > 0;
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
    }

    void handle(const std::uint8_t* p) {
        const unsigned size = ts::payloadSize(p);
        if (size >= ts::kNoPayload) return;  // damaged adaptation field
        const std::uint8_t* payload = p + kSourcePacketSize - size;
        if (s_.rawPayload) {
            if (!consumer_.payload(payload, size)) fail();
            return;
        }
        if (!ts::payloadPresent(p)) return;
        const bool accounting = s_.countMode == PesCountMode::Signed32;
        const bool unitStart = (p[5] & 0x40) != 0;
        if ((countBelowStart() || (accounting && unitStart)) && ts::opensPes(payload, size)) {
            if (cancelRequested()) {
                r_.cancelled = true;
                stop_ = true;
                return;
            }
            const std::uint32_t length = (static_cast<std::uint32_t>(payload[4]) << 8) | payload[5];
            setCount(length);
            PesStart start;
            start.stream_id = payload[3];
            start.reference = reference_;
            start.filePosition = at_;
            if (accounting) {
                start.lostBefore = lost_ + static_cast<std::uint64_t>(std::max<std::int64_t>(owed_, 0));
                lost_ = 0;
                owed_ = 0;
                bounded_ = false;
            }
            if (ts::withoutOptionalHeader(start.stream_id) || size < 9) {
                if (!consumer_.pesStart(start, payload, 0)) fail();
                return;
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
            return;
        }
        if (accounting && bounded_) {
            if (owed_ <= 0) {
                // Its PES packet has all its data: this packet belongs to one whose start was lost.
                lost_ += size;
                return;
            }
            owed_ -= size;
        }
        if (countOutstanding()) {
            reduceCount(size);
            if (!consumer_.pesData(payload, size)) fail();
        }
    }

    const TsPassSettings& s_;
    PesConsumer& consumer_;
    const TsPassCallbacks& cb_;
    TsPassResult& r_;
    std::uint64_t total_ = 0;
    std::uint32_t untilBlock_;
    // Without a progress period of its own, progress comes with the blocks.
    std::uint64_t progressPeriod() const { return s_.progressEvery != 0 ? s_.progressEvery : UINT64_MAX; }
    std::uint64_t untilProgress_ = progressPeriod();
    std::uint64_t skippedBytes_ = 0;
    bool stop_ = false;
    bool watchReference_ = s_.takeVideoReference;
    std::uint32_t reference_ = 0;
    std::uint16_t count16_ = 0;
    std::int32_t count32_ = 0;
    // The file offset of the packet under examination.
    std::uint64_t at_ = 0;
    // Loss accounting of the signed count: the data bytes the PES packet under
    // way still owes (only while its length is known), and the bytes known lost
    // since the last PES start.
    std::int64_t owed_ = 0;
    bool bounded_ = false;
    std::uint64_t lost_ = 0;
};

// Reads up to length bytes at offset, looping over short reads.
bool readFully(int fd, std::uint8_t* into, std::uint64_t length, std::uint64_t offset, int& error) {
    std::uint64_t got = 0;
    while (got < length) {
        const ssize_t n = ::pread(fd, into + got, length - got, static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::uint64_t>(n);
    }
    if (got < length) {
        error = EIO;  // the file shrank while it was read
        return false;
    }
    return true;
}

}  // namespace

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
    PassRun run(settings, consumer, callbacks, result);
    const std::uint64_t page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    const std::uint64_t size = result.fileSize;
    std::vector<std::uint8_t> buffer;
    bool mapping = true;
    std::uint64_t pos = 0;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    while (size - pos >= kSourcePacketSize && !run.stopped()) {
        std::uint64_t windowStart = pos;
        std::uint64_t windowLength = 0;
        const std::uint8_t* base = nullptr;
        std::optional<Mapping> map;
        if (mapping) {
            windowStart = pos - pos % page;
            windowLength = std::min(size - windowStart, kWindowBytes);
            map.emplace(::mmap(nullptr, windowLength, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd,
                               static_cast<off_t>(windowStart)),
                        windowLength);
            if (map->ok()) {
                base = map->data();
            } else {
                map.reset();
                mapping = false;
            }
        }
        if (!mapping) {
            windowStart = pos;
            windowLength = std::min(size - pos, kReadBytes);
            buffer.resize(kReadBytes);
            int error = 0;
            if (!readFully(fd, buffer.data(), windowLength, pos, error)) {
                return Error{name, pos, "", "Cannot read " + file.string() + ": " + systemMessage(error)};
            }
            base = buffer.data();
        }
        const std::uint8_t* from = base + (pos - windowStart);
        const std::uint8_t* reached = run.scan(from, base + windowLength);
        if (!consumer.flush()) result.consumerFailed = true;
        if (result.consumerFailed) break;
        pos += static_cast<std::uint64_t>(reached - from);
        if (reached == from) break;  // no whole packet left in the window
    }
    if (!run.stopped() && !result.consumerFailed && pos < size) result.partialBytes = size - pos;
    return result;
}

}  // namespace navelo
