#pragma once
// Where the parts of sound.bdmv lie: the SoundIndex, each entry's attributes
// ("SoundIndex/entry[i]"), each entry's sample data ("SoundData/entry[i]").
#include <cstdint>
#include <span>
#include <string>

#include "core/field_span.h"
#include "sound/sound_file.h"

namespace navelo {

// The spans the reader records; none for bytes it refuses or finds cut short.
FieldSpans soundSpans(std::span<const std::uint8_t> bytes);

// sound.bdmv as it would be saved now, its spans and the place selected.
SelectedPlace soundPlace(const TSND& model, std::string path);

}  // namespace navelo
