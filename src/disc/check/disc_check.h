#pragma once
// The disc check: reads a BDMV folder and lists what is wrong with it.
#include <string>

#include "clip/ts_pass.h"
#include "disc/check/finding.h"

namespace navelo {

struct CheckOptions {
    // Read every stream file once too: its PIDs against the clip, sync bytes,
    // continuity, and the IG menus it carries.
    bool streams = false;
};

// folder: the BDMV folder (a separator is added when missing). The findings
// come in rule order: folder, read failures, index, movie objects, PlayLists,
// sound, BD-J objects, then the stream files. The callbacks report progress
// over the stream files and can cancel; the findings so far are returned.
Findings checkDisc(const std::string& folder, const CheckOptions& options = {},
                   const TsPassCallbacks& callbacks = {});

}  // namespace navelo
