#include "clip/stream_survey.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

#include "clip/stream_file.h"
#include "clip/ts_packets.h"

namespace navelo {
namespace {

using ts::kSourcePacketSize;
constexpr std::size_t kBlockBytes = 5461 * kSourcePacketSize;  // about 1 MiB

struct Counter {
    std::uint64_t packets = 0;
    std::uint64_t breaks = 0;
    std::uint64_t firstBreak = 0;
    int last = -1;         // the last continuity counter, -1 before the first packet
    bool repeated = false; // the last packet repeated the one before (allowed once)
};

// The continuity counter of a PID goes up by one with every packet that
// carries a payload, stays with one that does not, and may repeat once; a
// discontinuity indicator starts it afresh.
void count(Counter& c, const std::uint8_t* p, std::uint64_t offset) {
    ++c.packets;
    const unsigned control = (p[7] >> 4) & 3;
    const int cc = p[7] & 0x0F;
    const bool payload = (control & 1) != 0;
    const bool discontinuity = (control & 2) != 0 && p[8] > 0 && (p[9] & 0x80) != 0;
    if (c.last >= 0 && !discontinuity) {
        bool ok;
        if (!payload) ok = cc == c.last;
        else if (cc == c.last) ok = !c.repeated;
        else ok = cc == ((c.last + 1) & 0x0F);
        c.repeated = payload && cc == c.last;
        if (!ok) {
            if (c.breaks == 0) c.firstBreak = offset;
            ++c.breaks;
        }
    } else {
        c.repeated = false;
    }
    c.last = cc;
}

}  // namespace

const PidSurvey* StreamSurvey::find(std::uint16_t pid) const {
    auto it = std::lower_bound(pids.begin(), pids.end(), pid, [](const PidSurvey& s, std::uint16_t p) { return s.pid < p; });
    return it != pids.end() && it->pid == pid ? &*it : nullptr;
}

Expected<StreamSurvey> surveyStream(const std::filesystem::path& file, const TsPassCallbacks& callbacks) {
    StreamFile fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.fd() < 0) return Error{file.filename().string(), 0, "", "Cannot open " + file.string() + ": " + std::strerror(errno)};
    struct stat st {};
    if (::fstat(fd.fd(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return Error{file.filename().string(), 0, "", "Not a stream file: " + file.string()};
    }
    StreamSurvey survey;
    survey.fileSize = static_cast<std::uint64_t>(st.st_size);
    const std::uint64_t size = survey.fileSize;
    const std::uint64_t total = size / kSourcePacketSize;
    auto counters = std::make_unique<std::array<Counter, 0x2000>>();
    std::vector<std::uint8_t> block(kBlockBytes);
    ::posix_fadvise(fd.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);

    std::uint64_t pos = 0;
    std::uint64_t skipped = 0;
    while (size - pos >= kSourcePacketSize) {
        if (callbacks.cancelRequested && callbacks.cancelRequested()) {
            survey.cancelled = true;
            break;
        }
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(size - pos, kBlockBytes));
        if (auto read = readFully(fd.fd(), block.data(), length, pos, file, size); !read) return read.error();
        const std::uint8_t* p = block.data();
        const std::uint8_t* const end = p + length;
        while (end - p >= static_cast<std::ptrdiff_t>(kSourcePacketSize)) {
            const std::uint64_t offset = pos + static_cast<std::uint64_t>(p - block.data());
            if (!ts::hasSync(p)) {
                // Where packets line up again: a sync byte here and one packet later.
                const std::uint8_t* q = p + 1;
                while (end - q >= static_cast<std::ptrdiff_t>(kSourcePacketSize) &&
                       !(q[4] == ts::kSyncByte &&
                         (end - q < static_cast<std::ptrdiff_t>(2 * kSourcePacketSize) || q[4 + kSourcePacketSize] == ts::kSyncByte))) {
                    ++q;
                }
                // Damage that runs to the end of the file is lost packets, not a cut one.
                if (pos + length == size && end - q < static_cast<std::ptrdiff_t>(kSourcePacketSize)) q = end;
                if (!survey.firstDamageOffset) survey.firstDamageOffset = offset;
                skipped += static_cast<std::uint64_t>(q - p);
                p = q;
                continue;
            }
            const std::uint16_t pid = ts::pid(p);
            if (pid != ts::kNullPid) count((*counters)[pid], p, offset);
            ++survey.packets;
            p += kSourcePacketSize;
        }
        // Stop one packet short of the block's end so that a resync never looks past it.
        const auto used = static_cast<std::uint64_t>(p - block.data());
        if (used == 0) break;
        pos += used;
        if (callbacks.progress) callbacks.progress(pos / kSourcePacketSize, total);
    }
    survey.damagedPackets = (skipped + kSourcePacketSize - 1) / kSourcePacketSize;
    if (!survey.cancelled && pos < size) survey.partialBytes = size - pos;
    for (std::size_t pid = 0; pid < counters->size(); ++pid) {
        const Counter& c = (*counters)[pid];
        if (c.packets == 0) continue;
        survey.pids.push_back({static_cast<std::uint16_t>(pid), c.packets, c.breaks, c.firstBreak});
    }
    return survey;
}

}  // namespace navelo
