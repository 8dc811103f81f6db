/*
 * Draws a menu page and its parts onto RGBA canvases. setButtonStates builds one state per
 * button-table index from the page's BOGs; composePage uses it to draw each shown button's normal
 * picture over a copy of the background, then the selected button's picture on top, gathering id
 * labels and frames as options ask. blendOnto is the one alpha-blending step used by the composer,
 * the background, the palette swatches and the object view, and it keeps the canvas opaque.
 */
#include "menu/page_composer.h"

#include <algorithm>

#include <fmt/format.h>

namespace navelo {

ButtonStates setButtonStates(const IgMenu& menu, std::size_t page) {
    // A page outside the composition or the button tables gives no states.
    if (page >= menu.composition.pages.size() || page >= menu.pageButtons.size()) return {};
    // Sized by the page's button table and indexed by button_id.
    ButtonStates states(menu.pageButtons[page].size());
    const TPage& p = menu.composition.pages[page];
    for (std::size_t i = 0; i < p.BOGs.size(); ++i) {
        const TBOG& bog = p.BOGs[i];
        for (std::size_t j = 0; j < bog.buttons.size(); ++j) {
            const TIGbutton& b = bog.buttons[j];
            ButtonState& s = states[b.button_id];
            s.bog = static_cast<std::uint8_t>(i);
            s.indexInBog = static_cast<std::uint8_t>(j);
            // A button animates when its start and end objects differ.
            s.normalAnimating = b.normal_start_object_id_ref != b.normal_end_object_id_ref;
            s.selectedAnimating = b.selected_start_object_id_ref != b.selected_end_object_id_ref;
            s.normalRepeat = b.normal_repeat_flag == 1;
            s.selectedRepeat = b.selected_repeat_flag == 1;
            // Only the BOG's default valid button is shown; a BOG whose default is kNoButton shows
            // none.
            s.shown = bog.default_valid_button_id_ref != kNoButton && bog.default_valid_button_id_ref == b.button_id;
        }
    }
    return states;
}

RgbaPicture makeBackground(Rgba colour, const RgbaPicture* picture) {
    // No picture, or an empty one: the colour over 1920 × 1080.
    if (!picture || picture->empty()) return RgbaPicture(1920, 1080, colour);
    RgbaPicture canvas(picture->width, picture->height, colour);
    blendOnto(canvas, *picture, 0, 0);
    return canvas;
}

void blendOnto(RgbaPicture& canvas, const RgbaPicture& picture, int x, int y) {
    // The drawn area is clipped to the canvas on all four sides.
    const int x0 = std::max(0, x);
    const int y0 = std::max(0, y);
    const int x1 = std::min(canvas.width, x + picture.width);
    const int y1 = std::min(canvas.height, y + picture.height);
    for (int cy = y0; cy < y1; ++cy) {
        const Rgba* src = &picture.pixels[static_cast<std::size_t>(cy - y) * static_cast<std::size_t>(picture.width) +
                                          static_cast<std::size_t>(x0 - x)];
        Rgba* dst = &canvas.at(x0, cy);
        for (int cx = x0; cx < x1; ++cx, ++src, ++dst) {
            const Rgba s = *src;
            const unsigned a = s >> 24;  // alpha is the last byte in memory
            if (a == 0) continue;
            // An opaque pixel is copied with its alpha forced to 255.
            if (a == 255) {
                *dst = s | 0xFF000000u;
                continue;
            }
            const auto sb = unpackRgba(s);
            const auto db = unpackRgba(*dst);
            auto mix = [a](unsigned sc, unsigned dc) {
                // Rounded mix: source 255 over 0 at alpha 128 gives (32640 + 127) / 255 = 128.
                return static_cast<std::uint8_t>((sc * a + dc * (255 - a) + 127) / 255);
            };
            *dst = packRgba(mix(sb[0], db[0]), mix(sb[1], db[1]), mix(sb[2], db[2]), 255);
        }
    }
}

void frameRect(RgbaPicture& canvas, int x0, int y0, int x1, int y1, Rgba colour) {
    // An empty or inverted rectangle draws nothing; pixels off the canvas are skipped.
    if (x1 <= x0 || y1 <= y0) return;
    auto put = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < canvas.width && y < canvas.height) canvas.at(x, y) = colour;
    };
    for (int x = x0; x < x1; ++x) {
        put(x, y0);
        // The right and bottom edges are exclusive, so the frame lies on y1 - 1 and x1 - 1.
        put(x, y1 - 1);
    }
    for (int y = y0; y < y1; ++y) {
        put(x0, y);
        put(x1 - 1, y);
    }
}

std::uint16_t startSelection(const IgMenu& menu, std::size_t page) {
    if (page >= menu.composition.pages.size()) return kNoButton;
    const std::uint16_t id = menu.composition.pages[page].default_selected_button_id_ref;
    // A default id beyond the page's table gives no selection.
    return id < menu.pageButtons[page].size() ? id : kNoButton;
}

