#pragma once
// Where the segments of a loaded IG menu lie in the data gathered from its
// stream (IgMenu::resource): the chosen composition's segments, each
// object's fragments and each palette.
#include <cstdint>
#include <string>

#include "core/field_span.h"
#include "menu/ig_model.h"

namespace navelo {

// "Composition/segment[k]", "Object[id]/fragment[k]", "Palette[id]"; a
// reference that reaches past the data held is left out.
FieldSpans igSpans(const IgMenu& menu);

// The bytes around the place's segment (never the whole data, which may be
// large), with their offset in the data and its size. file: how the pane names the data.
SelectedPlace igPlace(const IgMenu& menu, std::string file, std::string path);

}  // namespace navelo
