#pragma once
// The disc map as JSON: {"nodes": [{"id","kind","label",...}], "edges": [{"from","to","kind","label"}]}.
#include <string>

#include "disc/map/reference_graph.h"

namespace navelo {

std::string mapJson(const ReferenceGraph& graph);

}  // namespace navelo
