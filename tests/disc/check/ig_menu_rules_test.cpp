// The IG menu rules on a menu built in memory: a correct two-page menu has
// nothing to say, and each planted fault is found where it is.
#include <gtest/gtest.h>

#include <functional>

#include "disc/check/rules.h"

namespace navelo {
namespace {

// Up and down point at the neighbour while left and right point at the button itself, so only the
// vertical references reach another button. The graphics objects 0 and 1 and the selected sound 0
// are all provided by the fixture. Activated objects are set to kNoObjectId.
TIGbutton button(std::uint16_t id, std::uint16_t neighbour) {
    TIGbutton b;
    b.button_id = id;
    b.upper_button_id_ref = b.lower_button_id_ref = neighbour;
    b.left_button_id_ref = b.right_button_id_ref = id;
    b.normal_start_object_id_ref = b.normal_end_object_id_ref = 0;
    b.selected_start_object_id_ref = b.selected_end_object_id_ref = 1;
    b.activated_start_object_id_ref = b.activated_end_object_id_ref = kNoObjectId;
    b.selected_state_sound_id_ref = 0;
    b.activated_state_sound_id_ref = 0xFF;
    return b;
}

// Two pages of two buttons; button 0 of page 0 plays PlayList 00000, jumps
// to title 1 and object 1, and switches to page 1 button 3.
struct MenuFixture {
    // The disc has just what button 0's commands aim at: one title, movie objects 0 and 1, one
    // sound entry and PlayList 00000.
    CheckedDisc disc;
    IgMenu menu;

