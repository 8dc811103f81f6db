#pragma once
// The whole disc as one JSON model (`dump`): the load checklist, the model of
// every file keyed by its path under the BDMV folder, the IG menus of the
// clips on request, and the cross references between titles, objects,
// PlayLists and clips. BACKUP/ is left out: its copies are the load's business.
#include <string>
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

DiscJson discJson(const std::string& folder, const DiscJsonOptions& options);

}  // namespace navelo
