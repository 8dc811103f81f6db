// Palettes and the run-length decoder: every code form, the line rules,
// damaged data and the pixel format handed to the views.
#include <gtest/gtest.h>

#include "menu/object_decoder.h"

namespace navelo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Index n shows as (n, 0, 0, 255): the decoded indexes can be read back.
TRGBApalettes indexPalette() {
    TRGBApalettes p;
    for (int i = 0; i < 256; ++i) p[static_cast<std::size_t>(i)] = packRgba(static_cast<std::uint8_t>(i), 0, 0, 255);
    return p;
}

std::vector<int> indexes(const RgbaPicture& pic) {
    std::vector<int> out;
    for (Rgba v : pic.pixels) out.push_back(unpackRgba(v)[0]);
    return out;
}

TEST(YCrCbToRGB, ConvertsWithClamping) {
    struct Case {
        std::uint8_t y, cr, cb;
        std::uint32_t r, g, b;
    };
    const Case cases[] = {
        {16, 128, 128, 0, 0, 0},
        {235, 128, 128, 255, 255, 255},
        {81, 240, 90, 254, 0, 0},
        {0, 0, 0, 0, 135, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(YCrCbToRGB(c.y, c.cr, c.cb), c.r + c.g * 256 + c.b * 65536) << int{c.y} << "," << int{c.cr} << "," << int{c.cb};
    }
}

TEST(Palette, UnlistedEntriesAreTransparentAndTheLastIsForcedTransparent) {
    // Three entries, one of them half transparent; a partial sixth byte group is ignored.
    const Bytes three = {1, 235, 128, 128, 255, 2, 16, 128, 128, 128, 7, 81, 240, 90, 0, 9, 9};
    const auto c = convertPalette(three);
    EXPECT_EQ(c.entries[1], packRgba(255, 255, 255, 255));
    EXPECT_EQ(c.entries[2], packRgba(0, 0, 0, 128));
    // Transparent entries keep their colour (straight alpha).
    EXPECT_EQ(c.entries[7], packRgba(254, 0, 0, 0));
    EXPECT_EQ(c.entries[0], packRgba(0, 0, 0, 0));
    EXPECT_EQ(c.entries[9], packRgba(0, 0, 0, 0));
    EXPECT_FALSE(c.lastEntryOpaque);

    // 256 entries whose last one is opaque: reported, and index 255 still transparent.
    Bytes full;
    for (int i = 0; i < 256; ++i) full.insert(full.end(), {static_cast<std::uint8_t>(i), 235, 128, 128, 0xFF});
    const auto f = convertPalette(full);
    EXPECT_TRUE(f.lastEntryOpaque);
    EXPECT_EQ(f.entries[255], packRgba(0, 0, 0, 0));
    EXPECT_EQ(f.entries[254], packRgba(255, 255, 255, 255));
    // A later entry with the same id wins; more than 256 entries are not read.
    Bytes twice = {4, 16, 128, 128, 255, 4, 235, 128, 128, 255};
    EXPECT_EQ(convertPalette(twice).entries[4], packRgba(255, 255, 255, 255));
}

TEST(RleDecode, EveryCodeForm) {
    struct Case {
        const char* what;
        Bytes data;
        int w, h;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"one pixel, short zero run, short colour run, end of line",
         {0x05, 0x00, 0x03, 0x00, 0x84, 0x07, 0x00, 0x00}, 8, 2, {5, 0, 0, 0, 7, 7, 7, 7, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"long zero run (14 bits)", {0x09, 0x00, 0x40, 0x02, 0x09, 0x00, 0x00}, 4, 1, {9, 0, 0, 9}},
        {"long colour run (14 bits)", {0x00, 0xC0, 0x03, 0x06, 0x00, 0x00, 0x01}, 3, 2, {6, 6, 6, 1, 0, 0}},
        {"zero-length colour run fills the line", {0x02, 0x00, 0x80, 0x04, 0x03}, 4, 2, {2, 4, 4, 4, 3, 0, 0, 0}},
        {"zero-length long runs fill the line", {0x00, 0x40, 0x00, 0x00, 0xC0, 0x00, 0x08}, 2, 2, {0, 0, 8, 8}},
        {"a run past the width is cut and ends the line", {0x00, 0x86, 0x05, 0x01}, 4, 2, {5, 5, 5, 5, 1, 0, 0, 0}},
        {"a run ending at the width does not end the line", {0x00, 0x84, 0x05, 0x00, 0x00, 0x01}, 4, 2, {5, 5, 5, 5, 1, 0, 0, 0}},
        {"a pixel beyond a full line is dropped and ends it", {0x00, 0x82, 0x05, 0x06, 0x07}, 2, 2, {5, 5, 7, 0}},
        {"lines beyond the height are dropped", {0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x03, 0x00, 0x00}, 1, 2, {1, 2}},
        {"data ending inside a code", {0x04, 0x00, 0xC0}, 2, 1, {4, 0}},
        {"empty data leaves index 0", {}, 2, 1, {0, 0}},
        // Runs are written four pixels at a time: nothing of a run may show beyond it.
        {"a short run, a pixel, an early end of line",
         {0x00, 0x81, 0x05, 0x02, 0x00, 0x00, 0x00, 0x83, 0x06, 0x00, 0x00}, 7, 2,
         {5, 2, 0, 0, 0, 0, 0, 6, 6, 6, 0, 0, 0, 0}},
        {"a run cut at the width, the next line short", {0x00, 0x83, 0x04, 0x00, 0x83, 0x05, 0x01}, 5, 2,
         {4, 4, 4, 5, 5, 1, 0, 0, 0, 0}},
        {"a run cut at the end of the picture", {0x00, 0x86, 0x09}, 3, 1, {9, 9, 9}},
        {"runs of every length up to nine in a line of 45",
         {0x00, 0x81, 1, 0x00, 0x82, 2, 0x00, 0x83, 3, 0x00, 0x84, 4, 0x00, 0x85, 5, 0x00, 0x86, 6, 0x00, 0x87, 7,
          0x00, 0x88, 8, 0x00, 0x89, 9},
         45, 1, {1, 2, 2, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7,
                 8, 8, 8, 8, 8, 8, 8, 8, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
    };
    for (const auto& c : cases) {
        const RgbaPicture pic = rledecode(c.data, c.w, c.h, indexPalette());
        ASSERT_EQ(pic.width, c.w) << c.what;
        ASSERT_EQ(pic.height, c.h) << c.what;
        EXPECT_EQ(indexes(pic), c.expected) << c.what;
    }
}

TEST(RleDecode, AbsurdSizesAllocateNothing) {
    const Bytes data = {0x01, 0x00, 0x00};
    EXPECT_TRUE(rledecode(data, 65535, 65535, indexPalette()).empty());
    EXPECT_TRUE(rledecode(data, 0, 10, indexPalette()).empty());
    // A wide line with a run far longer than the width stays inside the picture.
    const Bytes overrun = {0x00, 0xFF, 0xFF, 0x03, 0x00, 0xFF, 0xFF, 0x04, 0x00, 0xFF, 0xFF, 0x05};
    const RgbaPicture pic = rledecode(overrun, 3, 2, indexPalette());
    EXPECT_EQ(indexes(pic), (std::vector<int>{3, 3, 3, 4, 4, 4}));
}

TEST(RleDecode, KeepsStraightAlpha) {
    TRGBApalettes p{};
    p[1] = packRgba(10, 20, 30, 0);   // transparent, colour kept
    p[2] = packRgba(200, 100, 50, 77);
    const RgbaPicture pic = rledecode(Bytes{0x01, 0x02}, 2, 1, p);
    EXPECT_EQ(pic.pixels[0], packRgba(10, 20, 30, 0));
    EXPECT_EQ(pic.pixels[1], packRgba(200, 100, 50, 77));
    // Memory order is R, G, B, A as the views and PNG files take it.
    EXPECT_EQ(pic.bytes()[4], 200);
    EXPECT_EQ(pic.bytes()[7], 77);
}

}  // namespace
}  // namespace navelo
