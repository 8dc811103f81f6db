#pragma once
// Where the parts of index.bdmv (first playback, top menu, each title) and
// MovieObject.bdmv (each movie object, each command's 12 bytes) lie.
#include <cstdint>
#include <span>
#include <string>

#include "core/field_span.h"
#include "navigation/index_file.h"
#include "navigation/movie_object.h"

namespace navelo {

// The spans the readers record; none for bytes they refuse or find cut short.
FieldSpans indexSpans(std::span<const std::uint8_t> bytes);
FieldSpans movieObjectSpans(std::span<const std::uint8_t> bytes);

// The file as it would be saved now, its spans and the place selected.
SelectedPlace indexPlace(const TINDX& model, std::string path);
SelectedPlace movieObjectPlace(const TMOBJ& model, std::string path);

}  // namespace navelo
