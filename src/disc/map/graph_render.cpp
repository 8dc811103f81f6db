#include "disc/map/graph_render.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string_view>

#include <fmt/format.h>

#include "disc/map/graph_json.h"

namespace navelo {
namespace fs = std::filesystem;

namespace {

// Graphviz takes its texts as char*; it copies them and never writes to them.
char* gv(const std::string& s) { return const_cast<char*>(s.c_str()); }
char* gv(const char* s) { return const_cast<char*>(s); }

void set(void* object, const char* name, const std::string& value) { agsafeset(object, gv(name), gv(value), gv("")); }

struct Style {
    const char* shape;
    const char* fill;
    const char* style;
};

Style styleOf(MapNodeKind kind) {
    switch (kind) {
        case MapNodeKind::FirstPlay:
        case MapNodeKind::TopMenu: return {"house", "#ffd27f", "filled"};
        case MapNodeKind::Title: return {"box", "#ffe3a8", "filled,rounded"};
        case MapNodeKind::MovieObject: return {"box", "#cfe0ff", "filled"};
        case MapNodeKind::BdjObject: return {"box3d", "#dccfff", "filled"};
        case MapNodeKind::PlayList: return {"tab", "#cdeccd", "filled"};
        case MapNodeKind::PlayItem: return {"box", "#e6f6e6", "filled"};
        case MapNodeKind::Clip: return {"cylinder", "#e6e6e6", "filled"};
        case MapNodeKind::Menu: return {"box", "#ffffff", "filled"};
        case MapNodeKind::MenuPage: return {"note", "#ffe1ec", "filled"};
        case MapNodeKind::Button: return {"box", "#ffffff", "filled,rounded"};
        case MapNodeKind::Computed: return {"octagon", "#fff2d6", "filled,dashed"};
        case MapNodeKind::Missing: return {"box", "#ffd9d9", "filled,bold"};
    }
    return {"box", "#ffffff", "filled"};
}

// Nodes of one kind that sit on one rank, top to bottom: entries, then PlayLists, then clips.
const char* rankOf(MapNodeKind kind) {
    switch (kind) {
        case MapNodeKind::FirstPlay:
        case MapNodeKind::TopMenu:
        case MapNodeKind::Title: return "min";
        case MapNodeKind::PlayList: return "same";
        default: return nullptr;
    }
}

struct GraphDeleter {
    void operator()(Agraph_t* g) const { agclose(g); }
};
// One Graphviz context for the whole run: its text layout keeps, between
// calls, pointers into the font table of the context it last worked for, so
// a context freed and made anew leaves it pointing at freed memory.
GVC_t* graphvizContext() {
    static GVC_t* const context = gvContext();
    return context;
}

class GraphvizGraph {
public:
    GraphvizGraph(const ReferenceGraph& graph, const MapDrawing& drawing) : graph_(graph), drawing_(drawing) {
        g_.reset(agopen(gv("disc"), Agdirected, nullptr));
        Agraph_t* g = g_.get();
        set(g, "rankdir", "TB");
        set(g, "nodesep", "0.25");
        set(g, "ranksep", "0.45");
        set(g, "fontname", "Helvetica");
        set(g, "fontsize", "11");
        set(g, "forcelabels", "true");
        agattr(g, AGNODE, gv("fontname"), gv("Helvetica"));
        agattr(g, AGNODE, gv("fontsize"), gv("10"));
        agattr(g, AGNODE, gv("margin"), gv("0.08,0.03"));
        agattr(g, AGNODE, gv("height"), gv("0.3"));
        agattr(g, AGEDGE, gv("fontname"), gv("Helvetica"));
        agattr(g, AGEDGE, gv("fontsize"), gv("8"));
        agattr(g, AGEDGE, gv("arrowsize"), gv("0.6"));
        for (std::size_t i = 0; i < graph.nodes.size(); ++i) addNode(i);
        for (const auto& e : graph.edges) {
            if (e.kind == MapEdgeKind::Clip) ++clipEdges_[e.from];
        }
        for (const auto& e : graph.edges) addEdge(e);
        addRanks();
        stackClips();
    }

