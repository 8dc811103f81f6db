#pragma once
// The Interactive Graphics menu of one clip: the interactive composition with
// its pages, button overlap groups, buttons and effects, and the references
// to the palette and object data gathered from the stream.
//
// Page, palette and object payloads are kept in memory (`resource`), back to
// back in stream order; every reference points into it. Every composition of
// the stream is kept with the palettes and objects in force for it; a copy
// identical to one already kept (the repeats of acquisition points, most
// often) is not stored again, so a stream that repeats its display sets costs
// one display set, and what further display sets add is held to a byte limit.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "navigation/command.h"

namespace navelo {

inline constexpr std::uint16_t kNoButton = 0xFFFF;
inline constexpr std::uint16_t kNoObjectId = 0xFFFF;

struct CompositionSegmentRef {
    std::uint8_t sequence_flags = 0;  // 2: first in sequence, 1: last in sequence
    std::uint32_t file_position = 0;
    std::uint32_t length = 0;
};

struct EffectWindow {
    std::uint8_t window_id = 0;
    std::uint16_t window_horizontal_position = 0;
    std::uint16_t window_vertical_position = 0;
    std::uint16_t window_width = 0;
    std::uint16_t window_height = 0;
};

struct CompositionObject {
    std::uint16_t object_id_ref = 0;
    std::uint8_t window_id_ref = 0;
    std::uint8_t object_flags = 0;  // 2: cropped, 1: forced on
    std::uint16_t composition_object_horizontal_position = 0;
    std::uint16_t composition_object_vertical_position = 0;
    std::uint16_t object_cropping_horizontal_position = 0;
    std::uint16_t object_cropping_vertical_position = 0;
    std::uint16_t object_cropping_width = 0;
    std::uint16_t object_cropping_height = 0;

    bool cropped() const { return (object_flags & 2u) != 0; }
};

struct Teffect {
    std::uint32_t effect_duration = 0;  // 90 kHz ticks
    std::uint8_t palette_id_ref = 0;
    std::uint8_t number_of_composition_objects = 0;
    std::vector<CompositionObject> composition_objects;
};

struct Teffectseq {
    std::uint8_t number_of_windows = 0;
    // The model holds two windows; further ones are read past.
    std::array<EffectWindow, 2> windows{};
    std::uint8_t number_of_effects = 0;
    std::vector<Teffect> effects;

    std::size_t windowsHeld() const { return number_of_windows < 2 ? number_of_windows : 2; }
};

struct TIGbutton {
    std::uint16_t button_id = kNoButton;
    std::uint16_t button_numeric_select_value = 0;
    std::uint8_t auto_action_flag = 0;
    std::uint16_t button_horizontal_position = 0;
    std::uint16_t button_vertical_position = 0;
    std::uint16_t upper_button_id_ref = 0;
    std::uint16_t lower_button_id_ref = 0;
    std::uint16_t left_button_id_ref = 0;
    std::uint16_t right_button_id_ref = 0;
    std::uint16_t normal_start_object_id_ref = 0;
    std::uint16_t normal_end_object_id_ref = 0;
    std::uint8_t normal_repeat_flag = 0;
    std::uint16_t selected_state_sound_id_ref = 0;
    std::uint16_t selected_start_object_id_ref = 0;
    std::uint16_t selected_end_object_id_ref = 0;
    std::uint8_t selected_repeat_flag = 0;
    std::uint16_t activated_state_sound_id_ref = 0;
    std::uint16_t activated_start_object_id_ref = 0;
    std::uint16_t activated_end_object_id_ref = 0;
    std::uint16_t number_of_navigation_commands = 0;
    std::vector<NavigationCommand> navigation_commands;
};

struct TBOG {
    std::uint16_t default_valid_button_id_ref = kNoButton;
    std::uint8_t number_of_buttons = 0;
    std::vector<TIGbutton> buttons;
};

struct TPage {
    std::uint8_t page_id = 0;
    std::uint8_t page_version_number = 0;
    std::array<std::uint32_t, 2> UO_mask_table{};
    Teffectseq in_effects;
    Teffectseq out_effects;
    std::uint8_t animation_frame_rate_code = 0;
    std::uint16_t default_selected_button_id_ref = kNoButton;
    std::uint16_t default_activated_button_id_ref = kNoButton;
    std::uint8_t palette_id_ref = 0;
    std::uint8_t number_of_BOGs = 0;
    std::vector<TBOG> BOGs;
};

// A page's buttons indexed by button_id; vacant ids read as a button with
// button_id 0xFFFF and zeros elsewhere. The length is the larger of the
// page's button count and its highest button_id + 1; a vacant id costs two
// bytes, so that a few high ids in a small file cannot claim much memory.
class TPageButton {
public:
    TPageButton() = default;
    explicit TPageButton(std::size_t length) : slots_(length, kVacant) {}

