// The interactive composition reader on arbitrary bytes: pages, effect
// sequences, button overlap groups and buttons, and each button's commands
// rendered as text.
#include <span>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "menu/composition_parser.h"
#include "menu/menu_rows.h"
#include "menu/page_composer.h"
#include "navigation/command_codec.h"
#include "navigation/program_list.h"

using namespace navelo;

// Reads the bytes as an interactive composition, then walks every page, effect sequence, overlap
// group, button and command through the row, grid and command renderers; their output is thrown
// away, and only the counts and table rules below are checked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> problems;
    auto read = parseInteractiveComposition(std::span<const std::uint8_t>(data, size), problems);
    if (!read) return 0;
    IgMenu menu;
    menu.composition = std::move(*read);
    const TIGSc& c = menu.composition;
    // The parser may keep fewer pages than number_of_pages says, for example when the input ends
    // early, but it must never keep more.
    fuzz::require(c.pages.size() <= c.number_of_pages, "no more pages than the count");
    (void)menuInfoLabel(c);
    (void)pageListItems(c);
    for (const TPage& page : c.pages) {
        // Tables are pushed in page order, one per page, so the second loop can index pageButtons
        // by page number.
        menu.pageButtons.push_back(buildButtonTable(page));
        (void)pageHeaderFields(page);
        (void)bogGrid(page);
        for (const Teffectseq* s : {&page.in_effects, &page.out_effects}) {
            (void)effectWindowsGrid(*s);
            (void)effectEffectsGrid(*s);
            for (const Teffect& e : s->effects) (void)effectObjectsGrid(e);
        }
        for (const TBOG& bog : page.BOGs) {
            (void)buttonGrid(bog);
            for (const TIGbutton& button : bog.buttons) {
                // The same rule as for pages: the decoded commands never outnumber the stored
                // count.
                fuzz::require(button.navigation_commands.size() <= button.number_of_navigation_commands,
                              "no more commands than the count");
                (void)buttonRow(button);
                (void)buttonCommandGrid(button);
                // Every column from 0 to kButtonGridColumns - 1 is asked for, so each column's
                // object lookup runs on each button.
                for (int column = 0; column < kButtonGridColumns; ++column) (void)objectOfColumn(button, column);
                for (std::size_t i = 0; i < button.navigation_commands.size(); ++i) {
                    const RenderedCommand row = renderCommand(button.navigation_commands[i], i, CommandContext::Button);
                    (void)programListLine(row);
                }
            }
        }
    }
    // This pass starts only after every table is built, because setButtonStates and startSelection
    // look up menu.pageButtons[page].
    for (std::size_t page = 0; page < c.pages.size(); ++page) {
        const TPageButton& table = menu.pageButtons[page];
        for (const TBOG& bog : c.pages[page].BOGs) {
            for (const TIGbutton& button : bog.buttons) {
                // A button_id at or past the table's size would mean buildButtonTable left a
                // parsed button out of its page's table.
                fuzz::require(button.button_id < table.size(), "every button has a place in its page's table");
            }
        }
        (void)setButtonStates(menu, page);
        const std::uint16_t start = startSelection(menu, page);
        // startSelection answers either kNoButton or an index into that same table.
        fuzz::require(start == kNoButton || start < table.size(), "the start selection is in the table");
    }
    return 0;
}
