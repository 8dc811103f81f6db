#pragma once
// The Menu tab's cell texts: the information label, the page header fields,
// the BOG, button and command grids and the effects grids.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/grid_text.h"
#include "menu/ig_model.h"

namespace navelo {

// "1920x1080 @ 23.976, 2 pages".
std::string menuInfoLabel(const TIGSc& c);
// The page list: each page_id in decimal.
std::vector<std::string> pageListItems(const TIGSc& c);
// The object list (4 hex digits of each entry's object_id) and the palette list (2 hex digits).
std::vector<std::string> objectListItems(const IgMenu& menu);
std::vector<std::string> paletteListItems(const IgMenu& menu);
// The user time-out field: h:mm:ss, whole seconds rounded down.
std::string userTimeOutText(std::uint32_t ticks90k);
// An effect duration: h:mm:ss,zzz, milliseconds rounded down.
std::string effectDurationText(std::uint32_t ticks90k);

// The composition chooser: "000: PTS 0:01:54,987, number 0, Epoch start", one per composition kept.
std::vector<std::string> compositionListItems(const IgMenu& menu);
// "Normal case", "Acquisition point", "Epoch start", "Epoch continue".
std::string compositionStateName(std::uint8_t state);
// Every composition kept: number in the stream, PTS, composition_number, state, pages.
GridText compositionGrid(const IgMenu& menu);

struct HeaderField {
    std::string hint;
    std::string value;
};
// The header fields of a page, in the order of the header group.
std::vector<HeaderField> pageHeaderFields(const TPage& page);

// sgBOG, transposed: the header row is the id row.
GridText bogGrid(const TPage& page);
GridText buttonGrid(const TBOG& bog);
// The texts of a button grid row.
std::vector<std::string> buttonRow(const TIGbutton& b);
GridText buttonCommandGrid(const TIGbutton& button);
GridText effectWindowsGrid(const Teffectseq& s);
GridText effectEffectsGrid(const Teffectseq& s);
GridText effectObjectsGrid(const Teffect& e);

inline constexpr int kButtonGridColumns = 20;
// Columns of the button grid that name objects, by state.
inline constexpr int kColNormalStart = 9, kColNormalEnd = 10, kColSelectedStart = 13, kColSelectedEnd = 14,
                     kColActivatedStart = 17, kColActivatedEnd = 18;
// The object a button grid column shows (0xFFFF for the other columns).
std::uint16_t objectOfColumn(const TIGbutton& b, int column);

}  // namespace navelo
