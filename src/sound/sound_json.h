#pragma once
// sound.bdmv as a JSON model: the entries with their audio attributes and
// sizes, and every byte the writer keeps; the samples themselves stay out.
#include "core/json_model.h"

#include "sound/sound_file.h"

namespace navelo {

JsonModel soundJson(const TSND& model);

}  // namespace navelo
