#pragma once
// A clip information file as a JSON model: ClipInfo, SequenceInfo,
// ProgramInfo, CPI and ClipMark with every kept byte; the entry points of
// the EP map decoded on request (they run to many thousands per clip).
#include "core/json_model.h"

#include "clip/clip_model.h"

namespace navelo {

struct ClipJsonOptions {
    bool epMap = false;
};

JsonModel clipJson(const TCLPI& model, ClipJsonOptions options = {});

}  // namespace navelo
