// The segment ring and parser, the composition pages and the load through
// a transport stream: split objects, a ring that wraps, repeated display sets,
// damaged and truncated segments.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "../clip/ts_builder.h"
#include "ig_fixture.h"
#include "menu/composition_parser.h"
#include "menu/ig_loader.h"
#include "menu/menu_pictures.h"
#include "menu/menu_rows.h"
#include "menu/object_decoder.h"
#include "menu/page_composer.h"
#include "menu/segment_parser.h"
#include "menu/segment_ring.h"
#include "support/recording_sink.h"
#include "support/test_paths.h"

namespace navelo {
namespace {

using namespace test;

// A run-length picture of w × h whose pixel (x, y) has index 1 + (x + y) % 7:
// no two neighbours alike, so the data is one byte per pixel.
Bytes stripes(int w, int h) {
    Bytes rle;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) rle.push_back(static_cast<std::uint8_t>(1 + (x + y) % 7));
        rle.insert(rle.end(), {0, 0});
    }
    return rle;
}

const std::vector<PaletteEntry> kEntries = {{0, 16, 128, 128, 0}, {1, 235, 128, 128, 255}, {2, 81, 240, 90, 128}};

PageLayout simplePage(std::uint8_t id) {
    PageLayout p;
    p.id = id;
    p.defaultSelected = 1;
    p.bogs = {{1, {{1, 100, 50, 0, 1, 2, {0x21810000, 1, 0}}}}, {0xFFFF, {{4, 300, 50, 0, 1, 2, {}}}}};
    return p;
}