    Agraph_t* get() const { return g_.get(); }

private:
    // The subgraph holding the nodes whose cluster is `id`, made on first use inside its own cluster's.
    Agraph_t* clusterOf(const std::string& id) {
        if (id.empty()) return g_.get();
        if (const auto it = clusters_.find(id); it != clusters_.end()) return it->second;
        const MapNode* holder = graph_.node(id);
        Agraph_t* parent = clusterOf(holder ? holder->cluster : std::string());
        Agraph_t* sub = agsubg(parent, gv(fmt::format("cluster_{}", clusters_.size())), 1);
        set(sub, "label", holder ? holder->label : id);
        set(sub, "style", "rounded,filled");
        set(sub, "fillcolor", holder && holder->kind == MapNodeKind::Menu ? "#fafafa" : "#fff6f9");
        set(sub, "color", "#b0b0b0");
        set(sub, "fontsize", "10");
        clusters_[id] = sub;
        return sub;
    }

    void addNode(std::size_t i) {
        const MapNode& n = graph_.nodes[i];
        if (n.kind == MapNodeKind::Menu) return;  // drawn as the cluster of its pages
        // A page sits in a cluster of its own, with its buttons.
        Agraph_t* where = clusterOf(n.kind == MapNodeKind::MenuPage ? n.id : n.cluster);
        Agnode_t* node = agnode(where, gv(fmt::format("n{}", i)), 1);
        nodes_[n.id] = node;
        const Style s = styleOf(n.kind);
        set(node, "id", n.id);
        set(node, "shape", s.shape);
        set(node, "style", s.style);
        set(node, "fillcolor", s.fill);
        std::string label = n.label;
        for (const auto& d : n.details) label += "\n" + d;
        set(node, "label", label);
        set(node, "tooltip", n.id);
        if (n.kind == MapNodeKind::Missing) {
            set(node, "color", "#d00000");
            set(node, "fontcolor", "#b00000");
        }
        if (n.kind == MapNodeKind::Computed) set(node, "color", "#d08000");
        if (n.kind == MapNodeKind::Button && n.autoAction) set(node, "peripheries", "2");
        if (const auto it = drawing_.images.find(n.id); it != drawing_.images.end()) {
            set(node, "image", it->second.string());
            set(node, "imagescale", "true");
            set(node, "labelloc", "b");
            set(node, "height", "0.9");
            set(node, "width", "1.1");
            set(node, "fixedsize", "false");
        }
        if (const char* rank = rankOf(n.kind); rank && n.cluster.empty()) ranks_[rank].push_back(node);
    }

