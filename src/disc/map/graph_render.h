#pragma once
// The disc map laid out and drawn by Graphviz: SVG, PNG, or DOT text.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "core/error.h"
#include "disc/map/reference_graph.h"

namespace navelo {

enum class MapFormat { Svg, Dot, Png, Json };

// The format a file name asks for by its extension (.svg, .dot, .png, .json; any letter case).
std::optional<MapFormat> mapFormatOf(const std::filesystem::path& file);

struct MapDrawing {
    // PNG pictures shown in nodes, by node id (button thumbnails). SVG
    // output carries them inside itself as data URIs.
    std::map<std::string, std::filesystem::path> images;
};

// The graph in the format, as bytes: DOT is the graph before layout (for
// other tools to lay out), SVG and PNG are laid out by dot. JSON is
// mapJson's text.
Expected<std::string> renderMap(const ReferenceGraph& graph, MapFormat format, const MapDrawing& drawing = {});

}  // namespace navelo