ComposedPage composePage(const IgMenu& menu, MenuPictures& pictures, std::size_t page, std::uint16_t selected,
                         const RgbaPicture& background, const PageDrawOptions& options) {
    ComposedPage out;
    // The canvas starts as the background, and a page out of range returns it unchanged.
    out.canvas = background;
    if (page >= menu.composition.pages.size() || page >= menu.pageButtons.size()) return out;
    const TPage& p = menu.composition.pages[page];
    const TPageButton& table = menu.pageButtons[page];
    const ButtonStates states = setButtonStates(menu, page);
    const MenuColours& col = options.colours;

    auto draw = [&](const TIGbutton& b, std::uint16_t objectId, bool isSelected) {
        // An object id beyond the menu's objects draws nothing and is not counted.
        if (objectId >= menu.objectCount()) return;
        // The picture is decoded in the page's palette.
        const RgbaPicture& pic = pictures.picture(objectId, p.palette_id_ref);
        const int x = b.button_horizontal_position;
        const int y = b.button_vertical_position;
        // The button's own area is restored from the background first.
        for (int cy = std::max(0, y); cy < std::min(out.canvas.height, y + pic.height); ++cy) {
            const int cx0 = std::max(0, x);
            const int cx1 = std::min(out.canvas.width, x + pic.width);
            // Restoring the background first makes the selected picture replace the normal one
            // under it rather than blend over it; rows are read with the background's width, which
            // the canvas copied.
            const std::size_t at = static_cast<std::size_t>(cy) * static_cast<std::size_t>(background.width) + static_cast<std::size_t>(cx0);
            if (cx1 > cx0) std::copy_n(background.pixels.begin() + static_cast<std::ptrdiff_t>(at), cx1 - cx0, &out.canvas.at(cx0, cy));
        }
        blendOnto(out.canvas, pic, x, y);
        ++out.buttonsDrawn;
        // A button with no navigation commands takes the invalid colours.
        const bool valid = !b.navigation_commands.empty();
        const Rgba label = !valid ? col.invalidButton : isSelected ? col.selectedButton : col.normalButton;
        const Rgba frame = !valid ? col.invalidFrame : isSelected ? col.selectedFrame : col.normalFrame;
        if (options.showButtonId) out.labels.push_back({x + 3, y + 3, fmt::format("{:04X}", b.button_id), label});
        if (options.showObjectId) {
            // The object label sits 28 px from the right and 16 px from the bottom, and it names
            // the normal start object even when the selected picture is drawn.
            out.labels.push_back({x + pic.width - 28, y + pic.height - 16, fmt::format("{:04X}", b.normal_start_object_id_ref), label});
        }
        if (options.showButtonFrame) frameRect(out.canvas, x, y, x + pic.width, y + pic.height, frame);
    };

    // Buttons are drawn in table order, skipping unshown states and vacant entries.
    for (std::size_t id = 0; id < states.size(); ++id) {
        if (!states[id].shown || table[id].button_id == kNoButton) continue;
        draw(table[id], table[id].normal_start_object_id_ref, false);
    }
    // Drawn last so it lies on top; it counts in buttonsDrawn a second time when it is also shown.
    if (selected < table.size() && table[selected].button_id != kNoButton) {
        draw(table[selected], table[selected].selected_start_object_id_ref, true);
    }
    return out;
}

}  // namespace navelo

namespace navelo {

RgbaPicture paletteSwatches(const TRGBApalettes& palette, Rgba background) {
    // The background is made opaque.
    RgbaPicture pic(350, 180, background | 0xFF000000u);
    const Rgba black = packRgba(0, 0, 0, 255);
    auto swatch = [&](int ox, int oy, Rgba inner) {
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 9; ++x) {
                // Each swatch is 9 × 9 with its outer corners left out, a black edge and black
                // inner corners around the colour.
                const bool outerCorner = (x == 0 || x == 8) && (y == 0 || y == 8);
                if (outerCorner) continue;
                const bool edge = x == 0 || x == 8 || y == 0 || y == 8;
                const bool innerCorner = (x == 1 || x == 7) && (y == 1 || y == 7);
                pic.at(ox + x, oy + y) = edge || innerCorner ? black : inner;
            }
        }
    };
    for (int n = 0; n < 256; ++n) {
        // Two 16 × 16 grids at a 10-pixel pitch: colours from x 10 and opacity from x 180.
        const int row = n / 16, column = n % 16;
        const auto e = unpackRgba(palette[static_cast<std::size_t>(n)]);
        swatch(10 + 10 * column, 10 + 10 * row, packRgba(e[0], e[1], e[2], 255));
        // Opacity shows as white blended by the entry's alpha over the background: alpha 0 shows
        // the background, 255 shows white.
        RgbaPicture white(1, 1, packRgba(255, 255, 255, e[3]));
        RgbaPicture cell(1, 1, background | 0xFF000000u);
        blendOnto(cell, white, 0, 0);
        swatch(180 + 10 * column, 10 + 10 * row, cell.pixels[0]);
    }
    return pic;
}

RgbaPicture objectOnBackground(const RgbaPicture& object, Rgba background) {
    // The background is made opaque, so transparent object pixels show it.
    RgbaPicture pic(object.width, object.height, background | 0xFF000000u);
    blendOnto(pic, object, 0, 0);
    return pic;
}

}  // namespace navelo