    void addEdge(const MapEdge& e) {
        const auto from = nodes_.find(e.from);
        const auto to = nodes_.find(e.to);
        if (from == nodes_.end() || to == nodes_.end()) return;
        Agedge_t* edge = agedge(g_.get(), from->second, to->second, nullptr, 1);
        if (!edge) return;
        set(edge, "label", e.label);
        const MapNode* target = graph_.node(e.to);
        const char* colour = "#404040";
        const char* style = "solid";
        switch (e.kind) {
            case MapEdgeKind::Entry: colour = "#a06000"; style = "bold"; break;
            case MapEdgeKind::Clip:
            case MapEdgeKind::PlayItem: colour = "#607060"; break;
            case MapEdgeKind::Angle: colour = "#607060"; style = "dotted"; break;
            case MapEdgeKind::SubPlayItem: colour = "#808080"; style = "dashed"; break;
            case MapEdgeKind::Accessible: colour = "#7050c0"; style = "dashed"; break;
            case MapEdgeKind::Menu: colour = "#c04080"; break;
            case MapEdgeKind::Neighbour: colour = "#6090c0"; break;
            case MapEdgeKind::Default: colour = "#c04080"; style = "dashed"; break;
            case MapEdgeKind::Likely: colour = "#d08000"; style = "dotted"; break;
            case MapEdgeKind::Command: break;
        }
        if (target && target->kind == MapNodeKind::Missing) colour = "#d00000";
        set(edge, "color", colour);
        set(edge, "fontcolor", colour);
        set(edge, "style", style);
        // Neighbours and guesses do not shape the ranks. Graphviz 2.43 frees
        // twice the label nodes it makes for edges within and between
        // clusters (and for edges that do not constrain the ranks), so the
        // text of such edges is placed after the layout instead.
        const MapNode* source = graph_.node(e.from);
        const bool inCluster = (source && (!source->cluster.empty() || source->kind == MapNodeKind::MenuPage)) ||
                               (target && (!target->cluster.empty() || target->kind == MapNodeKind::MenuPage));
        if (e.kind == MapEdgeKind::Neighbour || e.kind == MapEdgeKind::Likely) set(edge, "constraint", "false");
        // The clips of a stacked PlayList (below) carry their PlayItem numbers at the arrow head, out of the ranks.
        const bool stacked = e.kind == MapEdgeKind::Clip && clipEdges_[e.from] > kClipsInOneRow;
        if (stacked) {
            set(edge, "label", "");
            set(edge, "headlabel", e.label);
            set(edge, "labelfontsize", "8");
            set(edge, "labelfontcolor", colour);
        } else if (inCluster || e.kind == MapEdgeKind::Neighbour || e.kind == MapEdgeKind::Likely) {
            set(edge, "label", "");
            set(edge, "xlabel", e.label);
        }
        if (e.kind == MapEdgeKind::Neighbour) set(edge, "arrowsize", "0.4");
    }

    void addRanks() {
        std::size_t k = 0;
        for (const auto& [rank, members] : ranks_) {
            Agraph_t* sub = agsubg(g_.get(), gv(fmt::format("rank_{}", k++)), 1);
            set(sub, "rank", rank);
            for (Agnode_t* n : members) agsubnode(sub, n, 1);
            // First Play, Top Menu and the titles left to right in their order.
            if (std::string_view(rank) != "min") continue;
            for (std::size_t i = 1; i < members.size(); ++i) {
                Agedge_t* order = agedge(sub, members[i - 1], members[i], nullptr, 1);
                set(order, "style", "invis");
            }
        }
    }

    // A PlayList of many clips would spread them over one very wide row:
    // they are stacked in a block about as wide as it is high instead.
    void stackClips() {
        std::map<std::string, std::vector<Agnode_t*>> clipsOf;
        std::set<std::pair<std::string, Agnode_t*>> seen;
        for (const auto& e : graph_.edges) {
            if (e.kind != MapEdgeKind::Clip) continue;
            const auto to = nodes_.find(e.to);
            if (to == nodes_.end() || !seen.emplace(e.from, to->second).second) continue;
            clipsOf[e.from].push_back(to->second);
        }
        for (const auto& [playList, clips] : clipsOf) {
            if (clips.size() <= kClipsInOneRow) continue;
            const auto columns = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(clips.size()))));
            for (std::size_t i = columns; i < clips.size(); ++i) {
                Agedge_t* below = agedge(g_.get(), clips[i - columns], clips[i], nullptr, 1);
                set(below, "style", "invis");
                set(below, "weight", "50");  // straight columns
            }
        }
    }

    static constexpr std::size_t kClipsInOneRow = 6;
    std::map<std::string, std::size_t> clipEdges_;  // PlayList id -> its PlayItem clip edges

    const ReferenceGraph& graph_;
    const MapDrawing& drawing_;
    std::unique_ptr<Agraph_t, GraphDeleter> g_;
    std::map<std::string, Agraph_t*> clusters_;
    std::map<std::string, Agnode_t*> nodes_;
    std::map<std::string, std::vector<Agnode_t*>> ranks_;
};

