// Drawing pages: blending by straight alpha, the buttons Start shows, frames
// and labels, and buttons whose objects are missing.
#include <gtest/gtest.h>

#include "ig_fixture.h"
#include "menu/page_composer.h"
#include "menu/segment_parser.h"

namespace navelo {
namespace {

using namespace test;

// Each line is one short colour run of w pixels (0x80 | w, so w must fit the six length bits)
// followed by 00 00, since a run ending exactly at the width does not end the line on its own;
// solid(20, 10, 1) gives ten lines of 00 94 01 00 00.
Bytes solid(int w, int h, std::uint8_t index) {
    Bytes rle;
    for (int y = 0; y < h; ++y) rle.insert(rle.end(), {0x00, static_cast<std::uint8_t>(0x80 | w), index, 0x00, 0x00});
    return rle;
}

TEST(Blend, StraightAlphaOverAnOpaqueCanvas) {
    // The canvas is opaque, so each result is the picture's colour weighted by its alpha plus the
    // canvas colour weighted by the rest.
    RgbaPicture canvas(3, 1, packRgba(0, 0, 100, 255));
    RgbaPicture pic(3, 1);
    pic.pixels = {packRgba(200, 0, 0, 0), packRgba(200, 0, 0, 255), packRgba(200, 0, 0, 51)};
    blendOnto(canvas, pic, 0, 0);
    EXPECT_EQ(canvas.pixels[0], packRgba(0, 0, 100, 255));
    EXPECT_EQ(canvas.pixels[1], packRgba(200, 0, 0, 255));
    // Alpha 51 is 0.2: red 200 × 0.2 = 40 and blue 100 × 0.8 = 80.
    EXPECT_EQ(canvas.pixels[2], packRgba(40, 0, 80, 255));
    // Pictures partly outside the canvas are cut.
    blendOnto(canvas, pic, -2, 0);
    blendOnto(canvas, pic, 2, 5);
    // At x = -2 only the picture's third pixel lands on the canvas, at x = 0, and blends again to
    // (40, 0, 80); y = 5 lies below the single row, so that draw changes nothing.
    EXPECT_EQ(canvas.pixels[0], packRgba(40, 0, 80, 255));
}

IgMenu twoButtonMenu(std::uint16_t defaultSelected) {
    PageLayout p;
    p.defaultSelected = defaultSelected;
    // The three numbers after each button's position are the objects its states draw; the third
    // group's first value is 0xFFFF, and button 1 has no commands.
    p.bogs = {{0, {{0, 10, 10, 0, 1, 2, {0x21810000, 1, 0}}}},
              {1, {{1, 40, 10, 0, 1, 2, {}}}},
              {0xFFFF, {{2, 70, 10, 0, 1, 2, {0x21810000, 1, 0}}}},
              {3, {{3, 100, 10, 9, 9, 9, {0x21810000, 1, 0}}}}};  // object 9 does not exist
    // These YCrCb entries give white for index 1, red (254, 0, 0) for 2 and black for 3.
    const std::vector<PaletteEntry> entries = {{1, 235, 128, 128, 255}, {2, 81, 240, 90, 255}, {3, 16, 128, 128, 255}};
    // Objects 0, 1 and 2 are 20 × 10 solids in indexes 1, 2 and 3, so each drawn state can be told
    // apart by colour.
    return parseIgSegments(join({segmentBytes(0x18, compositionPayload({p})), paletteSegment(0, entries),
                                 join(objectSegments(0, 20, 10, solid(20, 10, 1))), join(objectSegments(1, 20, 10, solid(20, 10, 2))),
                                 join(objectSegments(2, 20, 10, solid(20, 10, 3))), endSegment()}));
}

TEST(ComposePage, StartShowsEachBogsButtonAndTheSelection) {
    const IgMenu m = twoButtonMenu(1);
    ASSERT_EQ(m.composition.pages.size(), 1u);
    MenuPictures pictures(m);
    const Rgba navy = packRgba(0, 0, 128, 255);
    const RgbaPicture background(200, 40, navy);
    PageDrawOptions options;
    options.showButtonFrame = true;
    options.showButtonId = true;
    // Page 0's default selection, button 1, is what Start shows selected.
    ASSERT_EQ(startSelection(m, 0), 1);
    const ComposedPage page = composePage(m, pictures, 0, startSelection(m, 0), background, options);
    const Rgba white = packRgba(255, 255, 255, 255);
    const Rgba red = packRgba(254, 0, 0, 255);
    EXPECT_EQ(page.canvas.at(15, 15), white);  // button 0, normal
    EXPECT_EQ(page.canvas.at(45, 15), red);    // button 1, selected
    EXPECT_EQ(page.canvas.at(75, 15), navy);   // BOG 2 has no valid button
    EXPECT_EQ(page.canvas.at(105, 15), navy);  // its object is missing: nothing drawn
    // Frames: normal silver, the selected one red, a button without commands black.
    EXPECT_EQ(page.canvas.at(10, 10), options.colours.normalFrame);
    EXPECT_EQ(page.canvas.at(40, 10), options.colours.invalidFrame);
    // Button 1 gets two labels, one for each of the two states drawn for it.
    ASSERT_EQ(page.labels.size(), 3u);  // button 0, button 1 normal, button 1 selected
    EXPECT_EQ(page.labels[0].text, "0000");
    // The label sits 3 pixels in from button 0's left edge at x = 10.
    EXPECT_EQ(page.labels[0].x, 13);
    EXPECT_EQ(page.labels.back().background, options.colours.invalidButton);
    // Every picture decoded once, whatever the number of draws.
    (void)composePage(m, pictures, 0, 1, background, options);
    // Only objects 0 and 1 are ever drawn; MenuPictures keeps them, so the second draw decodes
    // nothing new.
    EXPECT_EQ(pictures.decodeCount(), 2u);
}

TEST(ComposePage, NoSelectionAndPagesOutOfRange) {
    const IgMenu m = twoButtonMenu(0xFFFF);
    MenuPictures pictures(m);
    // A default of 0xFFFF and a page past the only one both give no selection.
    EXPECT_EQ(startSelection(m, 0), kNoButton);
    EXPECT_EQ(startSelection(m, 4), kNoButton);
    const RgbaPicture background(200, 40, packRgba(1, 2, 3, 255));
    const ComposedPage page = composePage(m, pictures, 0, kNoButton, background, {});
    // With nothing selected, button 1 shows its normal object, white.
    EXPECT_EQ(page.canvas.at(45, 15), packRgba(255, 255, 255, 255));
    // A page index beyond the composition's pages leaves the background untouched.
    EXPECT_EQ(composePage(m, pictures, 3, 0, background, {}).canvas.pixels, background.pixels);
}

TEST(Background, ColourOrPictureAtItsSize) {
    const RgbaPicture plain = makeBackground(packRgba(0, 0, 128, 255));
    EXPECT_EQ(plain.width, 1920);
    EXPECT_EQ(plain.height, 1080);
    RgbaPicture picture(1280, 720, packRgba(255, 0, 0, 0));
    picture.at(0, 0) = packRgba(0, 255, 0, 255);
    // Transparent picture pixels let the colour show through, and the picture sets the size.
    const RgbaPicture drawn = makeBackground(packRgba(0, 0, 128, 255), &picture);
    EXPECT_EQ(drawn.width, 1280);
    EXPECT_EQ(drawn.at(0, 0), packRgba(0, 255, 0, 255));
    EXPECT_EQ(drawn.at(1, 0), packRgba(0, 0, 128, 255));
}

TEST(PaletteView, SwatchesShowColourAndOpacity) {
    TRGBApalettes p{};
    p[17] = packRgba(255, 0, 0, 0);
    const RgbaPicture view = paletteSwatches(p, packRgba(192, 192, 192, 255));
    EXPECT_EQ(view.width, 350);
    EXPECT_EQ(view.height, 180);
    // Entry 17: row 1, column 1; its inner square at (20 + 4, 20 + 4).
    EXPECT_EQ(view.at(24, 24), packRgba(255, 0, 0, 255));
    EXPECT_EQ(view.at(194, 24), packRgba(192, 192, 192, 255));  // fully transparent: no white
    EXPECT_EQ(view.at(20, 21), packRgba(0, 0, 0, 255));          // outline
    EXPECT_EQ(view.at(20, 20), packRgba(192, 192, 192, 255));    // cut corner
}

}  // namespace
}  // namespace navelo
