// IG menu rules: every id a page, group or button names exists, and the
// button commands aim at what exists, as movie object commands must.
#include <algorithm>

#include <fmt/format.h>

#include "disc/check/command_targets.h"
#include "disc/check/rules.h"
#include "navigation/command_codec.h"

namespace navelo {
namespace {

// The sound id that names no sound; any other id must be below the sound file's entry count.
constexpr std::uint16_t kNoSound = 0xFF;

// Walks one IG menu that a stream carries. For each page it checks the buttons the page names, its
// palette and its button groups. For each button it checks neighbours, state objects, sounds and
// commands, with command targets checked through the shared target checks. Every finding is an
// Error on the stream file, with where prefixed by the PID in four hex digits. The check holds
// references to its inputs, so it lives only for one run().
class MenuCheck {
public:
    MenuCheck(const CheckedDisc& d, const std::string& file, std::uint16_t pid, const IgMenu& menu, Findings& out)
        : d_(d), file_(file), pid_(pid), menu_(menu), out_(out) {}

    void run() {
        const auto& pages = menu_.composition.pages;
        // Stops at the shorter of pages and pageButtons, so a page without a button table is not
        // checked.
        for (std::size_t p = 0; p < pages.size() && p < menu_.pageButtons.size(); ++p) checkPage(p, pages[p], menu_.pageButtons[p]);
    }

private:
    void add(const char* rule, const std::string& where, std::string message) {
        out_.push_back({Severity::Error, rule, file_, fmt::format("PID {:04X} {}", pid_, where), std::nullopt, std::move(message)});
    }

    static bool onPage(const TPageButton& buttons, std::uint16_t id) {
        // The table is indexed by button id: an id beyond it, or whose slot holds another id, is
        // not on the page.
        return id < buttons.size() && buttons[id].button_id == id;
    }

    // Pages are named by their place in the composition, as PSR11 and SetButtonPage name them.
    void checkPage(std::size_t index, const TPage& page, const TPageButton& buttons) {
        const std::string where = fmt::format("page {}", index);
        auto named = [&](const char* what, std::uint16_t id) {
            // kNoButton names no button and is allowed.
            if (id != kNoButton && !onPage(buttons, id)) {
                add("ig-button-missing", where, fmt::format("{} button {} is not on page {}", what, id, index));
            }
        };
        named("default selected", page.default_selected_button_id_ref);
        named("default activated", page.default_activated_button_id_ref);
        // The palette id indexes menu_.palettes directly; a slot counts only when that palette
        // occurred in the stream.
        if (page.palette_id_ref >= menu_.palettes.size() || !menu_.palettes[page.palette_id_ref].occurred) {
            add("ig-palette-missing", where, fmt::format("palette {} is not in the stream", page.palette_id_ref));
        }
        for (std::size_t g = 0; g < page.BOGs.size(); ++g) {
            const TBOG& bog = page.BOGs[g];
            // A group with no default valid button passes; otherwise the id must be one of the
            // group's own buttons, not merely on the page.
            const bool inGroup = bog.default_valid_button_id_ref == kNoButton ||
                                 std::any_of(bog.buttons.begin(), bog.buttons.end(), [&](const TIGbutton& b) {
                                     return b.button_id == bog.default_valid_button_id_ref;
                                 });
            if (!inGroup) {
                add("ig-button-missing", fmt::format("{} BOG {}", where, g),
                    fmt::format("default valid button {} is not in its group", bog.default_valid_button_id_ref));
            }
            for (const TIGbutton& b : bog.buttons) checkButton(index, buttons, b);
        }
    }

