// The remote-control simulation without a window: keys, Start, activation,
// time-outs, the menu commands in the engine, and events that arrive while a
// command list runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "interpreter/engine.h"
#include "interpreter/player_registers.h"
#include "menu/menu_edits.h"
#include "menu/menu_pictures.h"
#include "menu/menu_simulation.h"

namespace navelo {
namespace {

// The id this file uses for "no button": a cleared selection in PSR 10 and a page or BOG with no
// default; the time-out cases expect a default activated id of 0xFFFF never to activate anything.
constexpr std::uint16_t kNone = 0xFFFF;

// Each helper gives one navigation command: a fixed opcode word and two operands. The names say
// which command each builds; the tests below show only their effects on the registers and the
// page.
NavigationCommand moveImmediate(std::uint32_t gpr, std::uint32_t value) { return {0x50400001u, gpr, value}; }
NavigationCommand addImmediate(std::uint32_t gpr, std::uint32_t value) { return {0x50400003u, gpr, value}; }
// As the SetButtonPage cases show, an id travels in the low bits with the 0x80000000 bit set:
// 0x80000002 selects button 2, and 0x80000001 as the page operand goes to page 1.
NavigationCommand setButtonPage(std::uint32_t button, std::uint32_t page) { return {0x51C00003u, button, page}; }
NavigationCommand enableButton(std::uint32_t button) { return {0x31800004u, button, 0}; }
NavigationCommand disableButton(std::uint32_t button) { return {0x31800005u, button, 0}; }

struct Neighbours {
    std::uint16_t up, down, left, right;
};

// Builds a button with no objects for any state and sound 0xFF in both slots. The button count is
// taken from `commands` before the move, so it always matches the list.
TIGbutton makeButton(std::uint16_t id, Neighbours n, std::vector<NavigationCommand> commands = {}, bool autoAction = false) {
    TIGbutton b;
    b.button_id = id;
    b.auto_action_flag = autoAction ? 1 : 0;
    b.upper_button_id_ref = n.up;
    b.lower_button_id_ref = n.down;
    b.left_button_id_ref = n.left;
    b.right_button_id_ref = n.right;
    b.normal_start_object_id_ref = b.normal_end_object_id_ref = kNoObjectId;
    b.selected_start_object_id_ref = b.selected_end_object_id_ref = kNoObjectId;
    b.activated_start_object_id_ref = b.activated_end_object_id_ref = kNoObjectId;
    b.selected_state_sound_id_ref = 0xFF;
    b.activated_state_sound_id_ref = 0xFF;
    b.number_of_navigation_commands = static_cast<std::uint16_t>(commands.size());
    b.navigation_commands = std::move(commands);
    return b;
}

TBOG makeBog(std::uint16_t defaultValid, std::vector<TIGbutton> buttons) {
    TBOG g;
    g.default_valid_button_id_ref = defaultValid;
    g.number_of_buttons = static_cast<std::uint8_t>(buttons.size());
    g.buttons = std::move(buttons);
    return g;
}

// The default activated id defaults to kNone, so a page built here never activates a button on a
// time-out unless a test sets it.
TPage makePage(std::uint8_t id, std::uint16_t defaultSelected, std::vector<TBOG> bogs, std::uint16_t defaultActivated = kNone) {
    TPage p;
    p.page_id = id;
    p.default_selected_button_id_ref = defaultSelected;
    p.default_activated_button_id_ref = defaultActivated;
    p.number_of_BOGs = static_cast<std::uint8_t>(bogs.size());
    p.BOGs = std::move(bogs);
    return p;
}

// A frame rate code of 1 and a user time-out of 900000 ticks of the 90 kHz clock (the effects
// below show 45000 ticks as 500 ms), which is 10 s.
IgMenu makeMenu(std::vector<TPage> pages) {
    IgMenu m;
    m.composition.frame_rate = 1;
    m.composition.user_time_out_duration = 900000;
    m.composition.number_of_pages = static_cast<std::uint8_t>(pages.size());
    m.composition.pages = std::move(pages);
    for (const TPage& p : m.composition.pages) {
        std::size_t count = 0, length = 0;
        for (const auto& g : p.BOGs) {
            count += g.buttons.size();
            for (const auto& b : g.buttons) length = std::max<std::size_t>(length, b.button_id + 1u);
        }
        // Each page's button table is as long as the larger of the button count and the highest id
        // plus one. For rowMenu's ids 0, 1, 2 and 5 that is max(4, 6) = 6, so id 4 is a vacant
        // slot and ids such as 0x00FF or 0x0040 lie beyond the table.
        TPageButton table(std::max(count, length));
        for (const auto& g : p.BOGs) {
            for (const auto& b : g.buttons) table.set(b);
        }
        m.pageButtons.push_back(std::move(table));
    }
    return m;
}

// A menu with its registers, engine and simulation on page `page` after a reset.
struct Rig {
    // The members are built in the order they are declared, so the menu is moved in before the
    // pictures and the simulation take references to it, and the registers exist before the engine
    // that uses them.
    IgMenu menu;
    MenuPictures pictures{menu};
    PlayerRegisters regs;
    Engine engine{regs};
    MenuSimulation sim{menu, pictures, regs, engine, RgbaPicture(64, 64, packRgba(0, 0, 128, 255))};
    std::vector<std::size_t> sounds;

