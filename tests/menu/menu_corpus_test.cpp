// Real IG menus: every stream of the corpus loads as its segment file says,
// every object decodes in every palette, every page draws and runs under the
// remote control; a few pictures checked by eye are held to their pixel checksums.
#include <gtest/gtest.h>

#include <filesystem>

#include "interpreter/engine.h"
#include "interpreter/player_registers.h"
#include "menu/composition_parser.h"
#include "menu/ig_loader.h"
#include "menu/menu_pictures.h"
#include "menu/menu_simulation.h"
#include "menu/page_composer.h"
#include "menu/segment_parser.h"
#include "support/test_paths.h"

namespace navelo {
namespace {

namespace fs = std::filesystem;
using test::corpusDir;

std::vector<fs::path> corpusStreams() {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(corpusDir() / "ig")) {
        if (e.path().extension() == ".m2ts") out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::uint16_t pidOf(const fs::path& stream) { return stream.filename().string().find("track_5121") != std::string::npos ? 0x1401 : 0x1400; }

// The bare segments of a .mnu file (each behind a 10-byte frame header).
std::vector<std::uint8_t> segmentsOfMnu(const fs::path& file) {
    const auto bytes = test::readFile(file);
    std::vector<std::uint8_t> out;
    std::size_t at = 0;
    while (at + 13 <= bytes.size()) {
        const std::size_t length = (std::size_t{bytes[at + 11]} << 8) | bytes[at + 12];
        const std::size_t end = std::min(bytes.size(), at + 13 + length);
        out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + 10), bytes.begin() + static_cast<std::ptrdiff_t>(end));
        at = end;
    }
    return out;
}

std::uint64_t checksum(const RgbaPicture& pic) {
    std::uint64_t h = 1469598103934665603ull;
    const std::uint8_t* b = pic.bytes();
    for (std::size_t i = 0; i < pic.pixels.size() * 4; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

TEST(MenuCorpus, EveryStreamLoadsDecodesAndDraws) {
    NAVELO_REQUIRE_CORPUS();
    const auto streams = corpusStreams();
    ASSERT_GE(streams.size(), 11u);
    for (const auto& stream : streams) {
        SCOPED_TRACE(stream.string());
        auto loaded = loadIgStream(stream, pidOf(stream), {});
        ASSERT_TRUE(loaded.ok());
        const IgMenu& m = loaded->menu;
        EXPECT_TRUE(m.problems.empty()) << m.problems.front();
        EXPECT_GE(m.composition.pages.size(), 1u);
        EXPECT_EQ(m.composition.pages.size(), m.composition.number_of_pages);
        // The transport stream gives what its segment file holds.
        std::string mnu = stream.string();
        mnu.replace(mnu.size() - 5, 5, ".mnu");
        if (fs::exists(mnu)) {
            const IgMenu direct = parseIgSegments(segmentsOfMnu(mnu));
            EXPECT_EQ(direct.resource, m.resource);
            EXPECT_EQ(direct.objectCount(), m.objectCount());
            EXPECT_EQ(direct.composition.pages.size(), m.composition.pages.size());
        }
        MenuPictures pictures(m);
        for (std::size_t o = 0; o < m.objectCount(); ++o) {
            if (!m.objects[o].occurred()) continue;
            for (std::size_t p = 0; p < m.paletteCount(); ++p) {
                const RgbaPicture& pic = pictures.picture(o, p);
                EXPECT_EQ(pic.width, m.objects[o].object_width);
                EXPECT_EQ(pic.height, m.objects[o].object_height);
            }
        }
        const RgbaPicture background = makeBackground(packRgba(0, 0, 128, 255));
        const std::size_t decoded = pictures.decodeCount();
        for (std::size_t p = 0; p < m.composition.pages.size(); ++p) {
            const ComposedPage page = composePage(m, pictures, p, startSelection(m, p), background, {});
            EXPECT_EQ(page.canvas.width, 1920);
        }
        EXPECT_EQ(pictures.decodeCount(), decoded) << "a page draw decoded again";
    }
}

// What the Menu tab does with each page of a real menu: Start, every direction
// key, Select (the button's commands run in the engine), a user time-out tick.
TEST(MenuCorpus, EveryPageRunsUnderTheRemoteControl) {
    NAVELO_REQUIRE_CORPUS();
    for (const auto& stream : corpusStreams()) {
        SCOPED_TRACE(stream.string());
        auto loaded = loadIgStream(stream, pidOf(stream), {});
        ASSERT_TRUE(loaded.ok());
        IgMenu& m = loaded->menu;
        MenuPictures pictures(m);
        PlayerRegisters regs;
        ResetRegs(regs, RegisterResetSettings{});
        Engine engine(regs);
        // A button program that never ends would hang the test; real ones end long before.
        std::uint64_t steps = 0;
        engine.setCallbacks({.message = {}, .processEvents = {}, .cancelRequested = [&steps] { return ++steps > 1'000'000; },
                             .lineChanged = {}});
        MenuSimulation sim(m, pictures, regs, engine, makeBackground(packRgba(0, 0, 128, 255)));
        for (std::size_t p = 0; p < m.composition.pages.size(); ++p) {
            SCOPED_TRACE(p);
            sim.selectPage(p);
            ASSERT_TRUE(sim.hasPage());
            sim.start();
            EXPECT_EQ(sim.canvas().width, 1920);
            EXPECT_EQ(sim.canvas().height, 1080);
            for (auto key : {MenuKey::Down, MenuKey::Right, MenuKey::Up, MenuKey::Left, MenuKey::Select}) sim.press(key);
            sim.userTimeOutTick();
            EXPECT_FALSE(sim.canvas().empty());
            EXPECT_EQ(sim.queuedEvents(), 0u);
        }
        EXPECT_FALSE(sim.runCancelled());
    }
}

// Final Fantasy's menu stream has 17 display sets, each an epoch start, from
// 115 s to 26.8 min: every composition is kept, in stream order, sharing one copy of
// the data they have in common, and each shows its page.
TEST(MenuCorpus, EveryCompositionOfAStreamIsKept) {
    NAVELO_REQUIRE_CORPUS();
    auto loaded = loadIgStream(corpusDir() / "ig/FINAL_FANTASY_THE_SPIRITS_WITHIN/00022.track_5120.m2ts", 0x1400, {});
    ASSERT_TRUE(loaded.ok());
    IgMenu& m = loaded->menu;
    ASSERT_EQ(m.compositions.size(), 17u);
    EXPECT_EQ(m.composition.composition_segment_count, 17u);
    const IgMenu first = m;
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < m.compositions.size(); ++i) {
        SCOPED_TRACE(i);
        const IgComposition& c = m.compositions[i];
        ASSERT_TRUE(c.hasPts);
        if (i > 0) {
            EXPECT_GT(c.pts, previous);
        }
        previous = c.pts;
        ASSERT_TRUE(chooseComposition(m, i));
        EXPECT_EQ(m.composition.video_width, 720);
        ASSERT_EQ(m.composition.pages.size(), 1u);
        EXPECT_EQ(m.composition.pages[0].BOGs.size(), first.composition.pages[0].BOGs.size());
    }
    // The PTS its segment file gives each ICS, and the composition numbers 0 to 16.
    EXPECT_EQ(m.compositions.front().pts, 10348851u);
    EXPECT_EQ(m.compositions.back().pts, 144727095u);
    for (std::size_t i = 0; i < m.compositions.size(); ++i) EXPECT_EQ(m.compositions[i].header.composition_number, i);
    EXPECT_TRUE(m.problems.empty());
}

TEST(MenuCorpus, PicturesCheckedByEye) {
    NAVELO_REQUIRE_CORPUS();
    const fs::path ig = corpusDir() / "ig";
    const fs::path ghost = ig / "GHOST_IN_THE_SHELL_SSS/00013.track_5120.m2ts";
    auto loaded = loadIgStream(ghost, 0x1400, {});
    ASSERT_TRUE(loaded.ok());
    MenuPictures pictures(loaded->menu);
    // Object 0018, palette 00: the 1551 × 947 synopsis panel (two segments), light grey text on a dark band.
    const RgbaPicture& panel = pictures.picture(0x18, 0);
    EXPECT_EQ(panel.width, 1551);
    EXPECT_EQ(panel.height, 947);
    EXPECT_EQ(checksum(panel), 5972307842315858016u);
    // Page 1 after Start: the chapter list with "01-07" selected, on navy.
    const ComposedPage page = composePage(loaded->menu, pictures, 1, startSelection(loaded->menu, 1),
                                          makeBackground(packRgba(0, 0, 128, 255)), {});
    EXPECT_EQ(checksum(page.canvas), 13378031903056069765u);
    // testGenere: every object is index 255 throughout, which is always transparent black.
    auto generated = loadIgStream(ig / "testGenere/testGenere.m2ts", 0x1400, {});
    ASSERT_TRUE(generated.ok());
    MenuPictures generatedPictures(generated->menu);
    const RgbaPicture& clear = generatedPictures.picture(1, 0);
    ASSERT_EQ(clear.width, 482);
    for (Rgba v : clear.pixels) ASSERT_EQ(v, packRgba(0, 0, 0, 0));
}

}  // namespace
}  // namespace navelo
