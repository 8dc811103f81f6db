#pragma once
// Drawing a menu page: the background, then every shown button in its normal
// state and the selected button in its selected state, with the optional
// button frames; the id labels are handed back for the front end to letter.
#include <cstdint>
#include <string>
#include <vector>

#include "menu/ig_model.h"
#include "menu/menu_pictures.h"
#include "menu/picture.h"

namespace navelo {

// One entry per index of a page's button table.
struct ButtonState {
    bool shown = false;
    std::uint8_t bog = 0;
    std::uint8_t indexInBog = 0;
    bool normalAnimating = false;
    bool selectedAnimating = false;
    bool activatedAnimating = false;
    bool normalRepeat = false;
    bool selectedRepeat = false;
    std::uint16_t frame = 0;
};
using ButtonStates = std::vector<ButtonState>;

ButtonStates setButtonStates(const IgMenu& menu, std::size_t page);

struct MenuColours {
    Rgba background = packRgba(0, 0, 128, 255);       // "Menu background"
    Rgba selectedButton = packRgba(255, 255, 0, 255);
    Rgba normalButton = packRgba(255, 255, 255, 255);
    Rgba invalidButton = packRgba(128, 128, 128, 255);
    Rgba window = packRgba(0, 255, 0, 255);
    Rgba selectedFrame = packRgba(255, 0, 0, 255);
    Rgba normalFrame = packRgba(192, 192, 192, 255);
    Rgba invalidFrame = packRgba(0, 0, 0, 255);
    Rgba objectBackground = packRgba(192, 192, 192, 255);
};

struct PageDrawOptions {
    bool showButtonId = false;
    bool showObjectId = false;
    bool showButtonFrame = false;
    MenuColours colours;
};

// A 4-digit label to be written at (x, y) in black on `background`.
struct PageLabel {
    int x = 0;
    int y = 0;
    std::string text;
    Rgba background = 0;
};

struct ComposedPage {
    RgbaPicture canvas;  // opaque
    std::vector<PageLabel> labels;
    std::size_t buttonsDrawn = 0;
};

// The background buffer: the colour over the whole 1920 × 1080 area, or the
// picture (drawn over the colour by its alpha) at its own size.
RgbaPicture makeBackground(Rgba colour, const RgbaPicture* picture = nullptr);

// Draws `picture` onto the opaque canvas at (x, y), blended by its alpha; the
// parts outside the canvas are cut off.
void blendOnto(RgbaPicture& canvas, const RgbaPicture& picture, int x, int y);
// A one-pixel frame on the rectangle (x0, y0)-(x1, y1), right and bottom edges exclusive.
void frameRect(RgbaPicture& canvas, int x0, int y0, int x1, int y1, Rgba colour);

// The page as "Start" shows it: every shown button in its normal state, then
// the button `selected` (when it is in the page's table) in its selected state.
ComposedPage composePage(const IgMenu& menu, MenuPictures& pictures, std::size_t page, std::uint16_t selected,
                         const RgbaPicture& background, const PageDrawOptions& options);

// The button Start selects: the default selected button when it is in the table, else none.
std::uint16_t startSelection(const IgMenu& menu, std::size_t page);

}  // namespace navelo

namespace navelo {

// "View palette only": a 350 × 180 picture with the 256 entries as swatches,
// their colours on the left and their opacity (white) on the right.
RgbaPicture paletteSwatches(const TRGBApalettes& palette, Rgba background);
// The object view: the object drawn over the background colour at its own size.
RgbaPicture objectOnBackground(const RgbaPicture& object, Rgba background);

}  // namespace navelo
