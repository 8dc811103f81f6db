#pragma once
// The whole disc as one JSON model (`dump`): the load checklist, the model of
// every file keyed by its path under the BDMV folder, the IG menus of the
// clips on request, and the cross references between titles, objects,
// PlayLists and clips. BACKUP/ is left out: its copies are the load's business.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_model.h"

namespace navelo {

struct DiscJsonOptions {
    bool streams = false;  // the IG menus of every clip with an IG stream and a stream file
    bool epMap = false;    // the entry points of every clip's EP map
};

struct DiscJson {
    JsonModel model;
    // Files that could not be read (or not in whole): "PLAYLIST/00002.mpls: ...".
    std::vector<std::string> errors;
};

// The model as one tree.
DiscJson discJson(const std::string& folder, const DiscJsonOptions& options);

// The same model written to `out` as compact JSON and a newline, piece by
// piece: each file's model is built, written and freed before the next is
// read, so a disc of thousands of files never stands in memory as one tree.
// Returns the errors, as discJson does.
std::vector<std::string> writeDiscJson(const std::string& folder, const DiscJsonOptions& options, std::FILE* out);

}  // namespace navelo
