#pragma once
// The disc check: reads a BDMV folder and lists what is wrong with it.
#include <string>

#include "disc/check/finding.h"

namespace navelo {

// folder: the BDMV folder (a separator is added when missing). The findings
// come in rule order: folder, read failures, index, movie objects, PlayLists,
// sound, BD-J objects.
Findings checkDisc(const std::string& folder);

}  // namespace navelo
