// `map` and `menu map`: the disc's references, or one IG menu, drawn as a graph.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "cli/hex_argument.h"
#include "cli/menu_stream.h"
#include "cli/verbs.h"
#include "core/file_io.h"
#include "disc/map/button_thumbnails.h"
#include "disc/map/graph_render.h"
#include "disc/map/reference_graph.h"

namespace navelo::cli {
namespace fs = std::filesystem;

namespace {

// The format of the output file, DOT when the graph goes to standard output.
std::optional<MapFormat> outputFormat(const std::string& output) {
    // Empty output means standard output, where DOT text is written; otherwise the extension picks
    // the format, and an unknown one prints the message and gives nullopt, which callers turn into
    // exit status 2.
    if (output.empty()) return MapFormat::Dot;
    const auto format = mapFormatOf(output);
    if (!format) printError("The output file must end in .svg, .dot, .png or .json: " + output);
    return format;
}

// Rendering failures and write failures both end in status 1; on success the bytes go unchanged to
// stdout or to the truncated file.
int writeOutput(const std::string& output, const Expected<std::string>& bytes) {
    if (!bytes) {
        printError(bytes.error().message);
        return 1;
    }
    if (output.empty()) {
        std::fwrite(bytes->data(), 1, bytes->size(), stdout);
        return 0;
    }
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    // Closing before the check makes a failed flush show in the stream state as well as a failed
    // write.
    out.close();
    if (!out) {
        printError("Cannot write " + output);
        return 1;
    }
    return 0;
}

}  // namespace

// Usage problems (a bad extension, an unknown start node) exit with 2, unreadable folders or
// output with 1.
int runMap(const std::string& dir, const MapArguments& a) {
    const auto format = outputFormat(a.output);
    if (!format) return 2;
    if (!isFolder(dir)) {
        printError("Cannot read the folder " + dir);
        return 1;
    }
    Findings findings;  // the map draws broken references; the check reports them
    const CheckedDisc disc = readCheckedDisc(dir, findings);
    // The folder is checked a second time through disc.root, the root that the read produced.
    if (!isFolder(disc.root)) {
        printError("Cannot read the folder " + dir);
        return 1;
    }
    MapOptions options;
    options.menus = a.menus;
    options.playItems = a.playItems;
    ReferenceGraph graph =
        buildReferenceGraph(disc, options, [&disc](const MenuStream& s) { return loadDiscMenu(disc, s); });
    // When several start options are given the last assignment wins: a PlayList over an object, an
    // object over a title.
    std::string start;
    if (a.title) start = titleNodeId(*a.title);
    if (a.object) start = objectNodeId(*a.object);
    if (!a.playList.empty()) start = playListNodeId(a.playList);
    if (!start.empty()) {
        if (!graph.node(start)) {
            printError("The disc has no " + start);
            return 2;
        }
        // The graph is cut down to the nodes the start node reaches.
        graph = reachableFrom(graph, start);
    }
    return writeOutput(a.output, renderMap(graph, *format));
}

int runMenuMap(const std::vector<std::string>& args, const std::string& output) {
    std::size_t used = 0;
    const auto s = streamArgs(args, used);
    if (!s || used != args.size()) {
        printError("Expected DIR CLIP PID or FILE.m2ts PID");
        return 2;
    }
    const auto format = outputFormat(output);
    if (!format) return 2;
    const auto menu = loadMenu(*s);
    if (!menu) return 1;
    // The clip name is the CLIP argument, or for FILE.m2ts the file name without its extension;
    // the PID falls back to 0 only if it cannot be parsed, a case loadMenu has already rejected.
    const MenuStream stream{s->clip.empty() ? s->file.stem().string() : s->clip,
                            static_cast<std::uint16_t>(parseHex(s->pidText, 4).value_or(0))};
    const ReferenceGraph graph = buildMenuGraph(*menu, stream);
    const ButtonThumbnails thumbnails(*menu, stream, graph);
    return writeOutput(output, renderMap(graph, *format, thumbnails.drawing()));
}

}  // namespace navelo::cli
