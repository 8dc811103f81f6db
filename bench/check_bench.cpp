// The disc check against a plain load of the same folder: 2,000 PlayLists
// and clips made from the sample disc's files, 999 titles; and the stream
// survey of --streams against a plain read of the same stream.
// Run: build/.../bench/navelo_check_bench
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "clip/stream_survey.h"
#include "core/field_reader.h"
#include "core/log.h"
#include "disc/check/disc_check.h"
#include "disc/load_sequence.h"
#include "playlist/playlist_file.h"

namespace fs = std::filesystem;
using namespace navelo;

namespace {

// Sample disc under NAVELO_SAMPLES_DIR; BigDisc copies its PlayList, clip, index and MovieObject
// files.
const fs::path kSample = fs::path(NAVELO_SAMPLES_DIR) / "DEMO" / "BDMV";

// Reads the whole file through stream iterators; a file that cannot be opened gives an empty
// vector.
std::vector<std::uint8_t> slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

void put(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every PlayList plays its own clip, a copy of the sample clip; BACKUP holds copies.
struct BigDisc {
    fs::path root = fs::temp_directory_path() / "navelo-check-bench-disc";
    std::string bdmv;
    BigDisc() {
        // Clears whatever an earlier run left at this path so the tree starts empty.
        fs::remove_all(root);
        const fs::path b = root / "BDMV";
        for (const char* d : {"PLAYLIST", "CLIPINF", "STREAM", "BACKUP/PLAYLIST", "BACKUP/CLIPINF"}) fs::create_directories(b / d);
        // The sample PlayList is read once and its model reused as a template; both results are
        // dereferenced unchecked, so the sample must open and parse.
        auto in = FieldReader::open(kSample / "PLAYLIST" / "00000.mpls");
        auto read = readPlayList(*in);
        TMPLS model = read->model;
        const auto clip = slurp(kSample / "CLIPINF" / "00006.clpi");
        // For i = 7 the name is 00007: every PlayItem and SubPlayItem points at clip 00007, the
        // PlayList goes to 00007.mpls in PLAYLIST and BACKUP/PLAYLIST, and the sample clip bytes
        // go to 00007.clpi in both clip folders.
        for (int i = 0; i < 2000; ++i) {
            const std::string name = fmt::format("{:05}", i);
            for (auto& item : model.PlayList.PlayItems) item.Clip_Information_file_name = name;
            for (auto& path : model.PlayList.SubPaths) {
                for (auto& item : path.SubPlayItems) item.Clip_Information_file_name = name;
            }
            const auto bytes = writePlayList(model);
            for (const char* d : {"PLAYLIST", "BACKUP/PLAYLIST"}) put(b / d / (name + ".mpls"), *bytes);
            for (const char* d : {"CLIPINF", "BACKUP/CLIPINF"}) put(b / d / (name + ".clpi"), clip);
            // Stream files are created empty, so each clip has a matching .m2ts name but no
            // content.
            put(b / "STREAM" / (name + ".m2ts"), {});
        }
        for (const char* f : {"index.bdmv", "MovieObject.bdmv"}) {
            fs::copy_file(kSample / f, b / f);
            fs::copy_file(kSample / f, b / "BACKUP" / f);
        }
        bdmv = b.string() + "/";
    }
    ~BigDisc() { fs::remove_all(root); }
};

// Function-local static: the folder is built on the first call only, shared by both folder
// benchmarks, and removed at program exit by the destructor.
BigDisc& disc() {
    static BigDisc d;
    return d;
}

void BM_LoadFolder(benchmark::State& state) {
    NullLogSink sink;
    for (auto _ : state) {
        // Each load gets its own Log over the same null sink.
        Log log(sink);
        auto loaded = loadDisc(disc().bdmv, log);
        benchmark::DoNotOptimize(loaded.streams.size());
    }
}
BENCHMARK(BM_LoadFolder)->Unit(benchmark::kMillisecond);

void BM_CheckFolder(benchmark::State& state) {
    std::size_t findings = 0;
    for (auto _ : state) {
        // Findings of the last iteration become a counter, so a change in what the check reports
        // shows up beside its timing.
        const Findings f = checkDisc(disc().bdmv);
        findings = f.size();
        benchmark::DoNotOptimize(findings);
    }
    state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_CheckFolder)->Unit(benchmark::kMillisecond);

// One generated stream of 64 MiB, read whole by the survey and by a plain read.
struct BigStream {
    fs::path file = fs::temp_directory_path() / "navelo-check-bench.m2ts";
    BigStream() {
        // Bytes after the first eight stay 0xFF in every packet; only bytes 4 to 7 are rewritten.
        std::vector<std::uint8_t> packet(192, 0xFF);
        std::vector<std::uint8_t> bytes;
        bytes.reserve(64u << 20);
        std::uint8_t cc = 0;
        // Stops at the last whole packet that fits: 67,108,864 / 192 gives 349,525 packets,
        // 67,108,800 bytes, 64 bytes short of 64 MiB.
        while (bytes.size() + 192 <= (64u << 20)) {
            packet[4] = 0x47;
            packet[5] = 0x10;
            packet[6] = 0x11;
            // cc wraps from 15 to 0 in the low four bits, so the byte steps 0x10, 0x11 … 0x1F,
            // then 0x10 again.
            packet[7] = static_cast<std::uint8_t>(0x10 | (cc++ & 0x0F));
            bytes.insert(bytes.end(), packet.begin(), packet.end());
        }
        put(file, bytes);
    }
    ~BigStream() { fs::remove(file); }
};

// Built on first call like disc(), shared by both stream benchmarks, removed at exit.
BigStream& stream() {
    static BigStream s;
    return s;
}

void BM_SurveyStream(benchmark::State& state) {
    for (auto _ : state) {
        auto survey = surveyStream(stream().file, {});
        benchmark::DoNotOptimize(survey->packets);
    }
    // Iterations times file size, so the survey and the plain read report comparable bytes per
    // second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(fs::file_size(stream().file)));
}
BENCHMARK(BM_SurveyStream)->Unit(benchmark::kMillisecond);

void BM_PlainReadStream(benchmark::State& state) {
    // 5461 × 192 = 1,048,512 bytes, the largest whole number of 192-byte packets within 1 MiB.
    std::vector<std::uint8_t> block(5461 * 192);
    for (auto _ : state) {
        const int fd = ::open(stream().file.c_str(), O_RDONLY);
        std::size_t total = 0;
        // Ends when read returns 0 at end of file or a negative value on error.
        for (ssize_t n; (n = ::read(fd, block.data(), block.size())) > 0;) total += static_cast<std::size_t>(n);
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(fs::file_size(stream().file)));
}
BENCHMARK(BM_PlainReadStream)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