    // Registers are reset before PSR 11 is set to the page and before selectPage, so the page is
    // chosen with fresh registers. A sound count of 4 makes sound ids 4 and above (9, 0xFF)
    // silent, and every sound asked for is recorded in `sounds`.
    explicit Rig(IgMenu m, std::size_t page = 0) : menu(std::move(m)) {
        ResetRegs(regs, RegisterResetSettings{});
        regs.PSR[11] = static_cast<std::uint32_t>(page);
        sim.setSoundCount(4);
        sim.setCallbacks({.playSound = [this](std::size_t s) { sounds.push_back(s); }, .status = {}, .showCanvas = {}, .pageShown = {}});
        sim.selectPage(page);
    }
    std::uint32_t psr10() const { return regs.PSR[10]; }
};

// Page 0: three buttons in a row in one BOG (0 - 1 - 2); 0 points up to itself,
// down to a missing id, right to 1; 2's right neighbour is vacant id 4.
IgMenu rowMenu(std::vector<NavigationCommand> commands1 = {moveImmediate(1, 11)}, bool autoAction1 = false) {
    // Button 0 sets GPR 0 to 10, button 1 by default sets GPR 1 to 11 and button 2 sets GPR 2 to
    // 12. Which GPR changed therefore shows which button ran. Button 5 has no commands and only
    // itself as neighbour.
    return makeMenu({makePage(0, 0,
                              {makeBog(0, {makeButton(0, {0, 0x00FF, 0, 1}, {moveImmediate(0, 10)}),
                                           makeButton(1, {1, 1, 0, 2}, std::move(commands1), autoAction1),
                                           makeButton(2, {2, 2, 1, 4}, {moveImmediate(2, 12)}),
                                           makeButton(5, {5, 5, 5, 5})})})});
}

TEST(MenuSimulationKeys, NeighboursMoveTheSelectionOnlyToButtonsOfTheTable) {
    struct Case {
        const char* name;
        std::uint32_t from;
        std::vector<MenuKey> keys;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"upper neighbour is the button itself", 0, {MenuKey::Up}, 0},
        {"neighbour id beyond the table", 0, {MenuKey::Down}, 0},
        {"neighbour id vacant in the table", 2, {MenuKey::Right}, 2},
        {"right then right", 0, {MenuKey::Right, MenuKey::Right}, 2},
        {"right then left", 0, {MenuKey::Right, MenuKey::Left}, 0},
        {"no selection", kNone, {MenuKey::Right}, kNone},
        {"selection beyond the table", 0x0040, {MenuKey::Left}, 0x0040},
    };
    // Each case gets a fresh rig, so one case's moves never carry into the next.
    for (const auto& c : cases) {
        Rig rig(rowMenu());
        rig.regs.PSR[10] = c.from;
        for (MenuKey k : c.keys) rig.sim.press(k);
        EXPECT_EQ(rig.psr10(), c.expected) << c.name;
        // None of these keys is Select and no button here is auto-action, so all three GPRs must
        // stay 0.
        EXPECT_EQ(rig.regs.GPR[0] + rig.regs.GPR[1] + rig.regs.GPR[2], 0u) << c.name << ": keys run nothing";
    }
}

TEST(MenuSimulationKeys, MovingOntoAnAutoActionButtonRunsItWithoutTheSelectedSound) {
    IgMenu m = rowMenu({moveImmediate(1, 11)}, true);
    // The table keeps a copy of each button, so an edit to the BOG's button must be written to the
    // table with set() as well, or the simulation would not see it.
    m.composition.pages[0].BOGs[0].buttons[1].selected_state_sound_id_ref = 2;
    m.pageButtons[0].set(m.composition.pages[0].BOGs[0].buttons[1]);
    Rig rig(std::move(m));
    rig.sim.setOptions({.playButtonSound = true});
    rig.regs.PSR[10] = 0;
    rig.sim.press(MenuKey::Right);
    EXPECT_EQ(rig.psr10(), 1u);
    EXPECT_EQ(rig.regs.GPR[1], 11u);
    // Sound 2 is within the 4 entries, so the empty list shows the selected sound is left out when
    // the move activates the button.
    EXPECT_TRUE(rig.sounds.empty());
}

TEST(MenuSimulationKeys, SelectRunsTheButtonAndPlaysItsActivatedSound) {
    IgMenu m = rowMenu({moveImmediate(1, 11), addImmediate(1, 1)});
    m.composition.pages[0].BOGs[0].buttons[1].activated_state_sound_id_ref = 3;
    // Activation runs both commands, 11 then plus 1, which gives 12.
    m.composition.pages[0].BOGs[0].buttons[1].selected_state_sound_id_ref = 9;  // beyond the 4 entries: silent
    m.pageButtons[0].set(m.composition.pages[0].BOGs[0].buttons[1]);
    Rig rig(std::move(m));
    rig.sim.setOptions({.playButtonSound = true});
    rig.regs.PSR[10] = 1;
    rig.sim.press(MenuKey::Select);
    EXPECT_EQ(rig.regs.GPR[1], 12u);
    EXPECT_EQ(rig.sounds, std::vector<std::size_t>{3});
    // After the list ends, runningButton still reports button 1, the last button run.
    EXPECT_EQ(rig.sim.runningButton(), 1u);

    rig.regs.PSR[10] = kNone;
    rig.sim.press(MenuKey::Select);
    // GPR 1 stays 12 from the first press, so the second Select with no selection runs nothing.
    EXPECT_EQ(rig.regs.GPR[1], 12u) << "no selection, nothing runs";
}

TEST(MenuSimulationStart, DefaultSelectionOrTheBogsDefaultValidAutoActionButtons) {
    // Default selected button 3 is missing: the BOGs' default valid auto-action buttons run in order.
    IgMenu m = makeMenu({makePage(0, 3,
                                  {makeBog(0, {makeButton(0, {0, 0, 0, 0}, {moveImmediate(0, 1)}, true)}),
                                   makeBog(kNone, {makeButton(1, {1, 1, 1, 1}, {moveImmediate(1, 1)}, true)}),
                                   makeBog(2, {makeButton(2, {2, 2, 2, 2}, {addImmediate(0, 5)}, true)})})});
    // The default selected button 3 is not in the table, so Start runs the default valid buttons
    // of the BOGs in order instead. BOG 0 sets GPR 0 to 1, BOG 1 has none, and BOG 2 adds 5, which
    // gives 6. In the reverse order GPR 0 would end at 1.
    Rig rig(std::move(m));
    rig.sim.start();
    EXPECT_EQ(rig.psr10(), kNone);
    EXPECT_EQ(rig.regs.GPR[0], 6u);
    EXPECT_EQ(rig.regs.GPR[1], 0u) << "a BOG without a default valid button runs nothing";
    EXPECT_EQ(rig.regs.PSR[43], 0u);
    // With no default activated button the interval is 1000 ms, not the composition's 10 s.
    EXPECT_EQ(rig.sim.userTimeOutIntervalMs(), 1000u) << "default activated 0xFFFF keeps the interval";
    EXPECT_TRUE(rig.sim.userTimeOutRunning());
}

TEST(MenuSimulationStart, AnAutoActionButtonThatSwitchesThePageEndsTheDefaultLoop) {
    // Button 0 has BOG 0 select button 0 of page 1, so the loop over the BOGs must stop before BOG
    // 1's button can set GPR 3 to 7.
    IgMenu m = makeMenu({makePage(0, kNone,
                                  {makeBog(0, {makeButton(0, {0, 0, 0, 0}, {setButtonPage(0x80000000u, 0x80000001u)}, true)}),
                                   makeBog(1, {makeButton(1, {1, 1, 1, 1}, {moveImmediate(3, 7)}, true)})}),
                         makePage(1, 0, {makeBog(0, {makeButton(0, {0, 0, 0, 0}, {moveImmediate(4, 1)})})})});
    Rig rig(std::move(m));
    rig.sim.start();
    EXPECT_EQ(rig.sim.currentPage(), 1u);
    EXPECT_EQ(rig.regs.PSR[11], 1u);
    EXPECT_EQ(rig.regs.PSR[43], 1u) << "the page drawn by SetButtonPage";
    EXPECT_EQ(rig.regs.GPR[3], 0u) << "the old page's second auto-action button is not pressed";
}

TEST(MenuSimulationStart, DefaultSelectedAutoActionButtonRunsAtOnce) {
    // The page's default selected button is 1 and it is auto-action, so Start selects it and runs
    // its commands at once, without a key.
    IgMenu m = makeMenu({makePage(0, 1, {makeBog(1, {makeButton(0, {0, 0, 0, 0}),
                                                     makeButton(1, {1, 1, 1, 1}, {moveImmediate(5, 55)}, true)})})});
    Rig rig(std::move(m));
    rig.sim.start();
    EXPECT_EQ(rig.psr10(), 1u);
    EXPECT_EQ(rig.regs.GPR[5], 55u);
}

TEST(MenuSimulationTimeOut, DefaultActivatedButton) {
    struct Case {
        const char* name;
        std::uint16_t defaultActivated;
        std::uint32_t selected;
        std::uint32_t gpr0, gpr1, psr10;
    };
    // rowMenu's single BOG has button 0 as its default valid button, so only button 0 is shown. A
    // default activated id of 2 names a button in the table that is not shown; 0x0030 lies beyond
    // the table.
    const Case cases[] = {
        {"0xFFFE activates the selected button", 0xFFFE, 1, 0, 11, 1},
        {"0xFFFE without a selection does nothing", 0xFFFE, kNone, 0, 0, kNone},
        {"0xFFFF never activates anything", 0xFFFF, 1, 0, 0, 1},
        {"a shown button is selected and activated", 0, 1, 10, 0, 0},
        {"a button that is not shown does nothing", 2, 1, 0, 0, 1},
        {"a button beyond the table does nothing", 0x0030, 1, 0, 0, 1},
    };
    for (const auto& c : cases) {
        IgMenu m = rowMenu();
        m.composition.pages[0].default_activated_button_id_ref = c.defaultActivated;
        Rig rig(std::move(m));
        rig.regs.PSR[10] = c.selected;
        // Only the tick is called, with no Start, so the selection set by hand on the line above
        // is what the time-out sees.
        rig.sim.userTimeOutTick();
        EXPECT_EQ(rig.regs.GPR[0], c.gpr0) << c.name;
        EXPECT_EQ(rig.regs.GPR[1], c.gpr1) << c.name;
        EXPECT_EQ(rig.psr10(), c.psr10) << c.name;
    }
}

TEST(MenuSimulationTimeOut, IntervalsFromTheCompositionAndThePage) {
    IgMenu m = rowMenu();
    m.composition.pages[0].default_activated_button_id_ref = 0xFFFE;
    m.composition.pages[0].animation_frame_rate_code = 1;
    Rig rig(std::move(m));
    // The animation interval comes from the page's frame rate code and the composition's frame
    // rate and is known before Start. With 0xFFFE as the default activated id, the user time-out
    // then uses the composition's full 10 s.
    EXPECT_EQ(rig.sim.animationIntervalMs(), 41u);
    rig.sim.start();
    EXPECT_EQ(rig.sim.userTimeOutIntervalMs(), 10000u);

    // 1000 ms / 23.976 is about 41.7, and the interval keeps the whole 41 ms.
    EXPECT_EQ(animationInterval(1, 1), 41u);   // 23.976 Hz
    EXPECT_EQ(animationInterval(6, 1), 20u);   // 50 Hz
    EXPECT_EQ(animationInterval(1, 0), 0u);    // code 0: no animation
    EXPECT_EQ(animationInterval(15, 3), 0u);   // no timing pair: no division by zero
}

TEST(MenuSimulationTimeOut, NoPageSelectedDoesNothing) {
    // A menu with no pages: selectPage in the rig finds nothing, and each call below must leave
    // the simulation without a page rather than touch a missing one.
    Rig rig(makeMenu({}));
    rig.regs.PSR[10] = 0;
    rig.sim.userTimeOutTick();
    rig.sim.start();
    rig.sim.press(MenuKey::Select);
    rig.sim.animationTick();
    EXPECT_FALSE(rig.sim.hasPage());
}

TEST(MenuSimulationCommands, SetButtonPageIgnoresMissingPagesAndButtons) {
    struct Case {
        const char* name;
        NavigationCommand command;
        std::uint32_t psr10, psr11;
        std::size_t page;
    };
    const Case cases[] = {
        {"missing page, button 0 still selected", setButtonPage(0x80000000u, 0x80000007u), 0, 0, 0},
        {"missing button on this page", setButtonPage(0x80000040u, 0u), 1, 0, 0},
        {"button of this page", setButtonPage(0x80000002u, 0u), 2, 0, 0},
        {"other page and its button", setButtonPage(0x80000001u, 0x80000001u), 1, 1, 1},
        {"other page, button beyond its table", setButtonPage(0x80000003u, 0x80000001u), 1, 1, 1},
    };
    // Each case adds a second page whose table holds buttons 0 and 1 only, so 0x80000003 on that
    // page names a button beyond its table.
    for (const auto& c : cases) {
        IgMenu m = rowMenu({c.command});
        m.composition.pages.push_back(makePage(1, 0, {makeBog(0, {makeButton(0, {0, 0, 0, 0}), makeButton(1, {1, 1, 1, 1})})}));
        m.composition.number_of_pages = 2;
        m.pageButtons.emplace_back(2);
        for (const auto& b : m.composition.pages[1].BOGs[0].buttons) m.pageButtons[1].set(b);
        Rig rig(std::move(m));
        rig.regs.PSR[10] = 1;
        rig.sim.press(MenuKey::Select);
        EXPECT_EQ(rig.psr10(), c.psr10) << c.name;
        EXPECT_EQ(rig.regs.PSR[11], c.psr11) << c.name;
        EXPECT_EQ(rig.sim.currentPage(), c.page) << c.name;
        // The simulation keeps one button state per table entry of the page it shows, and the
        // selected button, when it lies inside that table, must be shown.
        EXPECT_EQ(rig.sim.states().size(), rig.menu.pageButtons[c.page].size()) << c.name;
        if (c.psr10 < rig.sim.states().size()) EXPECT_TRUE(rig.sim.states()[c.psr10].shown) << c.name;
    }
}

TEST(MenuSimulationCommands, EnableButtonInTheSelectedBogMovesTheSelectionAtTheEnd) {
    // Button 1's list enables button 2 in its own BOG and then sets GPR 7. The selection moves to
    // 2 only after the list has ended, and GPR 7 shows the list went on past the EnableButton.
    Rig rig(rowMenu({enableButton(2), moveImmediate(7, 1)}));
    rig.regs.PSR[10] = 1;
    rig.sim.press(MenuKey::Select);
    EXPECT_EQ(rig.psr10(), 2u);
    EXPECT_TRUE(rig.sim.states()[2].shown);
    // Enabling button 2 in the BOG hides button 0, the BOG's other shown button: a BOG shows one
    // button at a time.
    EXPECT_FALSE(rig.sim.states()[0].shown);
    EXPECT_EQ(rig.regs.GPR[7], 1u);
}

TEST(MenuSimulationCommands, SetButtonPageOnTheSamePageKeepsEnableAndDisable) {
    // Two BOGs: EnableButton 3 (second BOG), DisableButton 0, then SetButtonPage to the same page.
    IgMenu m = makeMenu({makePage(0, 1,
                                  {makeBog(0, {makeButton(0, {0, 0, 0, 0}),
                                               makeButton(1, {1, 1, 1, 1},
                                                          {enableButton(3), disableButton(0),
                                                           setButtonPage(0x80000001u, 0x80000000u)})}),
                                   makeBog(kNone, {makeButton(3, {3, 3, 3, 3})})})});
    // Button 3's BOG has no default valid button, so EnableButton is what shows it. SetButtonPage
    // back to page 0 must keep that and the DisableButton of button 0, not rebuild the page from
    // its defaults.
    Rig rig(std::move(m));
    rig.sim.start();
    rig.sim.press(MenuKey::Select);
    EXPECT_EQ(rig.psr10(), 1u);
    EXPECT_TRUE(rig.sim.states()[3].shown);
    EXPECT_TRUE(rig.sim.states()[1].shown);
    EXPECT_FALSE(rig.sim.states()[0].shown);
}

TEST(MenuSimulationNesting, KeysDuringALongCommandListRunAfterIt) {
    // Button 1 counts to 200; each command lets window events run, and the
    // first of them presses Right and Select.
    std::vector<NavigationCommand> longList;
    // The engine calls processEvents between commands, so 200 commands give the callback 200
    // chances to press keys while the list runs.
    for (int i = 0; i < 200; ++i) longList.push_back(addImmediate(1, 1));
    Rig rig(rowMenu(longList));
    int events = 0;
    std::vector<std::uint32_t> seenDuringRun;
    rig.engine.setCallbacks({.message = {},
                             .processEvents =
                                 [&] {
                                     // Only the first call presses keys. The simulation must queue
                                     // both keys instead of running them inside the running list.
                                     if (events++ == 0) {
                                         rig.sim.press(MenuKey::Right);
                                         rig.sim.press(MenuKey::Select);
                                     }
                                     // The selection is recorded only while the list is still
                                     // counting, so the checks below see only what happened during
                                     // the run.
                                     if (rig.regs.GPR[1] < 200) seenDuringRun.push_back(rig.psr10());
                                 },
                             .cancelRequested = {},
                             .lineChanged = {}});
    rig.regs.PSR[10] = 1;
    rig.sim.press(MenuKey::Select);
    EXPECT_EQ(rig.regs.GPR[1], 200u) << "the running list was not disturbed";
    for (auto v : seenDuringRun) {
        if (v != 1u) {
            ADD_FAILURE() << "the selection changed during the run";
            break;
        }
    }
    // Run from the queue in order: Right moves 1 to 2, and then Select activates button 2, not
    // button 1 again.
    EXPECT_EQ(rig.psr10(), 2u) << "the queued Right ran afterwards";
    EXPECT_EQ(rig.regs.GPR[2], 12u) << "then the queued Select activated button 2";
    EXPECT_EQ(rig.sim.queuedEvents(), 0u);
}

TEST(MenuSimulationLabels, IdLabelsFollowTheOptionsAndTheSelection) {
    // The row of buttons, each in its own BOG so that all four are shown.
    std::vector<TBOG> bogs;
    const IgMenu row = rowMenu();
    // Each button goes into a BOG of its own with itself as the default valid button, so all four
    // are shown and each gets labels.
    for (const TIGbutton& b : row.composition.pages[0].BOGs[0].buttons) bogs.push_back(makeBog(b.button_id, {b}));
    IgMenu m = makeMenu({makePage(0, 0, std::move(bogs))});
    // Objects that never occurred draw as empty pictures: only the labels remain to look at.
    m.objects.resize(3);
    for (auto& g : m.composition.pages[0].BOGs) {
        for (auto& b : g.buttons) {
            b.button_horizontal_position = static_cast<std::uint16_t>(100 * b.button_id + 40);
            b.button_vertical_position = 50;
            b.normal_start_object_id_ref = b.normal_end_object_id_ref = 1;
            b.selected_start_object_id_ref = b.selected_end_object_id_ref = 2;
            // Positions are 100 × id + 40 across and 50 down, so button 1 sits at (140, 50).
            // Normal and selected states point to different objects, 1 and 2.
            m.pageButtons[0].set(b);
        }
    }
    struct Case {
        const char* name;
        bool buttonId;
        bool objectId;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"no labels", false, false, {}},
        {"button ids", true, false, {"0000", "0001", "0002", "0005"}},
        {"object ids (normal start also when selected)", false, true, {"0001", "0001", "0001", "0001"}},
    };
    for (const auto& c : cases) {
        Rig rig(m);
        MenuSimulationOptions o;
        o.draw.showButtonId = c.buttonId;
        o.draw.showObjectId = c.objectId;
        rig.sim.setOptions(o);
        rig.sim.start();
        std::vector<std::string> texts;
        for (const PageLabel& l : rig.sim.labels()) texts.push_back(l.text);
        std::sort(texts.begin(), texts.end());
        EXPECT_EQ(texts, c.texts) << c.name;
    }

