#pragma once
// Where the blocks of a clip information file lie: ClipInfo, SequenceInfo,
// ProgramInfo with each program sequence and stream entry, CPI with each
// EP_map entry, ClipMark and ExtensionData.
#include <cstdint>
#include <span>
#include <string>

#include "clip/clip_model.h"
#include "core/field_span.h"

namespace navelo {

// The spans the reader records; none for bytes it refuses or finds cut short.
FieldSpans clipSpans(std::span<const std::uint8_t> bytes);

// The clip as it would be saved now (file: "CLIPINF/00001.clpi"), its spans
// and the place selected; without bytes when the writer refuses the model.
SelectedPlace clipPlace(const TCLPI& model, std::string file, std::string path);

}  // namespace navelo