TEST(SegmentRing, ReadsAcrossTheWrap) {
    SegmentRing ring(10);
    const Bytes first = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(ring.push(first.data(), first.size()), 8u);
    ring.drop(6);
    const Bytes second = {9, 10, 11, 12, 13, 14, 15, 16, 17};
    EXPECT_EQ(ring.push(second.data(), second.size()), 8u);  // room for 8 only
    EXPECT_EQ(ring.buffered(), 10u);
    EXPECT_EQ(ring.peek(0), 7);
    EXPECT_EQ(ring.peek(3), 10);
    Bytes out;
    ring.take(10, out);
    EXPECT_EQ(out, (Bytes{7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(ring.consumed(), 16u);
}

TEST(SegmentParser, FilesSegmentsAndBuildsPages) {
    const Bytes stream = join({segmentBytes(0x18, compositionPayload({simplePage(0), simplePage(3)})),
                               paletteSegment(0, kEntries), join(objectSegments(0, 4, 2, stripes(4, 2))),
                               join(objectSegments(1, 4, 2, stripes(4, 2))), join(objectSegments(5, 2, 1, {0x01, 0x02})),
                               segmentBytes(0x16, {1, 2, 3}), endSegment()});
    const IgMenu m = parseIgSegments(stream);
    EXPECT_TRUE(m.problems.empty());
    ASSERT_EQ(m.composition.pages.size(), 2u);
    EXPECT_EQ(m.composition.pages[1].page_id, 3);
    EXPECT_EQ(m.composition.user_time_out_duration, 900000u);
    EXPECT_EQ(m.composition.frame_rate, 1);
    // Object ids 0, 1 and 5: six entries, the gaps holding id 0 and no data.
    ASSERT_EQ(m.objectCount(), 6u);
    EXPECT_EQ(m.objects[5].object_id, 5);
    EXPECT_FALSE(m.objects[3].occurred());
    EXPECT_EQ(m.objects[0].object_data_length, 12u);
    // The button table: the larger of the button count and the highest id + 1, vacant ids 0xFFFF.
    ASSERT_EQ(m.pageButtons[0].size(), 5u);
    EXPECT_EQ(m.pageButtons[0][4].button_id, 4);
    EXPECT_EQ(m.pageButtons[0][4].button_horizontal_position, 300);
    EXPECT_EQ(m.pageButtons[0][0].button_id, kNoButton);
    EXPECT_EQ(m.pageButtons[0][2].button_id, kNoButton);
    const TBOG& bog = m.composition.pages[0].BOGs[0];
    EXPECT_EQ(bog.default_valid_button_id_ref, 1);
    ASSERT_EQ(bog.buttons[0].navigation_commands.size(), 1u);
    EXPECT_EQ(bog.buttons[0].navigation_commands[0].opword, 0x21810000u);
}

TEST(SegmentParser, TimeOutFieldsAndEffectsWithThreeWindows) {
    PageLayout p = simplePage(0);
    p.withInEffect = true;
    for (bool timeOuts : {false, true}) {
        const IgMenu m = parseIgSegments(join({segmentBytes(0x18, compositionPayload({p, simplePage(1)}, timeOuts)), endSegment()}));
        ASSERT_EQ(m.composition.pages.size(), 2u) << timeOuts;
        EXPECT_EQ(m.composition.selection_time_out_pts, timeOuts ? 2u : 0u);
        const Teffectseq& in = m.composition.pages[0].in_effects;
        EXPECT_EQ(in.number_of_windows, 3);
        EXPECT_EQ(in.windowsHeld(), 2u);
        EXPECT_EQ(in.windows[1].window_horizontal_position, 10);
        ASSERT_EQ(in.effects.size(), 1u);
        const CompositionObject& c = in.effects[0].composition_objects.at(0);
        EXPECT_TRUE(c.cropped());
        EXPECT_EQ(c.object_cropping_height, 4);
        // The rest of the page and the next page are read correctly after the third window.
        EXPECT_EQ(m.composition.pages[0].BOGs.size(), 2u);
        EXPECT_EQ(m.composition.pages[1].page_id, 1);
    }
}

TEST(SegmentParser, ObjectsSplitOverSegmentsAndARingThatWraps) {
    // Three objects of 60,000 bytes of data each, every one in three fragments:
    // 180,000 bytes pass through a ring of 140,001.
    std::vector<Bytes> parts = {segmentBytes(0x18, compositionPayload({simplePage(0)})), paletteSegment(0, kEntries)};
    for (std::uint16_t id = 0; id < 3; ++id) {
        for (auto& s : objectSegments(id, 300, 199, stripes(300, 199), {20000, 25000})) parts.push_back(s);
    }
    parts.push_back(endSegment());
    const IgMenu m = parseIgSegments(join(parts));
    EXPECT_TRUE(m.problems.empty());
    ASSERT_EQ(m.objectCount(), 3u);
    for (const auto& o : m.objects) {
        EXPECT_EQ(o.fragments.size(), 3u);
        EXPECT_EQ(o.object_data_length, stripes(300, 199).size());
    }
    MenuPictures pictures(m);
    const RgbaPicture& pic = pictures.picture(2, 0);
    ASSERT_EQ(pic.width, 300);
    // (x + y) % 7 + 1 at the last pixel: (299 + 198) % 7 + 1 = 1, white.
    EXPECT_EQ(pic.at(299, 198), packRgba(255, 255, 255, 255));
    EXPECT_EQ(pic.at(1, 0), packRgba(254, 0, 0, 128));
}

TEST(SegmentParser, RepeatedDisplaySetKeepsEachCompositionWithItsOwnPalette) {
    const auto object = join(objectSegments(0, 4, 2, stripes(4, 2)));
    const Bytes first = join({segmentBytes(0x18, compositionPayload({simplePage(0)})), paletteSegment(0, kEntries, 0), object, endSegment()});
    std::vector<PaletteEntry> brighter = kEntries;
    brighter[2] = {2, 235, 128, 128, 255};
    const Bytes second = join({segmentBytes(0x18, compositionPayload({simplePage(0), simplePage(1)})), paletteSegment(0, brighter, 1), object, endSegment()});
    IgMenu m = parseIgSegments(join({first, second}));
    EXPECT_TRUE(m.problems.empty());
    ASSERT_EQ(m.compositions.size(), 2u);
    EXPECT_EQ(m.composition.composition_segment_count, 2u);
    // Both object copies are counted; the second, identical, is not stored again.
    EXPECT_EQ(m.objects[0].fragment_count, 2u);
    EXPECT_EQ(m.objects[0].fragments.size(), 1u);
    EXPECT_EQ(m.definitions.objects.size(), 1u);
    // The first composition: its own page count, its pages and the palette of its display set.
    EXPECT_EQ(m.chosenComposition, 0u);
    EXPECT_EQ(m.composition.segments.size(), 1u);
    EXPECT_EQ(m.composition.number_of_pages, 1);
    EXPECT_EQ(m.composition.pages.size(), 1u);
    EXPECT_EQ(m.palettes[0].palette_version_number, 0);
    {
        MenuPictures pictures(m);
        EXPECT_EQ(pictures.picture(0, 0).at(1, 0), packRgba(254, 0, 0, 128));
    }
    // The second: two pages, the later palette, the same object.
    ASSERT_TRUE(chooseComposition(m, 1));
    EXPECT_EQ(m.composition.number_of_pages, 2);
    ASSERT_EQ(m.composition.pages.size(), 2u);
    EXPECT_EQ(m.pageButtons.size(), 2u);
    EXPECT_EQ(m.palettes[0].palette_version_number, 1);
    MenuPictures pictures(m);
    EXPECT_EQ(pictures.picture(0, 0).at(1, 0), packRgba(255, 255, 255, 255));
    EXPECT_TRUE(m.problems.empty());
    EXPECT_FALSE(chooseComposition(m, 2));
    EXPECT_EQ(m.chosenComposition, 1u);
}

// A page of one button whose normal state shows `object`.
PageLayout pageShowing(std::uint8_t id, std::uint16_t object) {
    PageLayout p;
    p.id = id;
    p.defaultSelected = 1;
    p.bogs = {{1, {{1, 10, 20, object, object, object, {0x21810000, 1, 0}}}}};
    return p;
}

TEST(SegmentParser, TwoCompositionsThatDifferAreBothKeptWithTheirOwnPagesAndObjects) {
    std::vector<PaletteEntry> brighter = kEntries;
    brighter[2] = {2, 235, 128, 128, 255};
    // Display set 1, an epoch start: one page showing object 0 (4 × 2).
    // Display set 2, a normal case: two other pages showing object 1 (6 × 3),
    // which it adds, and a new version of palette 0; object 0 stays in force.
    const Bytes stream = join({segmentBytes(0x18, compositionPayload({pageShowing(0, 0)}, false, 1, 2)), paletteSegment(0, kEntries, 0),
                               join(objectSegments(0, 4, 2, stripes(4, 2))), endSegment(),
                               segmentBytes(0x18, compositionPayload({pageShowing(7, 1), pageShowing(8, 1)}, true, 2, 0)),
                               paletteSegment(0, brighter, 1), join(objectSegments(1, 6, 3, stripes(6, 3), {5})), endSegment()});
    IgMenu m = parseIgSegments(stream);
    EXPECT_TRUE(m.problems.empty());
    ASSERT_EQ(m.compositions.size(), 2u);
    EXPECT_EQ(m.compositions[0].header.composition_number, 1);
    EXPECT_EQ(m.compositions[0].header.composition_state, 2);
    EXPECT_EQ(m.compositions[1].header.composition_number, 2);
    EXPECT_EQ(m.compositions[1].header.composition_state, 0);
    EXPECT_FALSE(m.compositions[0].hasPts);  // a bare segment stream has no PES packets

    const RgbaPicture background = makeBackground(packRgba(0, 0, 128, 255));
    struct Expected {
        std::vector<std::string> pages;
        std::uint16_t number;
        std::size_t objects;
        std::uint8_t paletteVersion;
        std::uint64_t selectionTimeOut;  // only the second has the time-out fields
        int buttonWidth;                 // of the object its first page's button shows
    };
    const Expected expected[] = {{{"0"}, 1, 1, 0, 0, 4}, {{"7", "8"}, 2, 2, 1, 2, 6}};
    for (std::size_t i : {1u, 0u, 1u}) {
        SCOPED_TRACE(i);
        const Expected& e = expected[i];
        ASSERT_TRUE(chooseComposition(m, i));
        EXPECT_EQ(m.chosenComposition, i);
        EXPECT_EQ(pageListItems(m.composition), e.pages);
        EXPECT_EQ(m.composition.composition_number, e.number);
        EXPECT_EQ(m.composition.selection_time_out_pts, e.selectionTimeOut);
        EXPECT_EQ(m.composition.composition_segment_count, 2u);
        ASSERT_EQ(m.pageButtons.size(), e.pages.size());
        ASSERT_EQ(m.objectCount(), e.objects);
        EXPECT_TRUE(m.objects[0].occurred());  // the normal case keeps the epoch's object
        EXPECT_EQ(m.palettes.at(0).palette_version_number, e.paletteVersion);
        MenuPictures pictures(m);
        const TIGbutton& b = m.composition.pages[0].BOGs[0].buttons[0];
        EXPECT_EQ(pictures.picture(b.normal_start_object_id_ref, 0).width, e.buttonWidth);
        // Each draws its own page: the button's object at (10, 20), in its own palette (index 2 half
        // transparent red over navy, or opaque white).
        const ComposedPage page = composePage(m, pictures, 0, startSelection(m, 0), background, {});
        EXPECT_EQ(page.canvas.at(11, 20), i == 0 ? packRgba(127, 0, 64, 255) : packRgba(255, 255, 255, 255));
        EXPECT_EQ(page.canvas.at(10 + e.buttonWidth, 20), background.at(10 + e.buttonWidth, 20));
    }
    EXPECT_TRUE(m.problems.empty());
}

TEST(SegmentParser, AnEpochStartDropsTheObjectsOfTheEpochBeforeAndRepeatsAreKeptOnce) {
    // 1: epoch start defining object 0. 2: epoch start defining object 1, its
    // end segment lost. 3: an acquisition point repeating object 1 unchanged.
    const Bytes stream = join({segmentBytes(0x18, compositionPayload({pageShowing(0, 0)}, false, 1, 2)), paletteSegment(0, kEntries),
                               join(objectSegments(0, 4, 2, stripes(4, 2))), endSegment(),
                               segmentBytes(0x18, compositionPayload({pageShowing(0, 1)}, false, 2, 2)), paletteSegment(0, kEntries),
                               join(objectSegments(1, 6, 3, stripes(6, 3))),
                               segmentBytes(0x18, compositionPayload({pageShowing(0, 1)}, false, 3, 1)), paletteSegment(0, kEntries),
                               join(objectSegments(1, 6, 3, stripes(6, 3))), endSegment()});
    IgMenu m = parseIgSegments(stream);
    EXPECT_TRUE(m.problems.empty());
    ASSERT_EQ(m.compositions.size(), 3u);
    EXPECT_EQ(m.definitions.objects.size(), 2u);
    EXPECT_EQ(m.definitions.palettes.size(), 1u);
    // The acquisition point shares its data and its tables with the epoch start before it.
    EXPECT_EQ(m.compositions[2].header.segments[0].file_position, m.compositions[1].header.segments[0].file_position);
    EXPECT_EQ(m.compositions[2].objectTable, m.compositions[1].objectTable);
    const std::pair<bool, bool> occurred[] = {{true, false}, {false, true}, {false, true}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(chooseComposition(m, i));
        EXPECT_EQ(m.composition.composition_number, i + 1);
        EXPECT_EQ(m.objects.at(0).occurred(), occurred[i].first);
        EXPECT_EQ(i == 0 ? m.objectCount() : m.objects.at(1).occurred(), i == 0 ? 1u : occurred[i].second);
        EXPECT_EQ(m.objects.at(0).fragment_count, 1u);  // counted over the whole stream
    }
}

TEST(SegmentParser, ACompositionInTwoSegmentsIsJoinedAndItsRepeatShared) {
    // The composition's data cut in two segments: the first with the first-in-sequence
    // flag, the second with the last-in-sequence flag, each behind the 9 header bytes.
    const Bytes payload = compositionPayload({simplePage(0), simplePage(3)});
    const std::size_t cut = 40;
    Bytes first(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(cut));
    first[8] = 0x80;
    Bytes second(payload.begin(), payload.begin() + 9);
    second[8] = 0x40;
    second.insert(second.end(), payload.begin() + static_cast<std::ptrdiff_t>(cut), payload.end());
    const Bytes set = join({segmentBytes(0x18, first), segmentBytes(0x18, second), paletteSegment(0, kEntries), endSegment()});
    IgMenu m = parseIgSegments(join({set, set}));
    EXPECT_TRUE(m.problems.empty());
    ASSERT_EQ(m.compositions.size(), 2u);
    EXPECT_EQ(m.composition.composition_segment_count, 4u);
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(chooseComposition(m, i));
        ASSERT_EQ(m.composition.segments.size(), 2u);
        ASSERT_EQ(m.composition.pages.size(), 2u);
        EXPECT_EQ(m.composition.pages[1].page_id, 3);
        EXPECT_EQ(m.composition.segments[1].sequence_flags, 1);
    }
    // The repeat keeps no bytes of its own.
    EXPECT_EQ(m.compositions[1].header.segments[0].file_position, m.compositions[0].header.segments[0].file_position);
    EXPECT_EQ(parseIgSegments(set).resource.size(), m.resource.size());
    // A continuation whose first segment was never read is reported and left out.
    const IgMenu orphan = parseIgSegments(join({segmentBytes(0x18, second), endSegment()}));
    EXPECT_TRUE(orphan.compositions.empty());
    ASSERT_EQ(orphan.problems.size(), 1u);
    EXPECT_EQ(orphan.problems[0], "Interactive composition segment continues a composition whose first segment was not read");
}

TEST(SegmentParser, TablesOfHighObjectIdsAreSharedWhenADisplaySetReturnsToAnEarlierState) {
    const Bytes a = join(objectSegments(3, 4, 2, stripes(4, 2)));
    const Bytes b = join(objectSegments(65000, 6, 3, stripes(6, 3)));
    const Bytes c = join(objectSegments(7, 2, 1, {0x01, 0x02}));
    auto set = [](std::uint16_t number, std::uint8_t state, const std::vector<Bytes>& objects) {
        std::vector<Bytes> parts = {segmentBytes(0x18, compositionPayload({pageShowing(0, 3)}, false, number, state))};
        parts.insert(parts.end(), objects.begin(), objects.end());
        parts.push_back(endSegment());
        return join(parts);
    };
    // 0: epoch start with 3 and 65000; 1: a normal case adding 7; 2: an epoch
    // start with 65000 alone; 3: an acquisition point with 3 and 65000 again.
    IgMenu m = parseIgSegments(join({set(0, 2, {a, b}), set(1, 0, {c}), set(2, 2, {b}), set(3, 1, {a, b})}));
    EXPECT_TRUE(m.problems.empty());
    ASSERT_EQ(m.compositions.size(), 4u);
    EXPECT_EQ(m.definitions.objects.size(), 3u);
    EXPECT_EQ(m.definitions.objectTables.size(), 3u);
    EXPECT_EQ(m.compositions[3].objectTable, m.compositions[0].objectTable);
    const std::vector<std::vector<std::size_t>> inForce = {{3, 65000}, {3, 7, 65000}, {65000}, {3, 65000}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(chooseComposition(m, i));
        ASSERT_EQ(m.objectCount(), 65001u);
        std::vector<std::size_t> occurred;
        for (std::size_t id : {3u, 7u, 65000u}) {
            if (m.objects[id].occurred()) occurred.push_back(id);
        }
        EXPECT_EQ(occurred, inForce[i]);
        EXPECT_EQ(m.objects[65000].object_width, 6);
    }
}

TEST(SegmentParser, DisplaySetsBeyondTheHeldLimitAreCountedNotKept) {
    // Six epoch starts, each with an object 0 of its own (2,000 bytes of data):
    // a limit of 5,000 bytes holds the first display sets and counts the rest.
    std::vector<Bytes> parts;
    for (int i = 0; i < 6; ++i) {
        parts.push_back(segmentBytes(0x18, compositionPayload({pageShowing(static_cast<std::uint8_t>(i), 0)}, false,
                                                              static_cast<std::uint16_t>(i), 2)));
        parts.push_back(paletteSegment(0, kEntries));
        parts.push_back(join(objectSegments(0, 40, 50, Bytes(2000, static_cast<std::uint8_t>(1 + i)))));
        parts.push_back(endSegment());
    }
    IgMenu m = parseIgSegments(join(parts), 5000);
    ASSERT_GE(m.compositions.size(), 1u);
    EXPECT_LT(m.compositions.size(), 6u);
    EXPECT_EQ(m.compositions.size() + m.compositionsNotKept, 6u);
    EXPECT_LT(m.resource.size(), 5000u + 2100u);
    ASSERT_EQ(m.problems.size(), 1u);
    EXPECT_NE(m.problems[0].find(fmt::format("the compositions after number {} are counted, not kept", m.compositions.size())),
              std::string::npos)
        << m.problems[0];
    // Those kept are whole: each shows its own object.
    for (std::size_t i = 0; i < m.compositions.size(); ++i) {
        ASSERT_TRUE(chooseComposition(m, i));
        EXPECT_EQ(pageListItems(m.composition), std::vector<std::string>{std::to_string(i)});
        EXPECT_EQ(objectData(m, m.objects.at(0)), Bytes(2000, static_cast<std::uint8_t>(1 + i)));
    }
    // Without a limit all six are kept.
    EXPECT_EQ(parseIgSegments(join(parts)).compositions.size(), 6u);
}

TEST(SegmentParser, DamagedSegmentsAreReportedAndTheRestIsKept) {
    struct Case {
        const char* what;
        Bytes stream;
        std::size_t objects;
        std::size_t pages;
        const char* problem;
    };
    const Bytes ics = segmentBytes(0x18, compositionPayload({simplePage(0)}));
    const Bytes good = join(objectSegments(0, 4, 2, stripes(4, 2)));
    Bytes cutIcs = compositionPayload({simplePage(0)});
    cutIcs.resize(cutIcs.size() - 20);
    const Case cases[] = {
        {"palette segment of one byte", join({ics, segmentBytes(0x14, {0}), good}), 1, 1, "Palette segment of 1 bytes is too short"},
        {"object segment without its size", join({ics, segmentBytes(0x15, {0, 7, 0, 0x80, 0}), good}), 8, 1, "Object 0007: first segment of 5 bytes is too short"},
        {"composition cut inside its header", join({segmentBytes(0x18, {7, 128, 4, 56, 0x10, 0, 0, 0x80, 0xC0, 0}), good}), 1, 0, "Interactive composition segment cut inside its header"},
        {"composition data shorter than its page", join({segmentBytes(0x18, cutIcs), good}), 1, 0, "Page 0 runs past the end of the composition data"},
        {"stream cut mid-segment", join({ics, good, Bytes{0x15, 0x40, 0x00, 1, 2, 3}}), 1, 1, "Segment type 15 cut short: 3 of 16384 bytes in the stream"},
        {"a segment length beyond the data swallows what follows", join({ics, segmentBytes(0x16, {}), Bytes{0x16, 0xFF, 0xFF}, good}), 0, 1, "Segment type 16 cut short"},
    };
    for (const auto& c : cases) {
        const IgMenu m = parseIgSegments(c.stream);
        EXPECT_EQ(m.objectCount(), c.objects) << c.what;
        EXPECT_EQ(m.composition.pages.size(), c.pages) << c.what;
        ASSERT_FALSE(m.problems.empty()) << c.what;
        EXPECT_NE(m.problems.back().find(c.problem), std::string::npos) << c.what << ": " << m.problems.back();
        MenuPictures pictures(m);
        for (std::size_t o = 0; o < m.objectCount(); ++o) (void)pictures.picture(o, 0);
    }
}

TEST(SegmentParser, HighButtonIdsInEveryPageStayCheap) {
    // 255 pages of one button with id 0xFFFE: a small composition whose tables
    // are indexed up to 65,534 on every page.
    std::vector<PageLayout> pages;
    for (int i = 0; i < 255; ++i) {
        PageLayout p;
        p.id = static_cast<std::uint8_t>(i);
        p.bogs = {{0xFFFE, {{0xFFFE, 1, 1, 0, 0, 0, {}}}}};
        pages.push_back(p);
    }
    const IgMenu m = parseIgSegments(join({segmentBytes(0x18, compositionPayload(pages)), endSegment()}));
    ASSERT_EQ(m.pageButtons.size(), 255u);
    EXPECT_EQ(m.pageButtons[254].size(), 0xFFFFu);
    EXPECT_EQ(m.pageButtons[254][0xFFFE].button_horizontal_position, 1);
    EXPECT_EQ(m.pageButtons[254][0x1234].button_id, kNoButton);
    EXPECT_EQ(m.pageButtons[254][0x1234].button_horizontal_position, 0);
}

TEST(SegmentParser, MissingReferencesGiveEmptyPictures) {
    const IgMenu m = parseIgSegments(join({segmentBytes(0x18, compositionPayload({simplePage(0)})), join(objectSegments(2, 4, 2, stripes(4, 2))), endSegment()}));
    MenuPictures pictures(m);
    EXPECT_TRUE(pictures.picture(0, 0).empty());    // never occurred
    EXPECT_TRUE(pictures.picture(9, 0).empty());    // beyond the list
    // No palette segment at all: every entry transparent black.
    const RgbaPicture& pic = pictures.picture(2, 7);
    ASSERT_FALSE(pic.empty());
    EXPECT_EQ(pic.at(0, 0), packRgba(0, 0, 0, 0));
}

TEST(SegmentParser, AnObjectTooLargeIsRefusedOnce) {
    const IgMenu m = parseIgSegments(join({objectSegments(0, 65535, 65535, {0x01, 0x00, 0x00})[0], endSegment()}));
    NullLogSink none;
    Log log(none);
    MenuPictures pictures(m, &log);
    EXPECT_TRUE(pictures.picture(0, 0).empty());
    EXPECT_EQ(pictures.decodeCount(), 0u);
}

TEST(MenuPictures, DecodesOncePerObjectAndPalette) {
    const IgMenu m = parseIgSegments(join({paletteSegment(0, kEntries), paletteSegment(1, kEntries),
                                           join(objectSegments(0, 4, 2, stripes(4, 2))), endSegment()}));
    MenuPictures pictures(m);
    (void)pictures.picture(0, 0);
    (void)pictures.picture(0, 0);
    EXPECT_EQ(pictures.decodeCount(), 1u);
    EXPECT_TRUE(pictures.cached(0, 0));
    EXPECT_FALSE(pictures.cached(0, 1));
    (void)pictures.picture(0, 1);
    EXPECT_EQ(pictures.decodeCount(), 2u);
    EXPECT_EQ(pictures.paletteConversions(), 2u);
}

TEST(MenuPictures, StopDecodingOnceTheMenuTakesItsPixelBudget) {
    // Many objects that each pass the per-object limit must not add up without
    // bound: three 40 × 25 objects against a budget of two of them.
    std::vector<Bytes> parts = {paletteSegment(0, kEntries)};
    for (std::uint16_t id = 0; id < 3; ++id) parts.push_back(join(objectSegments(id, 40, 25, stripes(40, 25))));
    parts.push_back(endSegment());
    const IgMenu m = parseIgSegments(join(parts));
    RecordingSink sink;
    Log log(sink);
    MenuPictures pictures(m, &log, 2 * 40 * 25);
    EXPECT_FALSE(pictures.picture(0, 0).empty());
    EXPECT_FALSE(pictures.picture(1, 0).empty());
    EXPECT_TRUE(pictures.picture(2, 0).empty());
    EXPECT_TRUE(pictures.picture(2, 1).empty());
    // What was decoded stays, and the refusal is said once.
    EXPECT_EQ(pictures.picture(0, 0).width, 40);
    EXPECT_EQ(pictures.pixelsHeld(), 2u * 40u * 25u);
    EXPECT_EQ(pictures.decodeCount(), 2u);
    ASSERT_EQ(sink.plain().size(), 1u);
    EXPECT_NE(sink.plain()[0].find("Object 0002: not decoded"), std::string::npos) << sink.plain()[0];
}

TEST(IgLoader, ReadsTheSegmentsOfAPidFromATransportStream) {
    TempDir dir;
    const Bytes ics = segmentBytes(0x18, compositionPayload({simplePage(0), simplePage(1)}));
    TsBuilder ts;
    ts.pes(0x1400, 0xBD, ics, 0, 0);
    ts.pes(0x1200, 0xBD, paletteSegment(0, {{1, 81, 240, 90, 255}}), 0);  // another PID
    ts.pes(0x1400, 0xBD, paletteSegment(0, kEntries), 0);
    for (const auto& s : objectSegments(0, 300, 100, stripes(300, 100), {15000})) ts.pes(0x1400, 0xBD, s, 0, 0);
    ts.pes(0x1400, 0xBD, endSegment(), 0);
    writeFile(dir / "00001.m2ts", ts.bytes);
    auto loaded = loadIgStream(dir / "00001.m2ts", 0x1400, {});
    ASSERT_TRUE(loaded.ok());
    const IgMenu& m = loaded->menu;
    EXPECT_TRUE(m.problems.empty());
    EXPECT_EQ(m.composition.pages.size(), 2u);
    ASSERT_EQ(m.paletteCount(), 1u);
    EXPECT_EQ(m.objects.at(0).fragments.size(), 2u);
    MenuPictures pictures(m);
    EXPECT_EQ(pictures.picture(0, 0).at(1, 0), packRgba(254, 0, 0, 128));

    // Cancelled at the end of the display set: nothing parsed into pages.
    TsPassCallbacks cancel;
    cancel.cancelRequested = [] { return true; };
    auto stopped = loadIgStream(dir / "00001.m2ts", 0x1400, cancel);
    ASSERT_TRUE(stopped.ok());
    EXPECT_TRUE(stopped->cancelled);
    EXPECT_TRUE(stopped->menu.composition.pages.empty());

    EXPECT_FALSE(loadIgStream(dir / "missing.m2ts", 0x1400, {}).ok());
}

TEST(CompositionParser, RealCompositionsOfSixDiscs) {
    NAVELO_REQUIRE_CORPUS();
    struct Case {
        const char* disc;
        std::size_t pages, bogs, buttons, commands;
    };
    const Case cases[] = {
        {"disc10", 5, 82, 91, 218}, {"disc13", 5, 97, 106, 257}, {"disc17", 2, 31, 37, 188},
        {"disc24", 5, 133, 141, 444}, {"disc26", 8, 139, 147, 240}, {"disc29", 4, 31, 37, 199},
    };
    for (const auto& c : cases) {
        const Bytes payload = readFile(corpusDir() / "files/bdpl" / c.disc / "ics_menu.bin");
        std::vector<std::string> problems;
        auto ics = parseInteractiveComposition(payload, problems);
        ASSERT_TRUE(ics.ok()) << c.disc;
        EXPECT_TRUE(problems.empty()) << c.disc;
        std::size_t bogs = 0, buttons = 0, commands = 0;
        for (const auto& p : ics->pages) {
            bogs += p.BOGs.size();
            for (const auto& g : p.BOGs) {
                buttons += g.buttons.size();
                for (const auto& b : g.buttons) commands += b.navigation_commands.size();
            }
        }
        EXPECT_EQ(ics->pages.size(), c.pages) << c.disc;
        EXPECT_EQ(bogs, c.bogs) << c.disc;
        EXPECT_EQ(buttons, c.buttons) << c.disc;
        EXPECT_EQ(commands, c.commands) << c.disc;
        EXPECT_EQ(ics->interactive_composition_length + 12, payload.size()) << c.disc;
        // Cut anywhere, the composition keeps its whole pages and reads nothing outside.
        for (std::size_t cut : {payload.size() / 3, payload.size() - 1}) {
            std::vector<std::string> cutProblems;
            auto partial = parseInteractiveComposition(std::span(payload).first(cut), cutProblems);
            ASSERT_TRUE(partial.ok());
            EXPECT_LT(partial->pages.size(), c.pages);
            EXPECT_EQ(cutProblems.size(), 1u);
        }
    }
}

}  // namespace
}  // namespace navelo
