#pragma once
// A PlayList as a JSON model: every field in the units the file stores (IN
// and OUT times in 45 kHz ticks), coded fields with their names, the
// user-operation masks as named booleans beside their words.
#include "core/json_model.h"

#include "playlist/playlist_model.h"

namespace navelo {

JsonModel uoMaskJson(const TUOMaskTable& mask);
JsonModel playListJson(const TMPLS& model);

}  // namespace navelo