    std::size_t size() const { return slots_.size(); }
    const TIGbutton& operator[](std::size_t id) const {
        const std::uint16_t slot = slots_[id];
        return slot == kVacant ? vacant() : buttons_[slot];
    }
    // The button of an id, for changing it; nullptr for a vacant or unknown id.
    TIGbutton* find(std::size_t id) {
        if (id >= slots_.size() || slots_[id] == kVacant) return nullptr;
        return &buttons_[slots_[id]];
    }
    // Puts a copy of the button at its button_id (id < size()); a later copy replaces an earlier one.
    void set(const TIGbutton& button) {
        std::uint16_t& slot = slots_[button.button_id];
        if (slot == kVacant) {
            slot = static_cast<std::uint16_t>(buttons_.size());
            buttons_.push_back(button);
        } else {
            buttons_[slot] = button;
        }
    }

private:
    // A page holds at most 255 BOGs of 255 buttons: fewer than 0xFFFF.
    static constexpr std::uint16_t kVacant = 0xFFFF;
    static const TIGbutton& vacant() {
        static const TIGbutton none{};
        return none;
    }
    std::vector<std::uint16_t> slots_;
    std::vector<TIGbutton> buttons_;
};

struct ObjectFragment {
    std::uint8_t object_version_number = 0;
    std::uint8_t sequence_flags = 0;
    std::uint32_t file_position = 0;
    std::uint32_t length = 0;
};

struct TIGobject {
    std::uint16_t object_id = 0;  // 0 for ids that never occurred
    std::uint32_t object_data_length = 0;
    std::uint16_t object_width = 0;
    std::uint16_t object_height = 0;
    // Every fragment of the object in the stream, repeats in later display sets included.
    std::uint32_t fragment_count = 0;
    // The fragments kept: those of the object's first complete definition,
    // the one the menu shows; the copies later display sets repeat are only counted.
    std::vector<ObjectFragment> fragments;

    bool occurred() const { return !fragments.empty(); }
};

struct PaletteSegmentRef {
    std::uint16_t palette_id = 0;
    std::uint8_t palette_version_number = 0;
    std::uint32_t file_position = 0;
    std::uint16_t length = 0;
    bool occurred = false;
};

struct TIGSc {
    std::uint16_t video_width = 0;
    std::uint16_t video_height = 0;
    std::uint8_t frame_rate = 0;
    std::uint16_t composition_number = 0;
    std::uint8_t composition_state = 0;
    std::uint32_t interactive_composition_length = 0;
    std::uint8_t stream_model = 0;
    std::uint64_t composition_time_out_pts = 0;
    std::uint64_t selection_time_out_pts = 0;
    std::uint32_t user_time_out_duration = 0;
    std::uint8_t number_of_pages = 0;
    std::vector<TPage> pages;
    // The segments of this composition, the one whose pages are shown.
    std::vector<CompositionSegmentRef> segments;
    // Every interactive composition segment of the stream, repeats included.
    std::uint64_t composition_segment_count = 0;
};

inline constexpr std::uint32_t kNotInForce = 0xFFFFFFFF;

// One interactive composition of the stream: its header fields and data
// (`header.pages` stays empty until it is chosen) and the tables of the
// palettes and objects in force at the end of its display set.
struct IgComposition {
    bool hasPts = false;  // the PES packet that carried its first segment had a PTS
    std::uint32_t pts = 0;  // 90 kHz
    TIGSc header;
    std::uint32_t objectTable = 0;   // index into IgDefinitions::objectTables
    std::uint32_t paletteTable = 0;  // index into IgDefinitions::paletteTables
};

// Every distinct palette and object definition of the stream and, per display
// set that changed them, which definition each id is in force with.
struct IgDefinitions {
    std::vector<TIGobject> objects;
    std::vector<PaletteSegmentRef> palettes;
    // Indexed by id: the definition index, or kNotInForce.
    std::vector<std::vector<std::uint32_t>> objectTables;
    std::vector<std::vector<std::uint32_t>> paletteTables;
    // Object segments per object id in the whole stream, repeats included.
    std::vector<std::uint32_t> fragmentCounts;
};

// Everything one IG load yields. `composition`, `pageButtons`, `objects` and
// `palettes` are those of the chosen composition (chooseComposition).
struct IgMenu {
    TIGSc composition;
    std::vector<TPageButton> pageButtons;  // one per page
    std::vector<TIGobject> objects;        // indexed by object_id
    std::vector<PaletteSegmentRef> palettes;  // indexed by palette_id
    // Every composition of the stream kept, in stream order, and the one shown.
    std::vector<IgComposition> compositions;
    std::size_t chosenComposition = 0;
    // Compositions of the stream left out once the byte limit was reached.
    std::uint64_t compositionsNotKept = 0;
    IgDefinitions definitions;
    std::vector<std::uint8_t> resource;    // palette entries, object data, composition data
    // Problems met while reading (damaged or truncated data), in order.
    std::vector<std::string> problems;

    std::size_t objectCount() const { return objects.size(); }
    std::size_t paletteCount() const { return palettes.size(); }
};

}  // namespace navelo