    // Built so that checkIgMenu reports nothing; each case then breaks exactly one reference.
    MenuFixture() {
        disc.index = TINDX{};
        disc.index->indexes.Titles.resize(1);
        disc.movieObject = TMOBJ{};
        disc.movieObject->objects.mobjs.resize(2);
        disc.sound = TSND{};
        disc.sound->index.entries.resize(1);
        disc.playlists["00000"] = CheckedFile<TMPLS>{"00000.mpls", TMPLS{}};
        // Page p holds buttons 2p and 2p+1, so page 0 has 0 and 1 and page 1 has 2 and 3. Ids
        // never repeat across pages, so an id that lives on the other page can be told apart from
        // one that exists nowhere.
        for (std::uint8_t p = 0; p < 2; ++p) {
            TPage page;
            page.page_id = p;
            page.palette_id_ref = 0;
            const std::uint16_t first = p * 2, second = static_cast<std::uint16_t>(p * 2 + 1);
            page.default_selected_button_id_ref = first;
            TBOG bog;
            bog.default_valid_button_id_ref = first;
            bog.buttons = {button(first, second), button(second, first)};
            page.BOGs = {bog};
            // Sized second+1 (2 for page 0, 4 for page 1) so that every button id on the page is a
            // valid index.
            TPageButton buttons(second + 1u);
            for (const auto& b : page.BOGs[0].buttons) buttons.set(b);
            menu.composition.pages.push_back(page);
            menu.pageButtons.push_back(buttons);
        }
        menu.composition.pages[0].BOGs[0].buttons[0].navigation_commands = {
            {0x22800000, 0, 0},           // Play PL 0
            {0x21810000, 1, 0},           // Jump Title 1
            {0x21800000, 1, 0},           // Jump Object 1
            {0x51C00003, 0x80000003, 0x80000001},  // SetButtonPage 3, 1
        };
        // Graphics objects 0 and 1, each with one empty fragment, match the object references made
        // by button(). One palette, id 0, is marked as occurred.
        menu.objects.resize(2);
        for (std::uint16_t o = 0; o < 2; ++o) {
            menu.objects[o].object_id = o;
            menu.objects[o].fragments.push_back({});
        }
        menu.palettes.resize(1);
        menu.palettes[0].occurred = true;
        rebuildButtons();
    }
    // The id table follows the BOGs after a change.
    void rebuildButtons() {
        for (std::size_t p = 0; p < menu.composition.pages.size(); ++p) {
            std::size_t length = 0;
            // The length is the highest button_id plus one: for page 1, ids 2 and 3 give 4.
            for (const auto& b : menu.composition.pages[p].BOGs[0].buttons) length = std::max<std::size_t>(length, b.button_id + 1u);
            TPageButton buttons(length);
            for (const auto& b : menu.composition.pages[p].BOGs[0].buttons) buttons.set(b);
            menu.pageButtons[p] = buttons;
        }
    }
    // Page 0 BOG 0 button 0, the only button with navigation commands; most cases plant their
    // fault here.
    TIGbutton& first() { return menu.composition.pages[0].BOGs[0].buttons[0]; }
};

// plant changes a fresh fixture; rule and where are what the first finding must carry.
struct RuleCase {
    const char* name;
    std::function<void(MenuFixture&)> plant;
    const char* rule;
    const char* where;
};

TEST(IgMenuRules, EachFaultFoundWhereItIs) {
    {
        // The unchanged fixture must give no findings; any finding fails with its line printed.
        MenuFixture f;
        Findings out;
        checkIgMenu(f.disc, "STREAM/00006.m2ts", 0x1400, f.menu, out);
        for (const auto& found : out) ADD_FAILURE() << findingLine(found);
    }
    // Each case breaks one reference. Upper 2 is a real button but lives on page 1, so a neighbour
    // must be on the same page. Title 2 fails with one title while Jump Title 1 passes. Object
    // target 2 fails with movie objects 0 and 1. PID 0x1400 is written as "PID 1400".
    const RuleCase cases[] = {
        {"neighbour on no page", [](MenuFixture& f) { f.first().lower_button_id_ref = 7; }, "ig-neighbour-missing",
         "PID 1400 page 0 button 0"},
        {"neighbour on the other page", [](MenuFixture& f) { f.first().upper_button_id_ref = 2; }, "ig-neighbour-missing",
         "PID 1400 page 0 button 0"},
        {"default selected button", [](MenuFixture& f) { f.menu.composition.pages[1].default_selected_button_id_ref = 0; },
         "ig-button-missing", "PID 1400 page 1"},
        {"default activated button", [](MenuFixture& f) { f.menu.composition.pages[0].default_activated_button_id_ref = 9; },
         "ig-button-missing", "PID 1400 page 0"},
        {"default valid button of a group", [](MenuFixture& f) { f.menu.composition.pages[0].BOGs[0].default_valid_button_id_ref = 5; },
         "ig-button-missing", "PID 1400 page 0 BOG 0"},
        {"palette", [](MenuFixture& f) { f.menu.composition.pages[1].palette_id_ref = 4; }, "ig-palette-missing",
         "PID 1400 page 1"},
        {"object", [](MenuFixture& f) { f.first().activated_start_object_id_ref = 2; }, "ig-object-missing",
         "PID 1400 page 0 button 0"},
        {"sound", [](MenuFixture& f) { f.first().selected_state_sound_id_ref = 1; }, "ig-sound-missing",
         "PID 1400 page 0 button 0"},
        {"no sound.bdmv", [](MenuFixture& f) { f.disc.sound.reset(); }, "ig-sound-missing", "PID 1400 page 0 button 0"},
        {"PlayList", [](MenuFixture& f) { f.first().navigation_commands[0].destination = 5; }, "playlist-target-missing",
         "PID 1400 page 0 button 0 command 0"},
        {"title", [](MenuFixture& f) { f.first().navigation_commands[1].destination = 2; }, "title-target-missing",
         "PID 1400 page 0 button 0 command 1"},
        {"object target", [](MenuFixture& f) { f.first().navigation_commands[2].destination = 2; }, "object-target-missing",
         "PID 1400 page 0 button 0 command 2"},
        {"SetButtonPage page", [](MenuFixture& f) { f.first().navigation_commands[3].source = 0x80000002; }, "ig-page-missing",
         "PID 1400 page 0 button 0 command 3"},
        {"SetButtonPage button", [](MenuFixture& f) { f.first().navigation_commands[3].destination = 0x80000001; },
         "ig-button-missing", "PID 1400 page 0 button 0 command 3"},
        {"invalid command", [](MenuFixture& f) { f.first().navigation_commands[0].opword = 0x18000000; }, "command-invalid",
         "PID 1400 page 0 button 0 command 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture per case keeps plants from adding up.
        MenuFixture f;
        c.plant(f);
        // Keeps pageButtons in step with whatever the plant changed in the BOGs.
        f.rebuildButtons();
        Findings out;
        checkIgMenu(f.disc, "STREAM/00006.m2ts", 0x1400, f.menu, out);
        // Without sound.bdmv every button that has a sound says so.
        ASSERT_EQ(out.size(), c.name == std::string("no sound.bdmv") ? 4u : 1u);
        // The message prints the whole finding when the rule does not match.
        EXPECT_EQ(out[0].rule, c.rule) << findingLine(out[0]);
        EXPECT_EQ(out[0].where, c.where);
        EXPECT_EQ(out[0].file, "STREAM/00006.m2ts");
        EXPECT_EQ(out[0].severity, Severity::Error);
    }
}

}  // namespace
}  // namespace navelo