    Rig rig(m);
    MenuSimulationOptions o;
    o.draw.showButtonId = true;
    o.draw.showObjectId = true;
    rig.sim.setOptions(o);
    rig.sim.start();
    auto labelAt = [&](int x, int y) -> const PageLabel* {
        // The found label is copied into a static, so the pointer stays valid after the loop but
        // only until the next call. Each use below reads it within one expression.
        static PageLabel found;
        for (const PageLabel& l : rig.sim.labels()) {
            if (l.x == x && l.y == y) return &(found = l);
        }
        return nullptr;
    };
    const MenuColours colours;
    ASSERT_EQ(rig.psr10(), 0u);
    // Labels sit 3 pixels right and down of the button: button 0 at (40, 50) has its label at (43,
    // 53).
    ASSERT_NE(labelAt(43, 53), nullptr);
    EXPECT_EQ(labelAt(43, 53)->background, colours.selectedButton);
    EXPECT_EQ(labelAt(143, 53)->text, "0001");
    EXPECT_EQ(labelAt(143, 53)->background, colours.normalButton);
    ASSERT_NE(labelAt(140 - 28, 50 - 16), nullptr) << "object label at the far corner of the (empty) picture";
    // Button 5 at x = 540 has no navigation commands, and its label takes the colour for a button
    // that cannot be activated.
    EXPECT_EQ(labelAt(540 + 3, 53)->background, colours.invalidButton) << "button 5 has no commands";

