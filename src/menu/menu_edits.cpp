/*
 * Applies edits from the Menu tab's button grid and crop fields to the in-memory menu.
 * buttonEditMask says which grid columns take an edit and in what form. editButtonCell checks the
 * indexes, parses the typed text against that mask and writes the field into the BOG's button. It
 * then copies the whole button into the page's TPageButton table so both views agree, and returns
 * the text the cell should show. setCropValue writes one cropping field of an effect's composition
 * object.
 */
#include "menu/menu_edits.h"

#include <cctype>

#include <fmt/format.h>

namespace navelo {

namespace {

// Grid column indexes of the editable button cells, in the order of buttonGrid's header: 1
// "value", 2 "a.act.", 11 "n.repeat", 12 "s.sound", 15 "s.repeat".
enum Column { kValue = 1, kAutoAction = 2, kNormalRepeat = 11, kSelectedSound = 12, kSelectedRepeat = 15 };

// Parses hex digits of either case into a value; empty text or any non-hex character gives
// nothing, so "00aF" yields 0xAF but "0 aF" yields nothing.
std::optional<std::uint32_t> hexValue(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::uint32_t v = 0;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;  // a blank: the mask is not complete
        // Each digit shifts the value one nibble left and fills the low four bits.
        v = (v << 4) | static_cast<std::uint32_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10);
    }
    return v;
}

}  // namespace

std::string buttonEditMask(int column) {
    switch (column) {
        case kValue:
        case kSelectedSound: return ">AAAA";
        case kAutoAction:
        case kNormalRepeat:
        case kSelectedRepeat: return ">L";
        default: return "";
    }
}

std::optional<std::string> editButtonCell(IgMenu& menu, std::size_t page, std::size_t bog, std::size_t index, int column,
                                          const std::string& text, std::size_t soundCount) {
    // Both the page list and the page button tables must reach the page, since the button is
    // written to both.
    if (page >= menu.composition.pages.size() || page >= menu.pageButtons.size()) return std::nullopt;
    TPage& p = menu.composition.pages[page];
    if (bog >= p.BOGs.size() || index >= p.BOGs[bog].buttons.size()) return std::nullopt;
    TIGbutton& b = p.BOGs[bog].buttons[index];
    const std::string mask = buttonEditMask(column);
    if (mask.empty()) return std::nullopt;
    std::string cell;
    // Yes/no columns take exactly one non-blank character: 'Y' or 'y' stores 1, and any other
    // character stores 0.
    if (mask == ">L") {
        if (text.size() != 1 || text[0] == ' ') return std::nullopt;
        const std::uint8_t flag = std::toupper(static_cast<unsigned char>(text[0])) == 'Y' ? 1 : 0;
        if (column == kAutoAction) b.auto_action_flag = flag;
        else if (column == kNormalRepeat) b.normal_repeat_flag = flag;
        else b.selected_repeat_flag = flag;
        cell = flag ? "Yes" : "No";
    } else {
        // Four-digit columns need exactly four hex digits; a shorter text, or one still holding a
        // blank, leaves the button unchanged.
        const auto v = text.size() == 4 ? hexValue(text) : std::nullopt;
        if (!v) return std::nullopt;
        if (column == kValue) {
            b.button_numeric_select_value = static_cast<std::uint16_t>(*v);
            cell = fmt::format("{:04X}", b.button_numeric_select_value);
        } else {
            // A sound id is stored only when it is below soundCount or equal to 0xFF. Otherwise
            // the old value stays and is what the returned cell shows: with soundCount 3, "0002"
            // is stored and "0005" is not.
            if (*v < soundCount || *v == 0xFF) b.selected_state_sound_id_ref = static_cast<std::uint16_t>(*v);
            cell = fmt::format("{:04X}", b.selected_state_sound_id_ref);
        }
    }
    // The page table keeps its own copy of each button, found by button_id; copying the edited
    // button keeps that copy in step, and a vacant id leaves the table alone.
    if (TIGbutton* entry = menu.pageButtons[page].find(b.button_id)) *entry = b;
    return cell;
}

bool setCropValue(Teffectseq& s, std::size_t effect, std::size_t object, CropField field, long long value) {
    if (value < 0 || effect >= s.effects.size() || object >= s.effects[effect].composition_objects.size()) return false;
    CompositionObject& o = s.effects[effect].composition_objects[object];
    // Only the low 16 bits are kept: 70000 (0x11170) is stored as 0x1170, which is 4464.
    const auto v = static_cast<std::uint16_t>(value & 0xFFFF);
    switch (field) {
        case CropField::X: o.object_cropping_horizontal_position = v; break;
        case CropField::Y: o.object_cropping_vertical_position = v; break;
        case CropField::Width: o.object_cropping_width = v; break;
        case CropField::Height: o.object_cropping_height = v; break;
    }
    return true;
}

}  // namespace navelo
