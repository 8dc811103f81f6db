// The spans of a loaded IG menu: composition segments, object fragments and
// palettes as the loader placed them in the data it gathered; a reference
// past the data is left out, and a place carries only the bytes around it.
#include <gtest/gtest.h>

#include "menu/menu_spans.h"

using namespace navelo;

namespace {

IgMenu menuOf(std::size_t size) {
    IgMenu m;
    m.resource.resize(size);
    for (std::size_t i = 0; i < size; ++i) m.resource[i] = static_cast<std::uint8_t>(i * 7);
    m.composition.segments = {{2, 100, 50}, {1, 20000, 30}};
    m.objects.resize(3);
    m.objects[2].fragments = {{0, 2, 300, 1000}, {0, 1, size - 10, 20}};  // the second reaches past the data
    m.palettes.resize(2);
    m.palettes[1] = {1, 0, 1400, 200, true};
    return m;
}

}  // namespace

TEST(MenuSpans, SegmentsFragmentsAndPalettes) {
    const IgMenu m = menuOf(30000);
    const FieldSpans spans = igSpans(m);
    ASSERT_NE(spans.find("Composition/segment[1]"), nullptr);
    EXPECT_EQ(spans.find("Composition/segment[1]")->offset, 20000u);
    ASSERT_NE(spans.find("Object[2]/fragment[0]"), nullptr);
    EXPECT_EQ(spans.find("Object[2]/fragment[0]")->length, 1000u);
    EXPECT_EQ(spans.find("Object[2]/fragment[1]"), nullptr);
    EXPECT_EQ(spans.find("Palette[0]"), nullptr);  // never occurred
    ASSERT_NE(spans.find("Palette[1]"), nullptr);

    // The place holds the segment's bytes and some around them, not the whole data.
    const SelectedPlace place = igPlace(m, "IG", "Composition/segment[1]");
    ASSERT_NE(place.span(), nullptr);
    EXPECT_EQ(place.size(), 30000u);
    EXPECT_LT(place.bytes.size(), 30000u);
    EXPECT_LE(place.base, 20000u);
    for (std::uint64_t at = 20000; at < 20030; ++at) EXPECT_EQ(place.bytes[at - place.base], m.resource[at]);
}

TEST(MenuSpans, NothingForAnEmptyMenu) {
    const IgMenu m;
    EXPECT_TRUE(igSpans(m).empty());
    const SelectedPlace place = igPlace(m, "IG", "Composition/segment[0]");
    EXPECT_EQ(place.span(), nullptr);
    EXPECT_TRUE(place.bytes.empty());
}
