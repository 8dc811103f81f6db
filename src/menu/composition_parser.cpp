/*
 * Parses the page data of an interactive composition into pages, effect sequences, button overlap
 * groups and buttons, all through one ByteCursor whose overrun flag also bounds every count loop.
 * buildPages joins the fragments of the first composition from the menu's resource, parses them
 * and rebuilds one button table per page. chooseComposition first installs a composition's header
 * and the object and palette tables in force for it, then calls buildPages.
 * parseInteractiveComposition reads a complete segment payload instead, checking its header before
 * handing the rest to parsePages.
 */
#include "menu/composition_parser.h"

#include <algorithm>

#include <fmt/format.h>

#include "menu/byte_cursor.h"

namespace navelo {
namespace {

// Each loop stops at its declared count or at overrun, whichever comes first, so a count of 255
// over a few bytes ends after one zero-filled entry.
Teffectseq readEffects(ByteCursor& in) {
    Teffectseq s;
    s.number_of_windows = in.u8();
    for (unsigned i = 0; i < s.number_of_windows && !in.overrun(); ++i) {
        EffectWindow w;
        w.window_id = in.u8();
        w.window_horizontal_position = in.u16();
        w.window_vertical_position = in.u16();
        w.window_width = in.u16();
        w.window_height = in.u16();
        // Windows beyond the capacity of windows are still read, keeping the cursor in step, but
        // are not stored.
        if (i < s.windows.size()) s.windows[i] = w;
    }
    s.number_of_effects = in.u8();
    for (unsigned e = 0; e < s.number_of_effects && !in.overrun(); ++e) {
        Teffect effect;
        effect.effect_duration = in.u24();
        effect.palette_id_ref = in.u8();
        effect.number_of_composition_objects = in.u8();
        for (unsigned o = 0; o < effect.number_of_composition_objects && !in.overrun(); ++o) {
            CompositionObject c;
            c.object_id_ref = in.u16();
            c.window_id_ref = in.u8();
            // Only the top two bits of the flags byte are kept; the four cropping fields are read
            // only when c.cropped() holds, so they move where the next object starts.
            c.object_flags = static_cast<std::uint8_t>(in.u8() >> 6);
            c.composition_object_horizontal_position = in.u16();
            c.composition_object_vertical_position = in.u16();
            if (c.cropped()) {
                c.object_cropping_horizontal_position = in.u16();
                c.object_cropping_vertical_position = in.u16();
                c.object_cropping_width = in.u16();
                c.object_cropping_height = in.u16();
            }
            effect.composition_objects.push_back(c);
        }
        s.effects.push_back(std::move(effect));
    }
    return s;
}

TIGbutton readButton(ByteCursor& in) {
    TIGbutton b;
    b.button_id = in.u16();
    b.button_numeric_select_value = in.u16();
    // Each flag here is the top bit of its byte; the other seven bits are dropped.
    b.auto_action_flag = static_cast<std::uint8_t>(in.u8() >> 7);
    b.button_horizontal_position = in.u16();
    b.button_vertical_position = in.u16();
    b.upper_button_id_ref = in.u16();
    b.lower_button_id_ref = in.u16();
    b.left_button_id_ref = in.u16();
    b.right_button_id_ref = in.u16();
    b.normal_start_object_id_ref = in.u16();
    b.normal_end_object_id_ref = in.u16();
    b.normal_repeat_flag = static_cast<std::uint8_t>(in.u8() >> 7);
    b.selected_state_sound_id_ref = in.u8();
    b.selected_start_object_id_ref = in.u16();
    b.selected_end_object_id_ref = in.u16();
    b.selected_repeat_flag = static_cast<std::uint8_t>(in.u8() >> 7);
    b.activated_state_sound_id_ref = in.u8();
    b.activated_start_object_id_ref = in.u16();
    b.activated_end_object_id_ref = in.u16();
    b.number_of_navigation_commands = in.u16();
    // Never reserve more than the data can hold.
    b.navigation_commands.reserve(std::min<std::size_t>(b.number_of_navigation_commands, in.remaining() / 12));
    // Each command is 12 bytes, three u32 words, which gives the divisor above: a count of 65535
    // with 120 bytes left reserves 10.
    for (unsigned i = 0; i < b.number_of_navigation_commands && !in.overrun(); ++i) {
        NavigationCommand c;
        c.opword = in.u32();
        c.destination = in.u32();
        c.source = in.u32();
        b.navigation_commands.push_back(c);
    }
    return b;
}

}  // namespace

std::vector<TPage> parsePages(std::span<const std::uint8_t> data, std::size_t count, std::vector<std::string>& problems) {
    std::vector<TPage> pages;
    ByteCursor in(data);
    for (std::size_t i = 0; i < count; ++i) {
        // start is kept only for the message if this page is cut.
        const std::size_t start = in.position();
        TPage p;
        p.page_id = in.u8();
        p.page_version_number = in.u8();
        p.UO_mask_table[0] = in.u32();
        p.UO_mask_table[1] = in.u32();
        p.in_effects = readEffects(in);
        p.out_effects = readEffects(in);
        p.animation_frame_rate_code = in.u8();
        p.default_selected_button_id_ref = in.u16();
        p.default_activated_button_id_ref = in.u16();
        p.palette_id_ref = in.u8();
        p.number_of_BOGs = in.u8();
        for (unsigned g = 0; g < p.number_of_BOGs && !in.overrun(); ++g) {
            TBOG bog;
            bog.default_valid_button_id_ref = in.u16();
            bog.number_of_buttons = in.u8();
            for (unsigned b = 0; b < bog.number_of_buttons && !in.overrun(); ++b) bog.buttons.push_back(readButton(in));
            p.BOGs.push_back(std::move(bog));
        }
        // Overrun is checked once per page, after all its fields, so a page cut anywhere is
        // dropped whole and earlier pages are kept. Example: a count of 3 with a cut inside page 1
        // keeps one page and reports 1 of 3 pages read.
        if (in.overrun()) {
            problems.push_back(fmt::format("Page {} runs past the end of the composition data (at byte {} of {}); "
                                           "{} of {} pages read",
                                           i, start, data.size(), i, count));
            break;
        }
        pages.push_back(std::move(p));
    }
    return pages;
}

// The length is at least the button count and at least the highest button_id plus one, so every id
// indexes inside the table. Ids 0 and 5 in one group give 2, then 6. button_id + 1u is computed in
// unsigned int, so id 0xFFFF gives 65536 without wrapping.
TPageButton buildButtonTable(const TPage& page) {
    std::size_t length = 0;
    for (const auto& bog : page.BOGs) {
        length += bog.buttons.size();
        for (const auto& b : bog.buttons) length = std::max<std::size_t>(length, b.button_id + 1u);
    }
    TPageButton table(length);  // every entry vacant (button_id 0xFFFF)
    for (const auto& bog : page.BOGs) {
        for (const auto& b : bog.buttons) table.set(b);
    }
    return table;
}

std::vector<std::uint8_t> firstCompositionData(const IgMenu& menu) {
    std::vector<std::uint8_t> data;
    const auto& refs = menu.composition.segments;
    for (std::size_t i = 0; i < refs.size(); ++i) {
        const auto& r = refs[i];
        if (i > 0 && (r.sequence_flags & 2u)) break;  // the next composition starts
        // file_position is widened before length is added, and the end is clamped to resource's
        // size; a range starting at or past that end adds nothing.
        const std::size_t end = std::min<std::size_t>(menu.resource.size(), std::size_t{r.file_position} + r.length);
        if (r.file_position < end) {
            data.insert(data.end(), menu.resource.begin() + r.file_position, menu.resource.begin() + static_cast<std::ptrdiff_t>(end));
        }
        // A fragment with flag 0x1 is included first and then ends the walk.
        if (r.sequence_flags & 1u) break;
    }
    return data;
}

void buildPages(IgMenu& menu) {
    TIGSc& c = menu.composition;
    // With no segments, the pages, their count and the button tables are all reset together.
    if (c.segments.empty()) {
        c.pages.clear();
        c.number_of_pages = 0;
        menu.pageButtons.clear();
        return;
    }
    const auto data = firstCompositionData(menu);
    // number_of_pages stays as the header gives it, so after a cut pages.size() can be smaller,
    // and problems holds the message.
    c.pages = parsePages(data, c.number_of_pages, menu.problems);
    menu.pageButtons.clear();
    // Rebuilt in step with pages, so pageButtons[i] belongs to pages[i].
    for (const auto& p : c.pages) menu.pageButtons.push_back(buildButtonTable(p));
}

namespace {

// The result is indexed by object id; table[id] is a position in d.objects or kNotInForce, and
// either kNotInForce or a position past the end leaves a default object.
std::vector<TIGobject> objectsOf(const IgDefinitions& d, const std::vector<std::uint32_t>& table) {
    std::vector<TIGobject> objects(table.size());
    for (std::size_t id = 0; id < table.size(); ++id) {
        if (table[id] != kNotInForce && table[id] < d.objects.size()) objects[id] = d.objects[table[id]];
        const std::uint32_t fragments = id < d.fragmentCounts.size() ? d.fragmentCounts[id] : 0;
        // An id the stream named (even in a segment too short to read) shows as that id.
        if (fragments > 0 || objects[id].occurred()) objects[id].object_id = static_cast<std::uint16_t>(id);
        objects[id].fragment_count = fragments;
    }
    return objects;
}

std::vector<PaletteSegmentRef> palettesOf(const IgDefinitions& d, const std::vector<std::uint32_t>& table) {
    std::vector<PaletteSegmentRef> palettes(table.size());
    // As for objects: kNotInForce or a position past d.palettes leaves a default entry.
    for (std::size_t id = 0; id < table.size(); ++id) {
        if (table[id] != kNotInForce && table[id] < d.palettes.size()) palettes[id] = d.palettes[table[id]];
    }
    return palettes;
}

}  // namespace

bool chooseComposition(IgMenu& menu, std::size_t index) {
    const IgDefinitions& d = menu.definitions;
    // Saved before the header is replaced and written back afterwards, so the count survives the
    // swap.
    const std::uint64_t segmentCount = menu.composition.composition_segment_count;
    if (menu.compositions.empty()) {
        if (index != 0) return false;
        menu.composition = TIGSc{};
        menu.objects = d.objectTables.empty() ? std::vector<TIGobject>{} : objectsOf(d, d.objectTables.back());
        menu.palettes = d.paletteTables.empty() ? std::vector<PaletteSegmentRef>{} : palettesOf(d, d.paletteTables.back());
    } else {
        if (index >= menu.compositions.size()) return false;
        const IgComposition& c = menu.compositions[index];
        menu.composition = c.header;
        // A table index past the tables gives an empty list, not a failed choice.
        menu.objects = c.objectTable < d.objectTables.size() ? objectsOf(d, d.objectTables[c.objectTable]) : std::vector<TIGobject>{};
        menu.palettes =
            c.paletteTable < d.paletteTables.size() ? palettesOf(d, d.paletteTables[c.paletteTable]) : std::vector<PaletteSegmentRef>{};
    }
    menu.composition.composition_segment_count = segmentCount;
    menu.chosenComposition = index;
    buildPages(menu);
    return true;
}

Expected<TIGSc> parseInteractiveComposition(std::span<const std::uint8_t> payload, std::vector<std::string>& problems) {
    ByteCursor in(payload);
    TIGSc c;
    c.video_width = in.u16();
    c.video_height = in.u16();
    c.frame_rate = static_cast<std::uint8_t>(in.u8() >> 4);
    c.composition_number = in.u16();
    c.composition_state = static_cast<std::uint8_t>(in.u8() >> 6);
    // Only the top two bits are kept; value 2 must be set, or the payload is rejected before
    // anything else is read.
    const std::uint8_t flags = static_cast<std::uint8_t>(in.u8() >> 6);
    if ((flags & 2u) == 0) {
        return Error{"", in.position(), "ICS", "Not the first fragment of an interactive composition"};
    }
    c.interactive_composition_length = in.u24();
    c.stream_model = in.u8();
    // When the top bit of stream_model is clear, two 5-byte time-out PTS fields follow; when it is
    // set they are absent and keep their defaults.
    if ((c.stream_model & 0x80u) == 0) {
        c.composition_time_out_pts = in.u40();
        c.selection_time_out_pts = in.u40();
    }
    c.user_time_out_duration = in.u24();
    c.number_of_pages = in.u8();
    // A cut inside the header fails the whole segment; after the header, a cut only shortens the
    // page list through parsePages.
    if (in.overrun()) return Error{"", payload.size(), "ICS", "Interactive composition cut inside its header"};
    // The pages start wherever the header ended, which depends on whether the time-out fields were
    // present.
    c.pages = parsePages(payload.subspan(in.position()), c.number_of_pages, problems);
    return c;
}

}  // namespace navelo
