// Loading an IG stream through the transport-stream pass: what is kept stays
// the size of one display set however long the stream repeats it, and a lost
// packet costs the one segment it cuts, reported with where and how much.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "../clip/ts_builder.h"
#include "ig_fixture.h"
#include "menu/composition_parser.h"
#include "menu/ig_loader.h"
#include "menu/object_decoder.h"
#include "support/test_paths.h"

namespace navelo {
namespace {

using namespace test;
namespace fs = std::filesystem;

const fs::path kSampleClip = fs::path(NAVELO_SAMPLES_DIR) / "DEMO" / "BDMV" / "STREAM" / "00006.m2ts";

Bytes filled(std::size_t n, std::uint8_t seed) {
    Bytes rle(n);
    for (std::size_t i = 0; i < n; ++i) rle[i] = static_cast<std::uint8_t>(1 + (i * 13 + seed) % 200);
    return rle;
}

PageLayout onePage() {
    PageLayout p;
    p.id = 0;
    p.defaultSelected = 1;
    p.bogs = {{1, {{1, 100, 50, 0, 1, 2, {0x21810000, 1, 0}}}}};
    return p;
}

// One display set: the composition, palette 0 with `entries` entries, three
// objects (one in two fragments) and the end segment, each in a PES packet.
void displaySet(TsBuilder& ts, std::size_t entries) {
    ts.pes(0x1400, 0xBD, segmentBytes(0x18, compositionPayload({onePage()})), 0, 0);
    std::vector<PaletteEntry> palette;
    for (std::size_t i = 0; i < entries; ++i) palette.push_back({static_cast<std::uint8_t>(i), 100, 128, 128, 255});
    ts.pes(0x1400, 0xBD, paletteSegment(0, palette), 0);
    for (const auto& s : objectSegments(0, 50, 40, filled(2000, 1))) ts.pes(0x1400, 0xBD, s, 0, 0);
    for (const auto& s : objectSegments(1, 60, 50, filled(3000, 2), {1000})) ts.pes(0x1400, 0xBD, s, 0, 0);
    for (const auto& s : objectSegments(4, 10, 10, filled(100, 3))) ts.pes(0x1400, 0xBD, s, 0, 0);
    ts.pes(0x1400, 0xBD, endSegment(), 0);
}

TEST(IgLoader, RepeatedDisplaySetsKeepOneDisplaySetInMemory) {
    TempDir dir;
    TsBuilder once;
    displaySet(once, 2);
    writeFile(dir / "once.m2ts", once.bytes);
    // The same display set 300 times, its palette alternately larger and smaller.
    constexpr std::size_t kRepeats = 300;
    TsBuilder often;
    for (std::size_t i = 0; i < kRepeats; ++i) displaySet(often, i % 2 == 0 ? 2 : 3);
    writeFile(dir / "often.m2ts", often.bytes);

    auto single = loadIgStream(dir / "once.m2ts", 0x1400, {});
    auto repeated = loadIgStream(dir / "often.m2ts", 0x1400, {});
    ASSERT_TRUE(single.ok());
    ASSERT_TRUE(repeated.ok());
    const IgMenu& one = single->menu;
    const IgMenu& m = repeated->menu;
    EXPECT_TRUE(m.problems.empty());
    ASSERT_GT(often.bytes.size(), 100 * one.resource.size());
    // What is kept: one display set, and once more the larger palette.
    EXPECT_EQ(m.resource.size(), one.resource.size() + 3 * 5);
    EXPECT_EQ(m.composition.segments.size(), 1u);
    EXPECT_EQ(m.composition.composition_segment_count, kRepeats);
    // Every composition, each sharing the one copy of the composition data.
    ASSERT_EQ(m.compositions.size(), kRepeats);
    EXPECT_EQ(m.compositions.back().header.segments[0].file_position, m.compositions[0].header.segments[0].file_position);
    EXPECT_EQ(m.definitions.objects.size(), 3u);
    EXPECT_EQ(m.definitions.palettes.size(), 2u);
    // Two tables of palettes in force, shared by all: one per palette copy.
    EXPECT_EQ(m.definitions.paletteTables.size(), 2u);
    ASSERT_EQ(m.objectCount(), 5u);
    for (std::size_t id : {0u, 1u, 4u}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(m.objects[id].fragments.size(), one.objects[id].fragments.size());
        EXPECT_EQ(m.objects[id].fragment_count, kRepeats * one.objects[id].fragment_count);
        EXPECT_EQ(objectData(m, m.objects[id]), objectData(one, one.objects[id]));
    }
    // The first composition has the palette of its own display set, two entries; the last one three.
    EXPECT_EQ(m.palettes[0].length, 2 * 5);
    ASSERT_EQ(m.composition.pages.size(), 1u);
    EXPECT_EQ(m.composition.pages[0].BOGs.size(), 1u);
    IgMenu last = m;
    ASSERT_TRUE(chooseComposition(last, kRepeats - 1));
    EXPECT_EQ(last.palettes[0].length, 3 * 5);
    ASSERT_EQ(last.composition.pages.size(), 1u);
    EXPECT_EQ(objectData(last, last.objects[1]), objectData(one, one.objects[1]));
}

TEST(IgLoader, EachCompositionTakesThePtsOfItsPesPacket) {
    TempDir dir;
    TsBuilder ts;
    const std::int64_t pts[] = {10 * 90000, 25 * 90000};
    for (std::size_t i = 0; i < 2; ++i) {
        PageLayout p = onePage();
        p.id = static_cast<std::uint8_t>(i + 3);
        ts.pes(0x1400, 0xBD, segmentBytes(0x18, compositionPayload({p}, false, static_cast<std::uint16_t>(i), i == 0 ? 2 : 1)),
               pts[i], pts[i] - 9000);
        ts.pes(0x1400, 0xBD, paletteSegment(0, {{1, 100, 128, 128, 255}}), pts[i]);
        ts.pes(0x1400, 0xBD, endSegment(), pts[i]);
    }
    writeFile(dir / "00002.m2ts", ts.bytes);
    auto loaded = loadIgStream(dir / "00002.m2ts", 0x1400, {});
    ASSERT_TRUE(loaded.ok());
    IgMenu& m = loaded->menu;
    EXPECT_TRUE(m.problems.empty());
    ASSERT_EQ(m.compositions.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(m.compositions[i].hasPts);
        EXPECT_EQ(m.compositions[i].pts, static_cast<std::uint32_t>(pts[i]));
        ASSERT_TRUE(chooseComposition(m, i));
        ASSERT_EQ(m.composition.pages.size(), 1u);
        EXPECT_EQ(m.composition.pages[0].page_id, i + 3);
    }
}

struct IgPacket {
    std::size_t index;  // source packet number in the file
    bool start;         // payload_unit_start_indicator
};

TEST(IgLoader, ALostPacketCutsOneSegmentAndReadingReAlignsAtTheNextPesStart) {
    ASSERT_TRUE(fs::exists(kSampleClip));
    const Bytes clip = readFile(kSampleClip);
    std::vector<IgPacket> ig;
    for (std::size_t i = 0; i + 1 <= clip.size() / 192; ++i) {
        const std::uint8_t* p = clip.data() + i * 192;
        if ((((p[5] & 0x1F) << 8) | p[6]) == 0x1400) ig.push_back({i, (p[5] & 0x40) != 0});
    }
    // The first PES packet of an object segment that spans three packets or more:
    // its second packet goes missing.
    std::size_t first = ig.size();
    for (std::size_t k = 0; k + 2 < ig.size(); ++k) {
        const std::uint8_t* payload = clip.data() + ig[k].index * 192 + 8;  // no adaptation field in a full first packet
        if (ig[k].start && !ig[k + 1].start && !ig[k + 2].start && payload[9 + payload[8]] == 0x15) {
            first = k;
            break;
        }
    }
    ASSERT_LT(first, ig.size());
    const std::uint8_t* payload = clip.data() + ig[first].index * 192 + 8;
    const std::uint8_t* segment = payload + 9 + payload[8];
    const unsigned segmentLength = (segment[1] << 8) | segment[2];
    const std::uint16_t cutObject = static_cast<std::uint16_t>((segment[3] << 8) | segment[4]);
    std::size_t next = first + 1;
    while (!ig[next].start) ++next;
    const std::size_t removed = ig[first + 1].index;

    TempDir dir;
    Bytes damaged = clip;
    damaged.erase(damaged.begin() + static_cast<std::ptrdiff_t>(removed * 192),
                  damaged.begin() + static_cast<std::ptrdiff_t>(removed * 192 + 192));
    writeFile(dir / "00006.m2ts", damaged);

    auto whole = loadIgStream(kSampleClip, 0x1400, {});
    auto cut = loadIgStream(dir / "00006.m2ts", 0x1400, {});
    ASSERT_TRUE(whole.ok());
    ASSERT_TRUE(cut.ok());
    const IgMenu& w = whole->menu;
    const IgMenu& m = cut->menu;
    ASSERT_TRUE(w.problems.empty());
    // The packet's 184 bytes are reported, between the PES start before the gap
    // and the one where reading re-aligned (one packet earlier in the cut file).
    ASSERT_EQ(m.problems.size(), 1u);
    EXPECT_EQ(m.problems[0],
              fmt::format("IG data lost: 184 bytes between byte {} and byte {} of the stream file; the segment they cut "
                          "(type 15, {} of {} bytes) is left out",
                          ig[first].index * 192, (ig[next].index - 1) * 192, segmentLength - 184, segmentLength));
    // Every other segment is kept: the pages, the palettes and every object but the cut one.
    ASSERT_EQ(m.objectCount(), w.objectCount());
    EXPECT_EQ(m.paletteCount(), w.paletteCount());
    EXPECT_EQ(m.composition.pages.size(), w.composition.pages.size());
    for (std::size_t id = 0; id < w.objectCount(); ++id) {
        SCOPED_TRACE(id);
        if (id == cutObject) {
            EXPECT_FALSE(m.objects[id].occurred());
            continue;
        }
        EXPECT_EQ(m.objects[id].occurred(), w.objects[id].occurred());
        EXPECT_EQ(objectData(m, m.objects[id]), objectData(w, w.objects[id]));
    }
}

}  // namespace
}  // namespace navelo