    rig.sim.press(MenuKey::Right);
    EXPECT_EQ(labelAt(43, 53)->background, colours.normalButton) << "the old selection is redrawn normal";
    EXPECT_EQ(labelAt(143, 53)->background, colours.selectedButton);
    // Four buttons with a button label and an object label each make 8. The move redraws buttons 0
    // and 1, and their old labels must be replaced, not added to.
    EXPECT_EQ(rig.sim.labels().size(), 8u) << "redrawing a button replaces its labels";
}

TEST(MenuSimulationEffects, FramesCarryTheirTimes) {
    IgMenu m = rowMenu();
    Teffectseq& in = m.composition.pages[0].in_effects;
    in.number_of_windows = 1;
    in.windows[0] = {0, 0, 0, 32, 32};
    // Durations are in 90 kHz ticks: 45000 is 500 ms and 90000 is 1000 ms. Each frame starts where
    // the previous one ended, so the second frame starts at 500 ms.
    for (std::uint32_t d : {45000u, 90000u}) {
        Teffect e;
        e.effect_duration = d;
        in.effects.push_back(e);
    }
    in.number_of_effects = 2;
    Rig rig(std::move(m));
    std::vector<EffectFrame> frames;
    rig.sim.playEffects(rig.menu.composition.pages[0].in_effects, [&](const EffectFrame& f) { frames.push_back(f); });
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].durationMs, 500u);
    EXPECT_EQ(frames[1].startMs, 500u);
    EXPECT_EQ(frames[1].durationMs, 1000u);
    // The effect has no composition objects, so there is nothing to preview at effect 0, object 0.
    EXPECT_FALSE(rig.sim.previewEffectObject(rig.menu.composition.pages[0].in_effects, 0, 0)) << "no object to preview";
}


