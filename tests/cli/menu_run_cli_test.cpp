// `menu run` and `menu effects`: key sequences worked out from the button
// tables of the sample menu and of real menus, the step limit, refused input.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "menu/png_file.h"
#include "support/run_command.h"
#include "support/test_paths.h"

using namespace navelo;
using namespace navelo::test;
namespace fs = std::filesystem;

namespace {

CommandResult cli(std::vector<std::string> args) {
    args.insert(args.begin(), NAVELO_CLI);
    return runCommand(args);
}

const fs::path kSample = fs::path(NAVELO_SAMPLES_DIR) / "DEMO" / "BDMV";

TEST(MenuRunCli, SampleMenuKeySequences) {
    struct Case {
        const char* keys;
        const char* head;
        const char* present;  // a dump item the run must leave (zero registers are not dumped)
        const char* absent;
    };
    // Page 0: button 0 (Move GPR0, 1; Jump Title 1) above button 1 (SetButtonPage 0, 1).
    // Page 1: button 0 (SetButtonPage 1, 0) below button 1 (Jump Title 2).
    const Case cases[] = {
        {"", "page=0\nPSR10=0000\nPSR11=0\n", "PSR11: 00000000", "PSR43:"},
        {"S", "Jump Title 1\npage=0\nPSR10=0000\nPSR11=0\n", "GPR0: 00000001", "PSR43:"},
        {"D", "page=0\nPSR10=0001\nPSR11=0\n", "PSR10: 00000001", "GPR0:"},
        {"D D L R", "page=0\nPSR10=0001\nPSR11=0\n", "PSR10: 00000001", "GPR0:"},
        {"D S", "page=1\nPSR10=0000\nPSR11=1\n", "PSR43: 00000001", "GPR0:"},
        {"D S U S", "Jump Title 2\npage=1\nPSR10=0001\nPSR11=1\n", "PSR4: 00000002", "GPR0:"},
        {"D S S", "page=0\nPSR10=0001\nPSR11=0\n", "PSR10: 00000001", "PSR43:"},
        {"T T", "page=0\nPSR10=0000\nPSR11=0\n", "PSR11: 00000000", "GPR0:"},
    };
    for (const auto& c : cases) {
        const auto r = cli({"menu", "run", kSample.string(), "00006", "1400", "--page", "0", "--keys", c.keys});
        ASSERT_EQ(r.status, 0) << c.keys << "\n" << r.err;
        EXPECT_EQ(r.out.substr(0, std::string(c.head).size()), c.head) << c.keys;
        EXPECT_NE(r.out.find(c.present), std::string::npos) << c.keys;
        EXPECT_EQ(r.out.find(c.absent), std::string::npos) << c.keys;
    }
}

TEST(MenuRunCli, WritesTheFinalCanvas) {
    TempDir dir;
    const fs::path png = dir / "final.png";
    const auto r = cli({"menu", "run", kSample.string(), "00006", "1400", "--page", "0", "--keys", "D S", "-o", png.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto picture = readPng(png);
    ASSERT_TRUE(picture.ok());
    EXPECT_EQ(picture->width, 1920);
    // Page 1's selected button 0 sits at (840, 800): its selected object is not the background.
    EXPECT_NE(picture->at(900, 820), picture->at(10, 10));
}

TEST(MenuRunCli, StepLimitAndRefusedInput) {
    const auto limited = cli({"menu", "run", kSample.string(), "00006", "1400", "--page", "0", "--keys", "S", "--max-steps", "1"});
    EXPECT_EQ(limited.status, 1);
    EXPECT_NE(limited.out.find("Step limit reached"), std::string::npos);

    EXPECT_EQ(cli({"menu", "run", kSample.string(), "00006", "1400", "--page", "0", "--keys", "X"}).status, 2);
    EXPECT_EQ(cli({"menu", "run", kSample.string(), "00006", "1400", "--page", "0", "--keys", "UD"}).status, 2);
    const auto missing = cli({"menu", "run", kSample.string(), "00006", "1400", "--page", "7"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("Page 7 does not exist"), std::string::npos);
}

TEST(MenuEffectsCli, SampleInEffectFrames) {
    TempDir dir;
    const auto r = cli({"menu", "effects", kSample.string(), "00006", "1400", "--page", "0", "--in", "-o", dir.path().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "0:00:00,000\n");
    const auto frame = readPng(dir / "frame_0000.png");
    ASSERT_TRUE(frame.ok());
    // The banner (object 6) is drawn at (660, 120) in window 0.
    EXPECT_NE(frame->at(700, 150), frame->at(10, 10));

    const auto none = cli({"menu", "effects", kSample.string(), "00006", "1400", "--page", "0", "--out", "-o", (dir / "out").string()});
    EXPECT_EQ(none.status, 0);
    EXPECT_TRUE(none.out.empty());
    EXPECT_EQ(cli({"menu", "effects", kSample.string(), "00006", "1400", "--page", "0", "-o", dir.path().string()}).status, 2);
}

TEST(MenuRunCli, RealMenus) {
    NAVELO_REQUIRE_CORPUS();
    // THING_G51 page 0: Start runs the auto-action button 000E, which selects
    // button 0 (SetButtonPage GPR4075 with GPR4075 = 0). Up twice reaches 000C
    // (0 -> 000D -> 000C); its commands set GPR1023 to 13 and switch to page 1
    // by GPR4076, whose button 0 is an auto-action button that jumps to title 17.
    const fs::path thing = corpusDir() / "ig/THING_G51/00003.track_5120.m2ts";
    if (fs::exists(thing)) {
        const auto r = cli({"menu", "run", thing.string(), "1400", "--page", "0", "--keys", "U U S"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.substr(0, 48), "Jump Title 17\npage=1\nPSR10=0000\nPSR11=1\nPSR0: 00");
        EXPECT_NE(r.out.find("GPR1023: 0000000D (13)"), std::string::npos);
        const auto moved = cli({"menu", "run", thing.string(), "1400", "--page", "0", "--keys", "U U D"});
        EXPECT_EQ(moved.out.substr(0, 29), "page=0\nPSR10=000D\nPSR11=0\nPSR") << moved.out.substr(0, 80);
    }
    // Every menu of the corpus starts, takes keys and a time-out without a refusal.
    const std::regex track(R"(track_(\d+)\.m2ts$)");
    for (const auto& entry : fs::recursive_directory_iterator(corpusDir() / "ig")) {
        std::smatch m;
        const std::string name = entry.path().filename().string();
        if (!std::regex_search(name, m, track)) continue;
        char pid[8];
        std::snprintf(pid, sizeof pid, "%X", std::stoi(m[1]));
        const auto r = cli({"menu", "run", entry.path().string(), pid, "--page", "0", "--keys", "D R S T U L S"});
        EXPECT_EQ(r.status, 0) << name << "\n" << r.err;
        EXPECT_NE(("\n" + r.out).find("\npage="), std::string::npos) << name;
    }
}

}  // namespace
