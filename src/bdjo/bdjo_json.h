#pragma once
// A BD-J object as a JSON model. The reader keeps no ExtensionData() block
// and no reserved bytes for this kind, so the model holds what it reads.
#include "core/json_model.h"

#include "bdjo/bdjo_model.h"

namespace navelo {

JsonModel bdjoJson(const TBDJO& model);

}  // namespace navelo