    void checkButton(std::size_t page, const TPageButton& buttons, const TIGbutton& b) {
        const std::string where = fmt::format("page {} button {}", page, b.button_id);
        const std::pair<const char*, std::uint16_t> neighbours[] = {{"upper", b.upper_button_id_ref},
                                                                    {"lower", b.lower_button_id_ref},
                                                                    {"left", b.left_button_id_ref},
                                                                    {"right", b.right_button_id_ref}};
        for (const auto& [side, id] : neighbours) {
            // Neighbours have no "none" value here: each id, including a button naming itself,
            // must be on the page.
            if (!onPage(buttons, id)) {
                add("ig-neighbour-missing", where, fmt::format("its {} neighbour {} is not on page {}", side, id, page));
            }
        }
        const std::pair<const char*, std::uint16_t> objects[] = {
            {"normal start", b.normal_start_object_id_ref},       {"normal end", b.normal_end_object_id_ref},
            {"selected start", b.selected_start_object_id_ref},   {"selected end", b.selected_end_object_id_ref},
            {"activated start", b.activated_start_object_id_ref}, {"activated end", b.activated_end_object_id_ref}};
        for (const auto& [state, id] : objects) {
            // kNoObjectId skips a state that shows no object.
            if (id == kNoObjectId) continue;
            if (id >= menu_.objects.size() || !menu_.objects[id].occurred()) {
                add("ig-object-missing", where, fmt::format("{} object {} is not in the stream", state, id));
            }
        }
        // With no sound file, sounds is 0, so any named sound is reported, with a message saying
        // the file is absent.
        const std::size_t sounds = d_.sound ? d_.sound->index.entries.size() : 0;
        for (const auto& [state, id] : {std::pair<const char*, std::uint16_t>{"selected", b.selected_state_sound_id_ref},
                                        std::pair<const char*, std::uint16_t>{"activated", b.activated_state_sound_id_ref}}) {
            if (id == kNoSound || id < sounds) continue;
            add("ig-sound-missing", where,
                d_.sound ? fmt::format("{} sound {}: AUXDATA/sound.bdmv has {} entries", state, id, sounds)
                         : fmt::format("{} sound {}: there is no AUXDATA/sound.bdmv", state, id));
        }
        for (std::size_t c = 0; c < b.navigation_commands.size(); ++c) {
            checkCommand(b.navigation_commands[c], fmt::format("{} command {}", where, c));
        }
    }

    void checkCommand(const NavigationCommand& cmd, const std::string& where) {
        const std::uint32_t op = cmd.opword;
        // An invalid opword gets one finding, and its operands are not checked.
        if (!isValidOpword(op)) {
            add("command-invalid", where, fmt::format("opword {:08X} is not a valid command", op));
            return;
        }
        // Each finding of the target checks gets this command's where.
        const TargetReport report = [&](const char* rule, std::string message) { add(rule, where, std::move(message)); };
        const CommandTarget t = commandTarget(cmd);
        switch (t.kind) {
            case TargetKind::JumpObject:
            case TargetKind::CallObject:
                // An operand that is not immediate has no value and is not checked.
                if (t.target.value) checkObjectTarget(d_, t.kind, *t.target.value, report);
                return;
            case TargetKind::JumpTitle:
            case TargetKind::CallTitle:
                if (t.target.value) checkTitleTarget(d_, t.kind, *t.target.value, report);
                return;
            case TargetKind::PlayPL: checkPlayTarget(d_, cmd, t, report); return;
            case TargetKind::SetButtonPage: checkButtonPage(t, where); return;
            default: return;
        }
    }

    // SetButtonPage: an immediate page that exists, and an immediate button on
    // the page it names. Pages are named by their place, as PSR11 names them.
    void checkButtonPage(const CommandTarget& t, const std::string& where) {
        const auto& pages = menu_.composition.pages;
        // The page is the second operand and the button the target; with 2 pages, page 2 is
        // reported.
        if (!t.second.value) return;
        const std::uint32_t page = *t.second.value;
        if (page >= pages.size()) {
            add("ig-page-missing", where, fmt::format("SetButtonPage page {}: the menu has {} pages", page, pages.size()));
            return;
        }
        // A button is tested only on a page that has a button table.
        if (t.target.value && page < menu_.pageButtons.size() &&
            !onPage(menu_.pageButtons[page], static_cast<std::uint16_t>(*t.target.value))) {
            add("ig-button-missing", where, fmt::format("SetButtonPage button {} is not on page {}", *t.target.value, page));
        }
    }

    const CheckedDisc& d_;
    const std::string& file_;
    std::uint16_t pid_;
    const IgMenu& menu_;
    Findings& out_;
};

}  // namespace

// A temporary MenuCheck is made for each call and dropped when run() returns.
void checkIgMenu(const CheckedDisc& d, const std::string& streamFile, std::uint16_t pid, const IgMenu& menu, Findings& out) {
    MenuCheck(d, streamFile, pid, menu, out).run();
}

}  // namespace navelo
