// The sample disc's menu with its AUXDATA/sound.bdmv: moving and activating
// buttons asks for their sounds when "Play button sound" is on, and only then.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/field_reader.h"
#include "interpreter/engine.h"
#include "interpreter/player_registers.h"
#include "menu/ig_loader.h"
#include "menu/menu_pictures.h"
#include "menu/menu_simulation.h"
#include "sound/sound_file.h"

namespace navelo {
namespace {

namespace fs = std::filesystem;
const fs::path kSample = fs::path(NAVELO_SAMPLES_DIR) / "DEMO" / "BDMV";

TEST(MenuSampleSound, ButtonSoundsAreAskedForOnlyWithPlayButtonSound) {
    auto loaded = loadIgStream(kSample / "STREAM" / "00006.m2ts", 0x1400, {});
    ASSERT_TRUE(loaded.ok());
    auto in = FieldReader::open(kSample / "AUXDATA" / "sound.bdmv");
    ASSERT_TRUE(in.ok());
    auto sound = readSound(*in);
    ASSERT_TRUE(sound.ok());
    const std::size_t entries = sound->model.index.entries.size();
    ASSERT_GT(entries, 0u);

    IgMenu& menu = loaded->menu;
    ASSERT_GE(menu.pageButtons.size(), 1u);
    ASSERT_GE(menu.pageButtons[0].size(), 2u);
    // The sample's buttons carry no sound (0xFF, beyond the entries): nothing is asked for as it
    // is. The Chapters button is then given both entries, as the "s.sound"/"a.sound" edits would.
    ASSERT_GE(entries, 2u);
    TIGbutton chapters = menu.pageButtons[0][1];
    chapters.selected_state_sound_id_ref = 1;
    chapters.activated_state_sound_id_ref = 0;
    IgMenu withSounds = menu;
    withSounds.pageButtons[0].set(chapters);
    for (auto& bog : withSounds.composition.pages[0].BOGs) {
        for (auto& b : bog.buttons) {
            if (b.button_id == chapters.button_id) b = chapters;
        }
    }

    struct Case {
        const char* name;
        IgMenu* menu;
        bool on;
        std::vector<std::size_t> expected;
    };
    const Case cases[] = {
        {"sample as it is", &menu, true, {}},
        {"selected then activated sound", &withSounds, true, {1, 0}},
        {"Play button sound off", &withSounds, false, {}},
    };
    for (const auto& c : cases) {
        MenuPictures pictures(*c.menu);
        PlayerRegisters regs;
        Engine engine(regs);
        ResetRegs(regs, RegisterResetSettings{});
        MenuSimulation sim(*c.menu, pictures, regs, engine, makeBackground(packRgba(0, 0, 128, 255)));
        std::vector<std::size_t> asked;
        sim.setCallbacks({.playSound = [&](std::size_t s) { asked.push_back(s); }, .status = {}, .showCanvas = {}, .pageShown = {}});
        sim.setSoundCount(entries);
        sim.setOptions({.playButtonSound = c.on});
        sim.selectPage(0);
        sim.start();
        asked.clear();  // the default selection's own sound is not what this checks
        ASSERT_EQ(regs.PSR[10], 0u) << c.name;
        sim.press(MenuKey::Down);
        ASSERT_EQ(regs.PSR[10], 1u) << c.name;
        sim.press(MenuKey::Select);
        EXPECT_EQ(asked, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace navelo
