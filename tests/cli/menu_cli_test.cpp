// `show ig`, `menu object` and `menu render` on the sample disc's menu, on
// generated streams and on refused input.
#include <gtest/gtest.h>

#include <filesystem>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "../clip/ts_builder.h"
#include "../menu/ig_fixture.h"
#include "menu/ig_loader.h"
#include "menu/menu_pictures.h"
#include "menu/png_file.h"
#include "support/run_command.h"
#include "support/test_paths.h"

using namespace navelo;
using namespace navelo::test;
namespace fs = std::filesystem;

namespace {

// Takes args by value so the program path can be put first without changing the caller's vector.
CommandResult cli(std::vector<std::string> args) {
    args.insert(args.begin(), NAVELO_CLI);
    return runCommand(args);
}

// Sample disc folder used by most tests. Its menu is read from clip 00006 on PID 1400.
const fs::path kSample = fs::path(NAVELO_SAMPLES_DIR) / "DEMO" / "BDMV";

TEST(MenuCli, ShowsTheSampleMenu) {
    // The arguments are the disc folder, the clip number and the PID. The command must succeed
    // with nothing written to standard error.
    const auto r = cli({"show", "ig", kSample.string(), "00006", "1400"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    // Only this leading part of the dump is compared exactly. Later sections are found by search
    // below, so their exact position in the output is not fixed by the test.
    const std::string start =
        "lInfo=1920x1080 @ 23.976, 2 pages\n"
        "pages=0,1\n"
        "objects=11\n"
        "palettes=2\n"
        "timeout=0:01:05\n"
        "compositions=1\n"
        "composition=0\n"
        "# sgCompositions\n"
        "No.\tPTS\tnumber\tstate\tpages\n"
        "000\t0:10:00,033\t0\tEpoch start\t2\n"
        "# header 0\n"
        "User Operation Mask 1=00000000\n"
        "User Operation Mask 2=0\n"
        "Animation Frame Rate Code (divider)=0\n"
        "Default Selected Button=0000\n"
        "Default Activated Button=FFFF\n"
        "Palette=00\n"
        "Number of In effects windows=1\n"
        "Number of In effects effects=1\n"
        "Number of Out effects windows=0\n"
        "Number of Out effects effects=0\n"
        "Number of Button Overlap Groups=2\n"
        "# sgBOG 0\n"
        " id\t0\t1\n"
        " default valid button\t0000\t0001\n"
        " number of buttons\t1\t1\n"
        "# sgButton 0 0\n"
        "id\tvalue\ta.act.\tX\tY\tupper\tlower\tleft\tright\tn.start\tn.end\tn.repeat\ts.sound\ts.start\ts.end\ts.repeat\ta.sound\ta.start\ta.end\tcomm.\n"
        "0000\t0001\tNo\t840\t500\t0000\t0001\t0000\t0000\t0000\t0000\tNo\t00FF\t0001\t0001\tNo\t00FF\t0002\t0002\t2\n"
        "# sgMCommands 0 0 0000\n"
        "No.\tOpcode\tDestinat.\tSource\tCommand line\n"
        "0000\t50400001\t00000000 \t00000001 \tMove GPR0, 1\n"
        "0001\t21810000\t00000001 \t00000000\tJump Title 1\n";
    // Comparing a prefix of the same length lets the output go on after this part.
    EXPECT_EQ(r.out.substr(0, start.size()), start);
    for (const char* part : {"# sgEffWindows 0 In\nid\tX\tY\twidth\theight\n00\t660\t120\t600\t150\n",
                             "# sgEffEffects 0 In\n\tduration\tpalette\tc.obj.\n001\t0:00:00,500\t01\t1\n",
                             "# sgEffCompObjects 0 In 0\n\tobject\twindow\tX pos.\tY pos.\n1\t0006\t00\t660\t120\n",
                             "# sgEffWindows 0 Out\nid\tX\tY\twidth\theight\n# sgEffEffects 0 Out\n",
                             "# sgMCommands 1 2 0002\nNo.\tOpcode\tDestinat.\tSource\tCommand line\n# sgEffWindows 1 In\n",
                             "0000\t51C00003\t80000000 \t80000001 \tSetButtonPage 0, 1\n"}) {
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
    }
    // The stream file named directly gives the same; --json the parsed model.
    const auto direct = cli({"show", "ig", (kSample / "STREAM/00006.m2ts").string(), "0x1400"});
    EXPECT_EQ(direct.out, r.out);
    const auto json = cli({"show", "--json", "ig", kSample.string(), "00006", "1400"});
    ASSERT_EQ(json.status, 0);
    // --json prints the parsed model under its field names. The two values checked match the text
    // dump: BOG 1's default valid button 0001 and the 2 pages.
    EXPECT_NE(json.out.find("\"default_valid_button_id_ref\": 1"), std::string::npos);
    EXPECT_NE(json.out.find("\"number_of_pages\": 2"), std::string::npos);
}

TEST(MenuCli, ObjectPngHoldsTheExactPixels) {
    TempDir dir;
    // The object and palette ids follow the PID. The refused "B" case below shows the object id is
    // read as hex. The PNG goes to -o and nothing is printed.
    const auto r = cli({"menu", "object", kSample.string(), "00006", "1400", "6", "1", "-o", (dir / "banner.png").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    auto png = readPng(dir / "banner.png");
    ASSERT_TRUE(png.ok());
    // Loads the same stream in-process and decodes the same object and palette, so the PNG written
    // by the command must equal the library's picture pixel for pixel.
    auto loaded = loadIgStream(kSample / "STREAM/00006.m2ts", 0x1400, {});
    ASSERT_TRUE(loaded.ok());
    MenuPictures pictures(loaded->menu);
    const RgbaPicture& banner = pictures.picture(6, 1);
    EXPECT_EQ(png->width, 600);
    EXPECT_EQ(png->height, 150);
    EXPECT_EQ(png->pixels, banner.pixels);
    // A button picture: its clear corner keeps the palette's colour at alpha 0.
    ASSERT_EQ(cli({"menu", "object", kSample.string(), "00006", "1400", "0", "0", "-o", (dir / "b.png").string()}).status, 0);
    auto button = readPng(dir / "b.png");
    ASSERT_TRUE(button.ok());
    EXPECT_EQ(button->pixels, pictures.picture(0, 0).pixels);
    // The whole-picture equality above keeps the colour channels, and the top-left pixel must
    // still be fully transparent.
    EXPECT_EQ(unpackRgba(button->at(0, 0))[3], 0);
}

TEST(MenuCli, RenderDrawsEachPageAsStartShowsIt) {
    TempDir dir;
    // The run renders both sample pages to separate files, each at the 1920 width reported by
    // lInfo.
    for (const char* page : {"0", "1"}) {
        const fs::path out = dir / (std::string("page") + page + ".png");
        const auto r = cli({"menu", "render", kSample.string(), "00006", "1400", "--page", page, "-o", out.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        auto png = readPng(out);
        ASSERT_TRUE(png.ok());
        EXPECT_EQ(png->width, 1920);
        // Page 0 selects "Play" (yellow fill); page 1 selects its second button.
        const auto fill = unpackRgba(png->at(850, 520));
        if (std::string(page) == "0") {
            EXPECT_GT(fill[0], 200);
            EXPECT_GT(fill[1], 200);
        }
        // (5, 5) is outside every button and window, so it shows the page's background colour.
        EXPECT_EQ(png->at(5, 5), packRgba(0, 0, 128, 255));  // "Menu background" navy
    }
    // A background picture gives the page its size and its pixels.
    RgbaPicture back(1280, 720, packRgba(10, 200, 30, 255));
    ASSERT_TRUE(writePng(dir / "back.png", back).ok());
    const auto r = cli({"menu", "render", kSample.string(), "00006", "1400", "--page", "1", "--background",
                        (dir / "back.png").string(), "-o", (dir / "on.png").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    auto png = readPng(dir / "on.png");
    ASSERT_TRUE(png.ok());
    EXPECT_EQ(png->width, 1280);
    EXPECT_EQ(png->at(5, 5), packRgba(10, 200, 30, 255));
}

TEST(MenuCli, PaletteErrorIsLoggedWhenDecoding) {
    TempDir dir;
    std::vector<PaletteEntry> entries;
    // Fills all 256 palette entries, each keyed by its own index, with the same colour values at
    // full alpha.
    for (int i = 0; i < 256; ++i) entries.push_back({static_cast<std::uint8_t>(i), 235, 128, 128, 0xFF});
    TsBuilder ts;
    // The palette, a 2x1 object and the end segment each go in their own PES packet with stream id
    // 0xBD on PID 0x1401.
    ts.pes(0x1401, 0xBD, paletteSegment(0, entries), 0);
    ts.pes(0x1401, 0xBD, join(objectSegments(0, 2, 1, {0xFF, 0x01})), 0, 0);
    ts.pes(0x1401, 0xBD, endSegment(), 0);
    writeFile(dir / "menu.m2ts", ts.bytes);
    // With a stream file instead of a disc folder, the PID follows the file directly, and then the
    // object and palette ids.
    const auto r = cli({"menu", "object", (dir / "menu.m2ts").string(), "1401", "0", "0", "-o", (dir / "o.png").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // The decode problem is printed on standard output while the command still exits 0 and writes
    // the picture.
    EXPECT_EQ(r.out, "Palette error (pal: 0)\n");
    auto png = readPng(dir / "o.png");
    ASSERT_TRUE(png.ok());
    // After the error the two pixels still differ: the first is transparent black and the second
    // is opaque white.
    EXPECT_EQ(png->at(0, 0), packRgba(0, 0, 0, 0));
    EXPECT_EQ(png->at(1, 0), packRgba(255, 255, 255, 255));
}

TEST(MenuCli, RefusedInput) {
    TempDir dir;
    // An empty stream file must be refused like a PID that carries no IG.
    writeFile(dir / "empty.m2ts", {});
    const std::string sample = kSample.string();
    const std::string out = (dir / "x.png").string();
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each case must exit 1, with its message on standard error and nothing on standard output.
    // The counts come from the sample: with 11 objects, ids run from 0 to A, so 000B is out of
    // range.
    const Case cases[] = {
        {{"show", "ig", sample, "00006", "1200"}, "Not an IGS"},
        {{"show", "ig", sample, "00077", "1400"}, "Clip 00077 is missing: "},
        {{"show", "ig", (dir / "empty.m2ts").string(), "1400"}, "Not an IGS"},
        {{"menu", "object", sample, "00006", "1400", "B", "0", "-o", out}, "Object 000B does not exist (11 objects)"},
        {{"menu", "object", sample, "00006", "1400", "0", "2", "-o", out}, "Palette 02 does not exist (2 palettes)"},
        {{"menu", "render", sample, "00006", "1400", "--page", "2", "-o", out}, "Page 2 does not exist (2 pages)"},
        {{"show", "ig", sample, "00006", "1400", "--composition", "1"}, "Composition 1 does not exist (1 composition)"},
        {{"menu", "render", sample, "00006", "1400", "--composition", "3", "--page", "0", "-o", out},
         "Composition 3 does not exist (1 composition)"},
        {{"menu", "render", sample, "00006", "1400", "--page", "0", "--background", (dir / "none.png").string(), "-o", out},
         "Cannot read"},
    };
    for (const auto& c : cases) {
        const auto r = cli(c.args);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_TRUE(r.out.empty()) << c.message << ": " << r.out;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // All object and render cases share x.png, so none of them may have created it before failing.
    EXPECT_FALSE(fs::exists(out));
}

// Two display sets whose compositions differ (page 0 on object 0, then pages
// 7 and 8 on object 1 of another size).
TEST(MenuCli, EachCompositionCanBeChosen) {
    TempDir dir;
    TsBuilder ts;
    // Each segment's own PTS is passed twice, and these times appear in the composition list
    // checked below.
    for (const auto& s : twoCompositionSegments()) ts.pes(0x1400, 0xBD, s.bytes, s.pts, s.pts);
    const std::string file = (dir / "menu.m2ts").string();
    writeFile(file, ts.bytes);
    // The {} placeholder is filled with the chosen composition index. Both runs must then show the
    // same two-row list.
    const std::string list =
        "compositions=2\n"
        "composition={}\n"
        "# sgCompositions\n"
        "No.\tPTS\tnumber\tstate\tpages\n"
        "000\t0:00:01,000\t5\tEpoch start\t1\n"
        "001\t0:00:20,000\t6\tNormal case\t2\n";
    // Without --composition the first composition is shown.
    const auto first = cli({"show", "ig", file, "1400"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(first.err.empty()) << first.err;
    EXPECT_NE(first.out.find("pages=0\nobjects=1\n"), std::string::npos) << first.out;
    // fmt::runtime is needed because list is a runtime string and not a compile-time format
    // string.
    EXPECT_NE(first.out.find(fmt::format(fmt::runtime(list), 0)), std::string::npos) << first.out;
    const auto second = cli({"show", "ig", file, "1400", "--composition", "1"});
    ASSERT_EQ(second.status, 0) << second.err;
    // Composition 1 brings its own pages 7 and 8 and two objects, so the header differs from the
    // first run.
    EXPECT_NE(second.out.find("lInfo=1920x1080 @ 23.976, 2 pages\npages=7,8\nobjects=2\n"), std::string::npos) << second.out;
    EXPECT_NE(second.out.find(fmt::format(fmt::runtime(list), 1)), std::string::npos) << second.out;
    const auto json = cli({"show", "--json", "ig", file, "1400", "--composition", "1"});
    ASSERT_EQ(json.status, 0) << json.err;
    const auto doc = nlohmann::json::parse(json.out);
    EXPECT_EQ(doc["composition"], 1);
    ASSERT_EQ(doc["compositions"].size(), 2u);
    // The JSON PTS is in 90 kHz ticks, so 0:00:20,000 in the text is 20 * 90000 = 1800000.
    EXPECT_EQ(doc["compositions"][1]["pts"], 20 * 90000);
    // Composition state 0 matches the "Normal case" shown for row 001 in the text list.
    EXPECT_EQ(doc["compositions"][1]["composition_state"], 0);
    EXPECT_EQ(doc["pages"].size(), 2u);
    // Each composition's page draws its own button object: 4 or 8 pixels wide.
    for (const char* composition : {"0", "1"}) {
        const fs::path out = dir / (std::string("c") + composition + ".png");
        // --page 0 is an index into the chosen composition's pages, so in composition 1 it picks
        // page 7.
        const auto r = cli({"menu", "render", file, "1400", "--composition", composition, "--page", "0", "-o", out.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        auto png = readPng(out);
        ASSERT_TRUE(png.ok());
        const bool wide = std::string(composition) == "1";
        // Pixel (13, 20) is white for both objects, while (17, 20) is white only for the
        // 8-pixel-wide object of composition 1.
        EXPECT_EQ(png->at(13, 20), packRgba(255, 255, 255, 255));
        EXPECT_EQ(png->at(17, 20) == packRgba(255, 255, 255, 255), wide) << composition;
    }
}

TEST(MenuCli, RealMenusShow) {
    NAVELO_REQUIRE_CORPUS();
    // This stream's track number 5121 gives PID 1401.
    const fs::path stream = corpusDir() / "ig/FINAL_FANTASY_THE_SPIRITS_WITHIN/00022.track_5121.m2ts";
    const auto r = cli({"show", "ig", stream.string(), "1401"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The first 40 characters cover the info line, the page list and the start of the objects
    // line.
    EXPECT_EQ(r.out.substr(0, 40), "lInfo=720x480 @ 29.97, 1 page\npages=0\nob");
}

}  // namespace
