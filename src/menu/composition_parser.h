#pragma once
// The interactive composition's pages: page headers, effect sequences, button
// overlap groups and buttons with their navigation commands.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/error.h"
#include "menu/ig_model.h"

namespace navelo {

// Reads `count` pages from composition data (what follows the fixed header
// fields). Reading stops at the first page that runs past the data; the pages
// read whole are kept and a message says where it stopped.
std::vector<TPage> parsePages(std::span<const std::uint8_t> data, std::size_t count, std::vector<std::string>& problems);

// A page's buttons indexed by button_id.
TPageButton buildButtonTable(const TPage& page);

// The data of the menu's composition: its fragments joined.
std::vector<std::uint8_t> firstCompositionData(const IgMenu& menu);

// Parses the pages of a loaded menu and builds their button tables.
void buildPages(IgMenu& menu);

// Makes composition `index` of the stream the menu's own: its header fields
// and pages, and the palettes and objects in force for it. False (nothing
// changed) when there is no such composition. A menu without any composition
// gets the palettes and objects in force at the end of the stream by index 0.
bool chooseComposition(IgMenu& menu, std::size_t index);

// A whole interactive composition segment's payload, from the video
// descriptor on (no 3-byte segment header), as one complete fragment.
Expected<TIGSc> parseInteractiveComposition(std::span<const std::uint8_t> payload, std::vector<std::string>& problems);

}  // namespace navelo
