/*
 * Turns a double click on a column of the button grid into a plan, then drives that plan through
 * the player's callbacks, each of which may be empty. The start and end columns of one state give
 * the same sequence and differ only in the object shown afterwards. The sound columns carry an
 * entry index and no sequence.
 */
#include "menu/button_sequence.h"

#include "menu/menu_rows.h"

namespace navelo {

namespace {

constexpr int kColSelectedSound = 12, kColActivatedSound = 16;

// showEnd picks the object left on screen: the end object for an end column, the start object
// otherwise.
ButtonSequencePlan sequence(std::uint16_t start, std::uint16_t end, bool repeat, bool showEnd) {
    return {.plays = true, .start = start, .end = end, .repeat = repeat, .after = showEnd ? end : start, .sound = {}};
}

}  // namespace

ButtonSequencePlan buttonDoubleClickPlan(const TIGbutton& b, int column, std::size_t soundCount) {
    switch (column) {
        case kColNormalStart:
        case kColNormalEnd:
            return sequence(b.normal_start_object_id_ref, b.normal_end_object_id_ref, b.normal_repeat_flag == 1,
                            column == kColNormalEnd);
        case kColSelectedStart:
        case kColSelectedEnd:
            return sequence(b.selected_start_object_id_ref, b.selected_end_object_id_ref, b.selected_repeat_flag == 1,
                            column == kColSelectedEnd);
        case kColActivatedStart:
        case kColActivatedEnd:
            // Activated sequences never repeat, whichever column was clicked.
            return sequence(b.activated_start_object_id_ref, b.activated_end_object_id_ref, false, column == kColActivatedEnd);
        case kColSelectedSound:
        case kColActivatedSound: {
            const std::size_t id = column == kColSelectedSound ? b.selected_state_sound_id_ref : b.activated_state_sound_id_ref;
            ButtonSequencePlan plan;
            // An id past the sound entries leaves sound empty; plays stays false either way, so
            // playButtonSequence does nothing for a sound plan.
            if (id < soundCount) plan.sound = id;
            return plan;
        }
        default: return {};
    }
}

void playButtonSequence(const ButtonSequencePlan& plan, std::uint32_t frameWaitMs, const ButtonSequencePlayer& player) {
    if (!plan.plays) return;
    auto cancelled = [&] { return player.cancelled && player.cancelled(); };
    // Example: start 5 and end 3 give no frames; the do/while then runs once without showing
    // anything, so a repeating plan cannot loop forever.
    const bool hasFrames = plan.end >= plan.start;
    do {
        // obj is 32-bit so that obj <= end still ends when end is 0xFFFF.
        for (std::uint32_t obj = plan.start; hasFrames && obj <= plan.end; ++obj) {
            if (player.show) player.show(static_cast<std::uint16_t>(obj));
            if (player.wait) player.wait(frameWaitMs);
            // A plan that does not repeat ignores Cancel and shows every frame.
            if (plan.repeat && cancelled()) break;
        }
    } while (plan.repeat && hasFrames && !cancelled());
    // Runs after Cancel too, so the button is left on a chosen object rather than a mid-sequence
    // frame.
    if (player.show) player.show(plan.after);
}

}  // namespace navelo
