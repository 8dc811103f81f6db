// The IG menu on the largest real menu stream of the corpus (NAVELO_CORPUS_DIR
// or ../shared/corpus): loading the stream against reading it, decoding every
// object once, drawing every page; and one 1920 × 1080 object decoded alone.
// Decoding every object of every corpus menu is set against its floor: the
// same pictures allocated afresh and filled with one colour.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "menu/ig_loader.h"
#include "menu/menu_pictures.h"
#include "menu/object_decoder.h"
#include "menu/page_composer.h"

namespace {
namespace fs = std::filesystem;

// NAVELO_CORPUS_DIR wins; otherwise the first candidate, relative to the working directory, that
// has an ig subfolder. An empty path means no corpus, and every corpus benchmark then skips.
fs::path corpus() {
    if (const char* dir = std::getenv("NAVELO_CORPUS_DIR")) return dir;
    for (fs::path p : {fs::path("../shared/corpus"), fs::path("../../shared/corpus"), fs::path("../../../shared/corpus"),
                       fs::path("/work/shared/corpus")}) {
        if (fs::is_directory(p / "ig")) return p;
    }
    return {};
}

// The menu stream with the most bytes.
const fs::path& largestMenu() {
    // Computed once: the largest .m2ts anywhere under ig; the strict > keeps the first file found
    // when sizes tie.
    static const fs::path path = [] {
        fs::path best;
        std::uintmax_t size = 0;
        const fs::path root = corpus();
        if (root.empty()) return best;
        for (const auto& e : fs::recursive_directory_iterator(root / "ig")) {
            if (e.path().extension() == ".m2ts" && e.file_size() > size) {
                size = e.file_size();
                best = e.path();
            }
        }
        return best;
    }();
    return path;
}

const navelo::IgMenu* loadedMenu() {
    // Loaded once from PID 0x1400 and kept for the program's life; no stream or a failed load
    // gives nullptr.
    static const std::optional<navelo::IgMenu> menu = []() -> std::optional<navelo::IgMenu> {
        if (largestMenu().empty()) return std::nullopt;
        auto r = navelo::loadIgStream(largestMenu(), 0x1400, {});
        if (!r) return std::nullopt;
        return std::move(r->menu);
    }();
    return menu ? &*menu : nullptr;
}

// Every menu stream of the corpus, loaded once (the PID 0x1401 streams carry it in their name).
const std::vector<navelo::IgMenu>& corpusMenus() {
    static const std::vector<navelo::IgMenu> menus = [] {
        std::vector<navelo::IgMenu> out;
        const fs::path root = corpus();
        if (root.empty()) return out;
        std::vector<fs::path> streams;
        for (const auto& e : fs::recursive_directory_iterator(root / "ig")) {
            if (e.path().extension() == ".m2ts") streams.push_back(e.path());
        }
        // Sorting makes the load order, and so the decode order, the same on every run whatever
        // order the directory lists.
        std::sort(streams.begin(), streams.end());
        for (const auto& s : streams) {
            // 5121 is 0x1401 written in decimal: a file named with track_5121 is loaded from PID
            // 0x1401, any other from 0x1400. Streams that fail to load are left out without
            // notice.
            const std::uint16_t pid = s.filename().string().find("track_5121") != std::string::npos ? 0x1401 : 0x1400;
            if (auto r = navelo::loadIgStream(s, pid, {})) out.push_back(std::move(r->menu));
        }
        return out;
    }();
    return menus;
}

void BM_ReadStream(benchmark::State& state) {
    // Returns the void result of SkipWithError, so nothing is timed without a corpus.
    if (largestMenu().empty()) return state.SkipWithError("no corpus");
    // Reads the file in 1 MiB chunks and discards them: the plain read BM_LoadStream is set
    // against.
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        std::FILE* f = std::fopen(largestMenu().c_str(), "rb");
        while (std::fread(buffer.data(), 1, buffer.size(), f) > 0) {
        }
        std::fclose(f);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(largestMenu())));
    state.SetLabel(largestMenu().parent_path().filename().string() + "/" + largestMenu().filename().string());
}
BENCHMARK(BM_ReadStream)->Unit(benchmark::kMillisecond);

// The pass alone, its PES data handed to a consumer that keeps nothing.
void BM_PassOnly(benchmark::State& state) {
    if (largestMenu().empty()) return state.SkipWithError("no corpus");
    struct Null : navelo::PesConsumer {
        bool payload(const std::uint8_t*, std::size_t) override { return true; }
        bool pesStart(const navelo::PesStart&, const std::uint8_t*, std::size_t) override { return true; }
        bool pesData(const std::uint8_t*, std::size_t) override { return true; }
        bool flush() override { return true; }
    } consumer;
    navelo::TsPassSettings settings;
    settings.pid = 0x1400;
    // Reads PID 0x1400 of the same stream as BM_LoadStream, so the gap between the two is what
    // building the menu adds beyond the pass.
    settings.blockPackets = navelo::kMenuBlockPackets;
    settings.progressEvery = 0;
    settings.countMode = navelo::PesCountMode::Signed32;
    for (auto _ : state) {
        auto r = navelo::runTsPass(largestMenu(), settings, consumer, {});
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(largestMenu())));
}
BENCHMARK(BM_PassOnly)->Unit(benchmark::kMillisecond);

void BM_LoadStream(benchmark::State& state) {
    if (largestMenu().empty()) return state.SkipWithError("no corpus");
    for (auto _ : state) {
        auto r = navelo::loadIgStream(largestMenu(), 0x1400, {});
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(largestMenu())));
}
BENCHMARK(BM_LoadStream)->Unit(benchmark::kMillisecond);

