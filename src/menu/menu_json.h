#pragma once
// An Interactive Graphics menu as a JSON model: the interactive composition
// with its pages, BOGs and buttons (neighbours, objects, sounds, commands as
// words and text), the effects, the palettes with their entries and the
// objects with their sizes.
#include "core/json_model.h"

#include "menu/ig_model.h"

namespace navelo {

JsonModel menuJson(const IgMenu& menu);

}  // namespace navelo