TEST(MenuEdits, ButtonCellsChangeTheBogAndTheTable) {
    struct Case {
        const char* name;
        int column;
        const char* text;
        std::optional<std::string> cell;
    };
    // editButtonCell returns the text the cell shows after the edit, or nothing when the text is
    // refused. The s.sound column accepts only ids below the sound count passed in (4), so 0009
    // leaves the old 00FF in place.
    const Case cases[] = {
        {"value", 1, "12ab", "12AB"},
        {"value with a blank is ignored", 1, "12 A", std::nullopt},
        {"a.act. Y", 2, "y", "Yes"},
        {"a.act. other letter", 2, "N", "No"},
        {"n.repeat", 11, "Y", "Yes"},
        {"s.sound below the sound count", 12, "0002", "0002"},
        {"s.sound beyond the sound count keeps the old value", 12, "0009", "00FF"},
        {"s.repeat", 15, "Y", "Yes"},
        {"column without a mask", 3, "0100", std::nullopt},
    };
    for (const auto& c : cases) {
        IgMenu m = rowMenu();
        EXPECT_EQ(editButtonCell(m, 0, 0, 1, c.column, c.text, 4), c.cell) << c.name;
        // An edit must change both copies of the button, the BOG's and the table's, or they would
        // disagree.
        EXPECT_EQ(m.pageButtons[0][1].auto_action_flag, m.composition.pages[0].BOGs[0].buttons[1].auto_action_flag) << c.name;
        EXPECT_EQ(m.pageButtons[0][1].button_numeric_select_value,
                  m.composition.pages[0].BOGs[0].buttons[1].button_numeric_select_value) << c.name;
    }
    IgMenu m = rowMenu();
    EXPECT_FALSE(editButtonCell(m, 0, 3, 0, 1, "0001", 4)) << "BOG outside the page";
    EXPECT_FALSE(editButtonCell(m, 2, 0, 0, 1, "0001", 4)) << "page outside the menu";
}

