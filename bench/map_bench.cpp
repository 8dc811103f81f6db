// The disc map of every corpus disc: reading the disc, building the graph,
// and laying it out and drawing it as SVG. Run: build/.../bench/navelo_map_bench
// (NAVELO_CORPUS names the corpus folder when it is not ../shared/corpus).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "disc/map/graph_render.h"
#include "disc/map/reference_graph.h"

namespace fs = std::filesystem;
using namespace navelo;

namespace {

fs::path corpus() {
    if (const char* env = std::getenv("NAVELO_CORPUS")) return env;
    // Walks up from the working directory, checking p/shared/corpus/discs and the same under its
    // parent, and stops before the filesystem root; the fixed path is the last resort.
    for (fs::path p = fs::current_path(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
        if (fs::is_directory(p / "shared" / "corpus" / "discs")) return p / "shared" / "corpus";
        if (fs::is_directory(p.parent_path() / "shared" / "corpus" / "discs")) return p.parent_path() / "shared" / "corpus";
    }
    return "/work/shared/corpus";
}

// Each iteration repeats the whole chain with a fresh Findings: reading the disc, building the
// graph with default options, rendering it; nodes and bytes keep the last iteration's values for
// the counters.
void mapDisc(benchmark::State& state, const std::string& bdmv, MapFormat format) {
    std::size_t nodes = 0, bytes = 0;
    for (auto _ : state) {
        Findings findings;
        const CheckedDisc disc = readCheckedDisc(bdmv, findings);
        const ReferenceGraph graph = buildReferenceGraph(disc, {});
        const auto drawn = renderMap(graph, format);
        nodes = graph.nodes.size();
        // A failed render counts as 0 bytes instead of stopping the benchmark.
        bytes = drawn ? drawn->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["bytes"] = static_cast<double>(bytes);
}

}  // namespace

int main(int argc, char** argv) {
    // Two benchmarks per disc subfolder, map_svg/ and map_png/ plus its name, are registered
    // before Initialize; with no discs folder none are registered and nothing is measured.
    const fs::path discs = corpus() / "discs";
    if (fs::is_directory(discs)) {
        for (const auto& d : fs::directory_iterator(discs)) {
            const std::string bdmv = (d.path() / "BDMV").string();
            const std::string name = d.path().filename().string();
            benchmark::RegisterBenchmark(("map_svg/" + name).c_str(), mapDisc, bdmv, MapFormat::Svg)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("map_png/" + name).c_str(), mapDisc, bdmv, MapFormat::Png)->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