std::string base64(const std::string& bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 3; ++k) v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k) out += k <= n ? kDigits[(v >> (18 - 6 * k)) & 63u] : '=';
    }
    return out;
}

// The pictures an SVG names by file, carried in the SVG itself.
std::string embedImages(std::string svg, const MapDrawing& drawing) {
    for (const auto& [id, path] : drawing.images) {
        const std::string href = "xlink:href=\"" + path.string() + "\"";
        std::ifstream in(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::string uri = "xlink:href=\"data:image/png;base64," + base64(bytes) + "\"";
        for (std::size_t at = svg.find(href); at != std::string::npos; at = svg.find(href, at + uri.size())) {
            svg.replace(at, href.size(), uri);
        }
    }
    return svg;
}

}  // namespace

std::optional<MapFormat> mapFormatOf(const fs::path& file) {
    std::string ext = file.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".svg") return MapFormat::Svg;
    if (ext == ".dot" || ext == ".gv") return MapFormat::Dot;
    if (ext == ".png") return MapFormat::Png;
    if (ext == ".json") return MapFormat::Json;
    return std::nullopt;
}

namespace {

// Lays the graph out and draws it; empty when Graphviz drew nothing.
Expected<std::string> layOutAndDraw(const ReferenceGraph& graph, MapFormat format, const MapDrawing& drawing) {
    GraphvizGraph g(graph, drawing);
    GVC_t* const context = graphvizContext();
    if (gvLayout(context, g.get(), "dot") != 0) return Error{"", 0, "", "Graphviz could not lay out the graph"};
    char* data = nullptr;
    unsigned int length = 0;
    const int failed = gvRenderData(context, g.get(), format == MapFormat::Svg ? "svg" : "png", &data, &length);
    std::string bytes = data ? std::string(data, length) : std::string();
    if (data) gvFreeRenderData(data);
    gvFreeLayout(context, g.get());
    if (failed != 0) return Error{"", 0, "", "Graphviz could not draw the graph"};
    return bytes;
}

}  // namespace

Expected<std::string> renderMap(const ReferenceGraph& graph, MapFormat format, const MapDrawing& drawing) {
    if (format == MapFormat::Json) return mapJson(graph);
    if (format == MapFormat::Dot) {
        GraphvizGraph g(graph, drawing);
        char* buffer = nullptr;
        std::size_t size = 0;
        FILE* out = open_memstream(&buffer, &size);
        if (!out) return Error{"", 0, "", "Cannot write the graph"};
        agwrite(g.get(), out);
        std::fclose(out);
        std::string text(buffer, size);
        std::free(buffer);
        return text;
    }
    auto bytes = layOutAndDraw(graph, format, drawing);
    // Graphviz's PNG drawing gives up silently on some large graphs with
    // pictures in their nodes; the graph is then drawn without the pictures.
    if (bytes && bytes->empty() && !drawing.images.empty()) bytes = layOutAndDraw(graph, format, {});
    if (!bytes) return bytes;
    if (bytes->empty()) return Error{"", 0, "", "Graphviz drew nothing"};
    if (format == MapFormat::Svg) return embedImages(std::move(*bytes), drawing);
    return bytes;
}

}  // namespace navelo

#if defined(__SANITIZE_ADDRESS__)
// Graphviz 2.43 leaks in its own layout (virtual edges of clusters) and
// configuration, and the font libraries its text layout loads keep caches
// for the life of the process. Graphviz is built without frame pointers, so
// its leaks show only its allocator as their origin: the whole library is
// named. Our own use of it closes every graph and layout; the one context
// lives as long as the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libgvc.so\nleak:libcgraph.so\nleak:libgvplugin_dot_layout.so\nleak:libgvplugin_pango.so\n"
           "leak:libfontconfig.so\nleak:libpango\nleak:libcairo.so\nleak:libglib-2.0.so\n";
}
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
