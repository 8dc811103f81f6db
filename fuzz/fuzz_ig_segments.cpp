// The IG segment parser on a bare segment stream and, when it yields a menu,
// every object decoded in every palette and every page drawn.
#include <algorithm>
#include <span>
#include <vector>

#include "core/log.h"
#include "fuzz_check.h"
#include "menu/composition_parser.h"
#include "menu/menu_pictures.h"
#include "menu/menu_rows.h"
#include "menu/page_composer.h"
#include "menu/segment_parser.h"

using namespace navelo;

// One input decodes at most this many pixels across all its objects and
// palettes: with coverage counters on every pixel loop, a full screen costs a
// good part of a second, and the fuzzer learns nothing more from many pixels.
constexpr std::uint64_t kPixelBudget = 512ull * 512ull;
// A small canvas keeps drawing cheap; buttons off it are still clipped, which
// is what the test wants to exercise.
constexpr int kCanvasWidth = 64;
constexpr int kCanvasHeight = 36;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const IgMenu menu = parseIgSegments(std::span<const std::uint8_t>(data, size));
    (void)menuInfoLabel(menu.composition);
    (void)pageListItems(menu.composition);
    (void)objectListItems(menu);
    (void)paletteListItems(menu);
    fuzz::require(menu.pageButtons.size() == menu.composition.pages.size(), "a button table for every page");
    // Every further composition can be chosen (a few of them: each choice parses its pages).
    for (std::size_t i = 1; i < std::min<std::size_t>(menu.compositions.size(), 4); ++i) {
        IgMenu other = menu;
        fuzz::require(chooseComposition(other, i), "every composition kept can be chosen");
        fuzz::require(other.pageButtons.size() == other.composition.pages.size(), "a button table for every page");
        (void)objectListItems(other);
        (void)paletteListItems(other);
    }

    NullLogSink sink;
    Log log(sink);
    MenuPictures pictures(menu, &log);
    // The object list is indexed by id: most of its entries never occurred.
    std::vector<std::size_t> objectIds;
    for (std::size_t id = 0; id < menu.objectCount(); ++id) {
        if (menu.objects[id].occurred()) objectIds.push_back(id);
    }
    std::uint64_t budget = kPixelBudget;
    for (std::size_t paletteId = 0; paletteId < menu.paletteCount(); ++paletteId) {
        if (!menu.palettes[paletteId].occurred) continue;
        (void)pictures.palette(paletteId);
        for (const std::size_t objectId : objectIds) {
            const TIGobject& object = menu.objects[objectId];
            const std::uint64_t pixels = std::uint64_t{object.object_width} * object.object_height;
            if (pixels > budget) continue;
            budget -= pixels;
            const RgbaPicture& picture = pictures.picture(objectId, paletteId);
            if (!picture.empty()) {
                fuzz::require(picture.width == object.object_width && picture.height == object.object_height,
                              "a decoded object has its declared size");
                fuzz::require(picture.pixels.size() == pixels, "a decoded object has all its pixels");
            }
        }
    }

    RgbaPicture backdrop(kCanvasWidth, kCanvasHeight, packRgba(0, 0, 0, 0));
    const RgbaPicture background = makeBackground(PageDrawOptions{}.colours.background, &backdrop);
    PageDrawOptions options;
    options.showButtonId = true;
    options.showObjectId = true;
    options.showButtonFrame = true;
    std::size_t selections = 32;
    for (std::size_t page = 0; page < menu.composition.pages.size(); ++page) {
        const TPage& p = menu.composition.pages[page];
        // Drawing decodes the objects the buttons name; those too come out of the budget.
        bool affordable = true;
        for (const auto& bog : p.BOGs) {
            for (const auto& b : bog.buttons) {
                for (const std::uint16_t id : {b.normal_start_object_id_ref, b.selected_start_object_id_ref}) {
                    if (id >= menu.objectCount() || pictures.cached(id, p.palette_id_ref)) continue;
                    const std::uint64_t pixels = std::uint64_t{menu.objects[id].object_width} * menu.objects[id].object_height;
                    if (pixels > budget) {
                        affordable = false;
                    } else {
                        budget -= pixels;
                    }
                }
            }
        }
        if (!affordable) continue;
        (void)pageHeaderFields(p);
        (void)bogGrid(p);
        for (const auto& bog : p.BOGs) (void)buttonGrid(bog);
        const ComposedPage drawn = composePage(menu, pictures, page, startSelection(menu, page), background, options);
        fuzz::require(drawn.canvas.width == kCanvasWidth && drawn.canvas.height == kCanvasHeight, "the page keeps the canvas size");
        fuzz::require(std::all_of(drawn.canvas.pixels.begin(), drawn.canvas.pixels.end(), [](Rgba v) { return (v >> 24) == 0xFF; }),
                      "a drawn page is opaque");
        // A few buttons selected in turn: the selected state draws another object.
        // Each drawing walks the page's whole button table, so their number is capped.
        for (const auto& bog : p.BOGs) {
            for (const auto& b : bog.buttons) {
                if (selections == 0) break;
                --selections;
                (void)composePage(menu, pictures, page, b.button_id, background, options);
            }
        }
    }
    return 0;
}
