// The stream pass and extraction on a generated clip in the temporary folder:
// bytes per second of the scan alone (every packet examined, nothing taken)
// and of an extraction that takes nearly every packet, written to /dev/null.
// The comparison with other tools on a real-sized clip is extract_speed.sh.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "clip/stream_extraction.h"
#include "clip/ts_pass.h"
#include "core/log.h"

namespace {
namespace fs = std::filesystem;

// 64 MiB of packets: PES packets of 20 KB on 0x1011 between audio packets on 0x1100.
const fs::path& clipFile() {
    static const fs::path path = [] {
        const fs::path p = fs::temp_directory_path() / "navelo-bench-clip.m2ts";
        std::ofstream out(p, std::ios::binary);
        std::vector<std::uint8_t> packet(192, 0);
        std::uint64_t written = 0, n = 0;
        while (written < (64u << 20)) {
            const bool video = n % 16 != 0;
            const bool start = video && n % 110 == 1;
            packet[4] = 0x47;
            packet[5] = static_cast<std::uint8_t>((start ? 0x40 : 0) | 0x10 | (video ? 0x00 : 0x01));
            packet[6] = video ? 0x11 : 0x00;
            packet[7] = 0x10;
            std::fill(packet.begin() + 8, packet.end(), static_cast<std::uint8_t>(n));
            if (start) {
                const std::uint8_t pes[] = {0, 0, 1, 0xE0, 0x4E, 0x20, 0x80, 0x80, 5, 0x21, 0, 1, 0, 1};
                std::copy(std::begin(pes), std::end(pes), packet.begin() + 8);
            }
            out.write(reinterpret_cast<const char*>(packet.data()), 192);
            written += 192;
            ++n;
        }
        return p;
    }();
    return path;
}

struct Discard : navelo::PesConsumer {
    std::uint64_t bytes = 0;
    bool payload(const std::uint8_t*, std::size_t n) override { return (bytes += n), true; }
    bool pesStart(const navelo::PesStart&, const std::uint8_t*, std::size_t n) override { return (bytes += n), true; }
    bool pesData(const std::uint8_t*, std::size_t n) override { return (bytes += n), true; }
    bool flush() override { return true; }
};

void BM_ScanOnly(benchmark::State& state) {
    const auto& file = clipFile();
    for (auto _ : state) {
        Discard d;
        navelo::TsPassSettings s;
        s.pid = 0x1200;
        benchmark::DoNotOptimize(navelo::runTsPass(file, s, d, {}));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(file)));
}
BENCHMARK(BM_ScanOnly)->Unit(benchmark::kMillisecond);

void BM_ExtractVideoToNull(benchmark::State& state) {
    const auto& file = clipFile();
    const fs::path out = fs::temp_directory_path() / "navelo-bench-out";
    fs::create_directories(out);
    const fs::path target = out / "clip_PID1011_AVC_x.vis";
    std::error_code ec;
    fs::remove(target, ec);
    fs::create_symlink("/dev/null", target, ec);
    navelo::NullLogSink sink;
    navelo::Log log(sink);
    for (auto _ : state) {
        navelo::Extraction e({file, "clip", {"1011", "AVC", "x"}, out.string(), {}});
        e.begin(log);
        e.run({});
        benchmark::DoNotOptimize(e.finish(log));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(file)));
}
BENCHMARK(BM_ExtractVideoToNull)->Unit(benchmark::kMillisecond);

// Both streams of the clip in one pass, each to /dev/null: the goal is at
// most 1.2 times BM_ExtractVideoToNull, the slowest single PID of this clip.
void BM_ExtractAllToNull(benchmark::State& state) {
    const auto& file = clipFile();
    const fs::path out = fs::temp_directory_path() / "navelo-bench-out";
    fs::create_directories(out);
    const std::vector<navelo::ExtractionRequest> requests = {
        {file, "clip", {"1011", "AVC", "x"}, out.string(), {}},
        {file, "clip", {"1100", "LPCM", "y"}, out.string(), {}},
    };
    for (const char* name : {"clip_PID1011_AVC_x.vis", "clip_PID1100_LPCM_y.aus"}) {
        std::error_code ec;
        fs::remove(out / name, ec);
        fs::create_symlink("/dev/null", out / name, ec);
    }
    navelo::NullLogSink sink;
    navelo::Log log(sink);
    for (auto _ : state) {
        navelo::Extraction e(requests);
        e.begin(log);
        e.run({});
        benchmark::DoNotOptimize(e.finish(log));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(file)));
}
BENCHMARK(BM_ExtractAllToNull)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
