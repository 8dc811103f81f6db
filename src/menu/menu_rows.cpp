/*
 * Turns the parsed menu into the text the Menu tab shows: labels, list items, header fields and
 * GridText tables for compositions, BOGs, buttons, button commands and effects. A GridText holds a
 * name, a header row and rows of cells. Ids print as zero-padded upper-case hex, counts and
 * positions as decimal, flags as Yes/No, and 90 kHz times as h:mm:ss. objectOfColumn maps a button
 * grid column back to the object id it shows.
 */
#include "menu/menu_rows.h"

#include <fmt/format.h>

#include "core/code_tables.h"
#include "navigation/command_codec.h"

namespace navelo {
namespace {

// Pads with zeros to at least `digits` places and does not cut wider values: hex(0xAF, 4) gives
// "00AF".
std::string hex(std::uint64_t v, int digits) { return fmt::format("{:0{}X}", v, digits); }
// Only 1 reads as Yes; any other value, 2 included, reads as No.
std::string yesNo(std::uint8_t flag) { return flag == 1 ? "Yes" : "No"; }

}  // namespace

std::string menuInfoLabel(const TIGSc& c) {
    // The plural "s" appears only for more than one page, so zero pages reads "0 page".
    return fmt::format("{}x{} @ {}, {} page{}", c.video_width, c.video_height, frameRateTimingName(c.frame_rate),
                       c.number_of_pages, c.number_of_pages > 1 ? "s" : "");
}

std::vector<std::string> pageListItems(const TIGSc& c) {
    std::vector<std::string> items;
    for (const auto& p : c.pages) items.push_back(std::to_string(p.page_id));
    return items;
}

std::vector<std::string> objectListItems(const IgMenu& menu) {
    std::vector<std::string> items;
    items.reserve(menu.objects.size());
    // There is one item per slot of menu.objects, gaps included; ids that never occurred have
    // object_id 0 and show as "0000". A list position therefore equals the object id.
    for (const auto& o : menu.objects) items.push_back(hex(o.object_id, 4));
    return items;
}

std::vector<std::string> paletteListItems(const IgMenu& menu) {
    std::vector<std::string> items;
    for (const auto& p : menu.palettes) items.push_back(hex(p.palette_id, 2));
    return items;
}

std::string userTimeOutText(std::uint32_t ticks90k) {
    // Only whole seconds are shown: 5400000 ticks is 60 s, which prints as "0:01:00".
    const std::uint32_t s = ticks90k / 90000;
    return fmt::format("{}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60);
}

std::string effectDurationText(std::uint32_t ticks90k) {
    // Ticks are first cut to whole milliseconds, 90 ticks each: 135000 ticks is 1500 ms, which
    // prints as "0:00:01,500".
    const std::uint32_t ms = ticks90k / 90;
    const std::uint32_t s = ms / 1000;
    return fmt::format("{}:{:02}:{:02},{:03}", s / 3600, s / 60 % 60, s % 60, ms % 1000);
}

std::string compositionStateName(std::uint8_t state) {
    static const char* const names[] = {"Normal case", "Acquisition point", "Epoch start", "Epoch continue"};
    // Only the low two bits pick the name, so any byte maps into the four-entry table.
    return names[state & 3u];
}

namespace {

// A missing PTS shows as "-"; a present one uses the same h:mm:ss,mmm form as effect durations.
std::string ptsText(const IgComposition& c) { return c.hasPts ? effectDurationText(c.pts) : "-"; }

}  // namespace

std::vector<std::string> compositionListItems(const IgMenu& menu) {
    std::vector<std::string> items;
    items.reserve(menu.compositions.size());
    for (std::size_t i = 0; i < menu.compositions.size(); ++i) {
        const IgComposition& c = menu.compositions[i];
        // The list index is zero-padded to three digits, so the eighth composition reads "007".
        items.push_back(fmt::format("{:03}: PTS {}, number {}, {}", i, ptsText(c), c.header.composition_number,
                                    compositionStateName(c.header.composition_state)));
    }
    return items;
}

GridText compositionGrid(const IgMenu& menu) {
    GridText g{"sgCompositions", {"No.", "PTS", "number", "state", "pages"}, {}};
    for (std::size_t i = 0; i < menu.compositions.size(); ++i) {
        const IgComposition& c = menu.compositions[i];
        g.rows.push_back({fmt::format("{:03}", i), ptsText(c), std::to_string(c.header.composition_number),
                          compositionStateName(c.header.composition_state), std::to_string(c.header.number_of_pages)});
    }
    return g;
}

std::vector<HeaderField> pageHeaderFields(const TPage& p) {
    return {
        {"User Operation Mask 1", hex(p.UO_mask_table[0], 8)},
        {"User Operation Mask 2", hex(p.UO_mask_table[1], 1)},
        {"Animation Frame Rate Code (divider)", std::to_string(p.animation_frame_rate_code)},
        {"Default Selected Button", hex(p.default_selected_button_id_ref, 4)},
        {"Default Activated Button", hex(p.default_activated_button_id_ref, 4)},
        {"Palette", hex(p.palette_id_ref, 2)},
        {"Number of In effects windows", std::to_string(p.in_effects.number_of_windows)},
        {"Number of In effects effects", std::to_string(p.in_effects.number_of_effects)},
        {"Number of Out effects windows", std::to_string(p.out_effects.number_of_windows)},
        {"Number of Out effects effects", std::to_string(p.out_effects.number_of_effects)},
        {"Number of Button Overlap Groups", std::to_string(p.number_of_BOGs)},
    };
}

GridText bogGrid(const TPage& page) {
    // The grid is transposed: each BOG is a column, and the two rows hold its default valid button
    // and its button count.
    GridText g{"sgBOG", {" id"}, {{" default valid button"}, {" number of buttons"}}};
    for (std::size_t i = 0; i < page.BOGs.size(); ++i) {
        g.header.push_back(std::to_string(i));
        g.rows[0].push_back(hex(page.BOGs[i].default_valid_button_id_ref, 4));
        g.rows[1].push_back(std::to_string(page.BOGs[i].number_of_buttons));
    }
    // A page with no BOGs still gets one blank column, so the header and both rows stay the same
    // length.
    if (page.BOGs.empty()) {
        g.header.emplace_back();
        g.rows[0].emplace_back();
        g.rows[1].emplace_back();
    }
    return g;
}

std::vector<std::string> buttonRow(const TIGbutton& b) {
    // The cell order must match buttonGrid's header, the column numbers editButtonCell uses and
    // the column constants objectOfColumn uses.
    return {hex(b.button_id, 4),
            hex(b.button_numeric_select_value, 4),
            yesNo(b.auto_action_flag),
            std::to_string(b.button_horizontal_position),
            std::to_string(b.button_vertical_position),
            hex(b.upper_button_id_ref, 4),
            hex(b.lower_button_id_ref, 4),
            hex(b.left_button_id_ref, 4),
            hex(b.right_button_id_ref, 4),
            hex(b.normal_start_object_id_ref, 4),
            hex(b.normal_end_object_id_ref, 4),
            yesNo(b.normal_repeat_flag),
            hex(b.selected_state_sound_id_ref, 4),
            hex(b.selected_start_object_id_ref, 4),
            hex(b.selected_end_object_id_ref, 4),
            yesNo(b.selected_repeat_flag),
            hex(b.activated_state_sound_id_ref, 4),
            hex(b.activated_start_object_id_ref, 4),
            hex(b.activated_end_object_id_ref, 4),
            std::to_string(b.number_of_navigation_commands)};
}

GridText buttonGrid(const TBOG& bog) {
    GridText g{"sgButton",
               {"id", "value", "a.act.", "X", "Y", "upper", "lower", "left", "right", "n.start", "n.end", "n.repeat",
                "s.sound", "s.start", "s.end", "s.repeat", "a.sound", "a.start", "a.end", "comm."},
               {}};
    for (const auto& b : bog.buttons) g.rows.push_back(buttonRow(b));
    return g;
}

GridText buttonCommandGrid(const TIGbutton& button) {
    GridText g{"sgMCommands", {}, {}};
    // The header comes from kCommandGridHeader, and each row is the cell list renderCommand
    // produces for one command and its index.
    for (auto h : kCommandGridHeader) g.header.emplace_back(h);
    for (std::size_t i = 0; i < button.navigation_commands.size(); ++i) {
        auto r = renderCommand(button.navigation_commands[i], i, CommandContext::Button);
        g.rows.emplace_back(r.cells.begin(), r.cells.end());
    }
    return g;
}

GridText effectWindowsGrid(const Teffectseq& s) {
    GridText g{"sgEffWindows", {"id", "X", "Y", "width", "height"}, {}};
    // Only the windows the model holds are listed, at most two, whatever number_of_windows says.
    for (std::size_t i = 0; i < s.windowsHeld(); ++i) {
        const auto& w = s.windows[i];
        g.rows.push_back({fmt::format("{:02}", w.window_id), std::to_string(w.window_horizontal_position),
                          std::to_string(w.window_vertical_position), std::to_string(w.window_width),
                          std::to_string(w.window_height)});
    }
    return g;
}

GridText effectEffectsGrid(const Teffectseq& s) {
    GridText g{"sgEffEffects", {"", "duration", "palette", "c.obj."}, {}};
    for (std::size_t i = 0; i < s.effects.size(); ++i) {
        const auto& e = s.effects[i];
        // Effect rows are numbered from 001, and durations use the h:mm:ss,mmm form.
        g.rows.push_back({fmt::format("{:03}", i + 1), effectDurationText(e.effect_duration), hex(e.palette_id_ref, 2),
                          std::to_string(e.number_of_composition_objects)});
    }
    return g;
}

GridText effectObjectsGrid(const Teffect& e) {
    GridText g{"sgEffCompObjects", {"", "object", "window", "X pos.", "Y pos."}, {}};
    for (std::size_t i = 0; i < e.composition_objects.size(); ++i) {
        const auto& c = e.composition_objects[i];
        // Composition objects are numbered from 1 in the first column.
        g.rows.push_back({std::to_string(i + 1), hex(c.object_id_ref, 4), hex(c.window_id_ref, 2),
                          std::to_string(c.composition_object_horizontal_position),
                          std::to_string(c.composition_object_vertical_position)});
    }
    return g;
}

// Returns the object id a button grid column shows for the six object columns, and kNoObjectId
// (0xFFFF) for any other column.
std::uint16_t objectOfColumn(const TIGbutton& b, int column) {
    switch (column) {
        case kColNormalStart: return b.normal_start_object_id_ref;
        case kColNormalEnd: return b.normal_end_object_id_ref;
        case kColSelectedStart: return b.selected_start_object_id_ref;
        case kColSelectedEnd: return b.selected_end_object_id_ref;
        case kColActivatedStart: return b.activated_start_object_id_ref;
        case kColActivatedEnd: return b.activated_end_object_id_ref;
        default: return kNoObjectId;
    }
}

}  // namespace navelo
