/*
 * Serialises a ReferenceGraph with nlohmann::json into two arrays, nodes and edges, in graph
 * order, indented by two spaces and ended with a newline.
 */
#include "disc/map/graph_json.h"

#include <nlohmann/json.hpp>

namespace navelo {

std::string mapJson(const ReferenceGraph& graph) {
    nlohmann::json nodes = nlohmann::json::array();
    for (const auto& n : graph.nodes) {
        nlohmann::json j{{"id", n.id}, {"kind", mapNodeKindName(n.kind)}, {"label", n.label}};
        // cluster and details appear only when non-empty, and auto_action appears only on buttons.
        if (!n.cluster.empty()) j["cluster"] = n.cluster;
        if (!n.details.empty()) j["details"] = n.details;
        if (n.kind == MapNodeKind::Button) j["auto_action"] = n.autoAction;
        nodes.push_back(std::move(j));
    }
    nlohmann::json edges = nlohmann::json::array();
    for (const auto& e : graph.edges) {
        edges.push_back({{"from", e.from}, {"to", e.to}, {"kind", mapEdgeKindName(e.kind)}, {"label", e.label}});
    }
    return nlohmann::json{{"nodes", nodes}, {"edges", edges}}.dump(2) + "\n";
}

}  // namespace navelo
