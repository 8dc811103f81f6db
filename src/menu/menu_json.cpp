/*
 * Builds the JSON model of a loaded IG menu. menuJson walks the chosen composition's pages, BOGs
 * and buttons and emits the objects and palettes that occurred. It also adds a short summary of
 * every kept composition. Each helper turns one part into a JSON value: a button, an effect
 * sequence, a palette's entries or the composition list. Palette entries are read from the menu's
 * resource bytes at the palette's recorded position, so the output depends on both the reference
 * tables and the resource buffer.
 */
#include "menu/menu_json.h"

#include <algorithm>

#include "core/json_model.h"
#include "navigation/navigation_json.h"
#include "playlist/playlist_json.h"

namespace navelo {

namespace {

// Five bytes an entry: palette_entry_id, Y, Cr, Cb, T.
JsonModel paletteEntriesJson(const IgMenu& menu, const PaletteSegmentRef& ref) {
    JsonModel entries = JsonModel::array();
    // Both ends are clamped to the resource size, so a reference that reaches past the buffer
    // yields only the entries lying inside it.
    const std::size_t begin = std::min<std::size_t>(ref.file_position, menu.resource.size());
    const std::size_t end = std::min<std::size_t>(begin + ref.length, menu.resource.size());
    // Only whole entries are read: a length of 12 gives two entries, and the last 2 bytes are
    // skipped.
    for (std::size_t at = begin; at + 5 <= end; at += 5) {
        const std::uint8_t* e = menu.resource.data() + at;
        entries.push_back({{"palette_entry_id", e[0]}, {"Y_value", e[1]}, {"Cr_value", e[2]}, {"Cb_value", e[3]}, {"T_value", e[4]}});
    }
    return entries;
}

JsonModel buttonJson(const TIGbutton& b) {
    JsonModel commands = JsonModel::array();
    // Each navigation command is rendered by commandJson in the button context.
    for (const auto& c : b.navigation_commands) commands.push_back(commandJson(c, CommandContext::Button));
    return {{"button_id", b.button_id},
            {"button_numeric_select_value", b.button_numeric_select_value},
            {"auto_action_flag", b.auto_action_flag},
            {"button_horizontal_position", b.button_horizontal_position},
            {"button_vertical_position", b.button_vertical_position},
            {"upper_button_id_ref", b.upper_button_id_ref},
            {"lower_button_id_ref", b.lower_button_id_ref},
            {"left_button_id_ref", b.left_button_id_ref},
            {"right_button_id_ref", b.right_button_id_ref},
            {"normal_start_object_id_ref", b.normal_start_object_id_ref},
            {"normal_end_object_id_ref", b.normal_end_object_id_ref},
            {"normal_repeat_flag", b.normal_repeat_flag},
            {"selected_state_sound_id_ref", b.selected_state_sound_id_ref},
            {"selected_start_object_id_ref", b.selected_start_object_id_ref},
            {"selected_end_object_id_ref", b.selected_end_object_id_ref},
            {"selected_repeat_flag", b.selected_repeat_flag},
            {"activated_state_sound_id_ref", b.activated_state_sound_id_ref},
            {"activated_start_object_id_ref", b.activated_start_object_id_ref},
            {"activated_end_object_id_ref", b.activated_end_object_id_ref},
            {"number_of_navigation_commands", b.number_of_navigation_commands},
            {"navigation_commands", commands}};
}

JsonModel effectsJson(const Teffectseq& s) {
    JsonModel windows = JsonModel::array();
    // Only the windows the model holds, at most two, are written, while number_of_windows keeps
    // the count read from the stream; the array can therefore be shorter than that number.
    for (std::size_t i = 0; i < s.windowsHeld(); ++i) {
        const auto& w = s.windows[i];
        windows.push_back({{"window_id", w.window_id},
                           {"window_horizontal_position", w.window_horizontal_position},
                           {"window_vertical_position", w.window_vertical_position},
                           {"window_width", w.window_width},
                           {"window_height", w.window_height}});
    }
    JsonModel effects = JsonModel::array();
    for (const auto& e : s.effects) {
        JsonModel objects = JsonModel::array();
        for (const auto& c : e.composition_objects) {
            objects.push_back({{"object_id_ref", c.object_id_ref},
                               {"window_id_ref", c.window_id_ref},
                               {"object_flags", c.object_flags},
                               {"composition_object_horizontal_position", c.composition_object_horizontal_position},
                               {"composition_object_vertical_position", c.composition_object_vertical_position},
                               {"object_cropping_horizontal_position", c.object_cropping_horizontal_position},
                               {"object_cropping_vertical_position", c.object_cropping_vertical_position},
                               {"object_cropping_width", c.object_cropping_width},
                               {"object_cropping_height", c.object_cropping_height}});
        }
        effects.push_back({{"effect_duration", e.effect_duration},
                           {"palette_id_ref", e.palette_id_ref},
                           {"composition_objects", objects}});
    }
    return {{"number_of_windows", s.number_of_windows}, {"windows", windows}, {"number_of_effects", s.number_of_effects},
            {"effects", effects}};
}

// Every composition of the stream kept, in stream order.
JsonModel compositionsJson(const IgMenu& menu) {
    JsonModel list = JsonModel::array();
    for (const auto& c : menu.compositions) {
        // A composition whose first PES packet carried no PTS gets a JSON null, so it cannot be
        // mistaken for a PTS of 0.
        list.push_back({{"pts", c.hasPts ? JsonModel(c.pts) : JsonModel()},
                        {"composition_number", c.header.composition_number},
                        {"composition_state", c.header.composition_state},
                        {"number_of_pages", c.header.number_of_pages}});
    }
    return list;
}

}  // namespace

// The top-level fields describe the chosen composition only; every other kept composition appears
// only as a summary from compositionsJson.
JsonModel menuJson(const IgMenu& menu) {
    const TIGSc& c = menu.composition;
    JsonModel pages = JsonModel::array();
    for (const auto& p : c.pages) {
        JsonModel bogs = JsonModel::array();
        for (const auto& g : p.BOGs) {
            JsonModel buttons = JsonModel::array();
            for (const auto& b : g.buttons) buttons.push_back(buttonJson(b));
            bogs.push_back({{"default_valid_button_id_ref", g.default_valid_button_id_ref},
                            {"number_of_buttons", g.number_of_buttons},
                            {"buttons", buttons}});
        }
        pages.push_back({{"page_id", p.page_id},
                         {"page_version_number", p.page_version_number},
                         {"UO_mask_table", uoMaskJson(TUOMaskTable{p.UO_mask_table[0], p.UO_mask_table[1]})},
                         {"in_effects", effectsJson(p.in_effects)},
                         {"out_effects", effectsJson(p.out_effects)},
                         {"animation_frame_rate_code", p.animation_frame_rate_code},
                         {"default_selected_button_id_ref", p.default_selected_button_id_ref},
                         {"default_activated_button_id_ref", p.default_activated_button_id_ref},
                         {"palette_id_ref", p.palette_id_ref},
                         {"number_of_BOGs", p.number_of_BOGs},
                         {"BOGs", bogs}});
    }
    JsonModel objects = JsonModel::array();
    for (const auto& o : menu.objects) {
        // menu.objects is indexed by id and has entries for ids never seen; those are skipped.
        if (!o.occurred()) continue;
        objects.push_back({{"object_id", o.object_id},
                           {"object_data_length", o.object_data_length},
                           {"object_width", o.object_width},
                           {"object_height", o.object_height},
                           {"fragment_count", o.fragment_count}});
    }
    JsonModel palettes = JsonModel::array();
    for (const auto& p : menu.palettes) {
        // Palettes are indexed by id as well, and only those that occurred are written.
        if (!p.occurred) continue;
        palettes.push_back({{"palette_id", p.palette_id},
                            {"palette_version_number", p.palette_version_number},
                            {"number_of_entries", p.length / 5},
                            {"entries", paletteEntriesJson(menu, p)}});
    }
    // composition_segments counts every interactive composition segment, repeats included, while
    // composition is the index of the chosen one within compositions.
    return {{"navelo_schema", jsonSchemaTag("ig_menu")},
            {"video_width", c.video_width},
            {"video_height", c.video_height},
            {"frame_rate", c.frame_rate},
            {"composition_number", c.composition_number},
            {"composition_state", c.composition_state},
            {"interactive_composition_length", c.interactive_composition_length},
            {"stream_model", c.stream_model},
            {"composition_time_out_pts", c.composition_time_out_pts},
            {"selection_time_out_pts", c.selection_time_out_pts},
            {"user_time_out_duration", c.user_time_out_duration},
            {"number_of_pages", c.number_of_pages},
            {"composition_segments", c.composition_segment_count},
            {"composition", menu.chosenComposition},
            {"compositions", compositionsJson(menu)},
            {"compositions_not_kept", menu.compositionsNotKept},
            {"pages", pages},
            {"objects", objects},
            {"palettes", palettes},
            {"problems", menu.problems}};
}

}  // namespace navelo