TEST(MenuEdits, AutoActionEditRunsTheButtonAtTheNextSelection) {
    IgMenu m = rowMenu();
    // A sound count of 0 does not matter for the auto-action column. After the edit, moving onto
    // button 1 runs it without a Select.
    ASSERT_TRUE(editButtonCell(m, 0, 0, 1, 2, "Y", 0));
    Rig rig(std::move(m));
    rig.regs.PSR[10] = 0;
    rig.sim.press(MenuKey::Right);
    EXPECT_EQ(rig.regs.GPR[1], 11u);
}

TEST(MenuEdits, CropValues) {
    Teffectseq s;
    s.effects.resize(1);
    s.effects[0].composition_objects.resize(1);
    EXPECT_TRUE(setCropValue(s, 0, 0, CropField::Width, 30));
    // Height 0x10028 is accepted and stored as its low 16 bits, 0x28. A negative X and object
    // index 1, beyond the one object, are refused and leave the values as they were.
    EXPECT_TRUE(setCropValue(s, 0, 0, CropField::Height, 0x10028));
    EXPECT_FALSE(setCropValue(s, 0, 0, CropField::X, -5));
    EXPECT_FALSE(setCropValue(s, 0, 1, CropField::X, 5));
    const CompositionObject& o = s.effects[0].composition_objects[0];
    EXPECT_EQ(o.object_cropping_width, 30);
    EXPECT_EQ(o.object_cropping_height, 0x28);
    EXPECT_EQ(o.object_cropping_horizontal_position, 0);
}