// Every object of the largest menu once, in palette 0.
void BM_DecodeLargestMenu(benchmark::State& state) {
    const navelo::IgMenu* m = loadedMenu();
    if (!m) return state.SkipWithError("no corpus");
    std::uint64_t pixels = 0;
    for (auto _ : state) {
        // A new MenuPictures each iteration, so every object is decoded again instead of coming
        // from an earlier iteration's pictures.
        navelo::MenuPictures pictures(*m);
        pixels = 0;
        for (std::size_t o = 0; o < m->objectCount(); ++o) {
            pixels += pictures.picture(o, 0).pixels.size();
        }
        benchmark::DoNotOptimize(pixels);
    }
    state.counters["pixels"] = static_cast<double>(pixels);
    // pixels holds one pass's count; the invariant rate multiplies it by the iterations and
    // divides by the time.
    state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DecodeLargestMenu)->Unit(benchmark::kMillisecond);

// Every object of every corpus menu decoded once in palette 0, into the fresh pictures of a new cache.
void BM_DecodeEveryObject(benchmark::State& state) {
    const auto& menus = corpusMenus();
    if (menus.empty()) return state.SkipWithError("no corpus");
    std::uint64_t pixels = 0;
    for (auto _ : state) {
        pixels = 0;
        for (const auto& m : menus) {
            navelo::MenuPictures pictures(m);
            for (std::size_t o = 0; o < m.objectCount(); ++o) pixels += pictures.picture(o, 0).pixels.size();
            benchmark::DoNotOptimize(pixels);
        }
    }
    state.counters["pixels"] = static_cast<double>(pixels);
    // pixels × iterations with kIsRate gives the same pixels per second as the invariant rate
    // above.
    state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(pixels * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeEveryObject)->Unit(benchmark::kMillisecond);

// The floor of the above: the same pictures, kept alike until the menu is done, each
// freshly allocated and filled with one colour.
void BM_FillEveryObject(benchmark::State& state) {
    const auto& menus = corpusMenus();
    if (menus.empty()) return state.SkipWithError("no corpus");
    std::uint64_t pixels = 0;
    for (auto _ : state) {
        pixels = 0;
        for (const auto& m : menus) {
            std::vector<navelo::RgbaPicture> pictures;
            pictures.reserve(m.objectCount());
            for (const auto& object : m.objects) {
                // Objects whose occurred() is false get no picture; every other gets a fresh width
                // × height picture of one colour, so only allocation and fill are timed.
                if (!object.occurred()) continue;
                pictures.emplace_back(object.object_width, object.object_height, navelo::packRgba(0, 0, 128, 255));
                pixels += pictures.back().pixels.size();
            }
            // Keeps the filled pictures observable so the fills cannot be dropped as dead stores.
            benchmark::DoNotOptimize(pictures.data());
            benchmark::ClobberMemory();
        }
    }
    state.counters["pixels"] = static_cast<double>(pixels);
    state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(pixels * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FillEveryObject)->Unit(benchmark::kMillisecond);

void BM_DrawEveryPage(benchmark::State& state) {
    const navelo::IgMenu* m = loadedMenu();
    if (!m) return state.SkipWithError("no corpus");
    navelo::MenuPictures pictures(*m);
    const auto background = navelo::makeBackground(navelo::packRgba(0, 0, 128, 255));
    // Drawing every page once before timing fills the shared pictures, so the timed passes measure
    // composing rather than the first decode.
    for (std::size_t p = 0; p < m->composition.pages.size(); ++p) {
        (void)navelo::composePage(*m, pictures, p, navelo::startSelection(*m, p), background, {});
    }
    for (auto _ : state) {
        for (std::size_t p = 0; p < m->composition.pages.size(); ++p) {
            auto page = navelo::composePage(*m, pictures, p, navelo::startSelection(*m, p), background, {});
            benchmark::DoNotOptimize(page);
        }
    }
    state.counters["pages"] = static_cast<double>(m->composition.pages.size());
    // The inverted rate turns pages per second into time per page.
    state.counters["ms/page"] = benchmark::Counter(static_cast<double>(m->composition.pages.size()),
                                                   benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawEveryPage)->Unit(benchmark::kMillisecond);

// A full-screen object of short runs of many colours, as a picture menu background has them.
void BM_Decode1080(benchmark::State& state) {
    std::vector<std::uint8_t> rle;
    // Each row is 240 three-byte entries plus a two-byte end, 722 bytes, so 1,080 rows make
    // 779,760 bytes; the index 1 + (x/8 + y) % 200 stays within 1 to 200 and shifts by one each
    // row.
    for (int y = 0; y < 1080; ++y) {
        for (int x = 0; x < 1920; x += 8) {
            rle.insert(rle.end(), {0x00, static_cast<std::uint8_t>(0x80 | 8), static_cast<std::uint8_t>(1 + (x / 8 + y) % 200)});
        }
        rle.insert(rle.end(), {0x00, 0x00});
    }
    navelo::TRGBApalettes palette{};
    // Entry i is opaque with red i, so each index maps to a distinct colour.
    for (int i = 0; i < 256; ++i) palette[static_cast<std::size_t>(i)] = navelo::packRgba(static_cast<std::uint8_t>(i), 0, 0, 255);
    for (auto _ : state) {
        auto pic = navelo::rledecode(rle, 1920, 1080, palette);
        benchmark::DoNotOptimize(pic);
    }
    // 1920 × 1080 = 2,073,600 pixels per iteration, reported per second.
    state.counters["pixels/s"] = benchmark::Counter(1920.0 * 1080.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Decode1080)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
