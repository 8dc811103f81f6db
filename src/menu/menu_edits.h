#pragma once
// Edits of the Menu tab on the in-memory menu (an IG stream is never written):
// button cells of the button grid and the cropping of an effect's
// composition object.
#include <cstdint>
#include <optional>
#include <string>

#include "menu/ig_model.h"

namespace navelo {

// The edit mask of a button grid column: ">AAAA" for "value" and "s.sound",
// ">L" for "a.act.", "n.repeat" and "s.repeat", "" (no edit) otherwise.
std::string buttonEditMask(int column);

// Stores an edited cell of button `index` of BOG `bog` on page `page`, in the
// BOG and in the page's button table. Returns the cell's text afterwards, or
// nothing when the edit changes nothing (a column without a mask, a value
// that still holds a blank, indexes outside the tables).
std::optional<std::string> editButtonCell(IgMenu& menu, std::size_t page, std::size_t bog, std::size_t index, int column,
                                          const std::string& text, std::size_t soundCount);

enum class CropField { X, Y, Width, Height };
// A crop field left with `value`: the low 16 bits are stored; a negative value
// is ignored. False when nothing was stored.
bool setCropValue(Teffectseq& sequence, std::size_t effect, std::size_t object, CropField field, long long value);

}  // namespace navelo