TEST(MenuSimulationRedraw, AViewOptionRedrawsThePageAsItStandsAndRunsNothing) {
    // Page 0: button 0 is its BOG's default valid auto-action button (Start runs
    // it); 1 and 2 sit right of it, 1 with a command of its own.
    IgMenu m = makeMenu({makePage(0, kNone,
                                  {makeBog(0, {makeButton(0, {0, 0, 0, 0}, {addImmediate(3, 1)}, true)}),
                                   makeBog(1, {makeButton(1, {1, 1, 1, 2}, {moveImmediate(4, 9)}),
                                               makeButton(2, {2, 2, 1, 2}, {moveImmediate(5, 1)})})})});
    // Objects that never occurred draw as empty pictures; the labels show what was drawn.
    m.objects.resize(3);
    for (auto& g : m.composition.pages[0].BOGs) {
        for (auto& b : g.buttons) {
            b.button_horizontal_position = static_cast<std::uint16_t>(100 * b.button_id + 40);
            b.normal_start_object_id_ref = b.normal_end_object_id_ref = 1;
            b.selected_start_object_id_ref = b.selected_end_object_id_ref = 2;
            m.pageButtons[0].set(b);
        }
    }
    Rig rig(std::move(m));
    // Start runs button 0, BOG 0's default valid auto-action button. The key then moves the
    // selection from 1 to 2, so the page differs from its state at Start.
    rig.sim.start();
    ASSERT_EQ(rig.regs.GPR[3], 1u) << "Start runs the auto-action button";
    rig.regs.PSR[10] = 1;
    rig.sim.press(MenuKey::Right);
    ASSERT_EQ(rig.psr10(), 2u);
    const PlayerRegisters before = rig.regs;
    const std::size_t soundsBefore = rig.sounds.size();
    // Each option set turns on button sound and in-effects and toggles the id labels. A redraw
    // must only draw again: no Start, no auto-action, no sound and no effects.
    for (bool ids : {true, false, true}) {
        MenuSimulationOptions o;
        o.draw.showButtonId = ids;
        o.playButtonSound = true;
        o.showInEffects = true;
        rig.sim.setOptions(o);
        rig.sim.redraw();
        EXPECT_EQ(rig.regs.GPR, before.GPR) << "no command ran";
        EXPECT_EQ(rig.regs.PSR, before.PSR) << "the selection and the page stay";
        EXPECT_EQ(rig.sounds.size(), soundsBefore) << "no sound";
        std::vector<std::string> texts;
        for (const PageLabel& l : rig.sim.labels()) texts.push_back(l.text);
        std::sort(texts.begin(), texts.end());
        const std::vector<std::string> expected = ids ? std::vector<std::string>{"0000", "0001", "0002"} : std::vector<std::string>{};
        // BOG 0 shows button 0; in BOG 1 the selected button 2 is drawn, and button 1, its default
        // valid button, is drawn as well, so all three get labels.
        EXPECT_EQ(texts, expected) << "every shown button and the selection are drawn again";
    }
    const MenuColours colours;
    for (const PageLabel& l : rig.sim.labels()) {
        if (l.text == "0002") EXPECT_EQ(l.background, colours.selectedButton) << "the selection is kept";
    }
}

TEST(MenuSimulationRedraw, AnimationFramesDoNotAdvance) {
    IgMenu m = rowMenu();
    // Objects 1 to 3 exist, so each button's normal state animates over three frames and repeats.
    m.objects.resize(4);
    for (auto& b : m.composition.pages[0].BOGs[0].buttons) {
        b.normal_start_object_id_ref = 1;
        b.normal_end_object_id_ref = 3;
        b.normal_repeat_flag = 1;
        m.pageButtons[0].set(b);
    }
    m.composition.pages[0].BOGs[0].default_valid_button_id_ref = 1;
    Rig rig(std::move(m));
    MenuSimulationOptions o;
    o.buttonAnimation = true;
    rig.sim.setOptions(o);
    rig.sim.start();
    // Right and then Left leaves button 1 in its normal state, animating, and the one tick moves
    // it to some frame.
    rig.sim.press(MenuKey::Right);
    rig.sim.press(MenuKey::Left);
    rig.sim.animationTick();
    const auto frame = rig.sim.states()[1].frame;
    rig.sim.redraw();
    rig.sim.redraw();
    // Two redraws must leave the frame that the tick reached; only animationTick advances it.
    EXPECT_EQ(rig.sim.states()[1].frame, frame);
    EXPECT_TRUE(rig.sim.states()[1].normalAnimating);
}

TEST(MenuSimulationEffects, TheStatusLineReportsTheTimeActuallyDisplayed) {
    IgMenu m = rowMenu();
    Teffectseq& in = m.composition.pages[0].in_effects;
    in.number_of_windows = 1;
    in.windows[0] = {0, 0, 0, 32, 32};
    Teffect e;
    e.effect_duration = 45000;  // 500 ms planned
    in.effects.push_back(e);
    in.number_of_effects = 1;
    Rig rig(std::move(m));
    // A fake clock: each showCanvas moves it on by the wait asked for plus 37 ms. The status line
    // must therefore report 500 + 37 = 537 ms, measured on the clock, beside the 500 ms planned.
    std::uint64_t clock = 1000;
    std::vector<std::string> lines;
    rig.sim.setCallbacks({.playSound = {},
                          .status = [&](const std::string& t) { lines.push_back(t); },
                          .showCanvas = [&](std::uint32_t wait) { clock += wait + 37; },  // the wait ran long
                          .pageShown = {},
                          .clockMs = [&] { return clock; }});
    rig.sim.playEffects(rig.menu.composition.pages[0].in_effects);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Effect: 0  duration: 500ms, displayed: 537 ms");
}

}  // namespace
}  // namespace navelo
