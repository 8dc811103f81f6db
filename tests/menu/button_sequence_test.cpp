// Double clicks in the button grid: the plan per column and the frames played,
// with the repeat loop ended by Cancel.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "menu/button_sequence.h"

namespace navelo {
namespace {

// Gives each state its own object range (normal 2 to 4 repeating, selected 5 to 6, activated 7 to
// 8) and distinct sound ids 1 and 3, so every plan field shows which column it came from.
TIGbutton sampleButton() {
    TIGbutton b;
    b.normal_start_object_id_ref = 2;
    b.normal_end_object_id_ref = 4;
    b.normal_repeat_flag = 1;
    b.selected_start_object_id_ref = 5;
    b.selected_end_object_id_ref = 6;
    b.selected_repeat_flag = 0;
    b.activated_start_object_id_ref = 7;
    b.activated_end_object_id_ref = 8;
    b.selected_state_sound_id_ref = 1;
    b.activated_state_sound_id_ref = 3;
    return b;
}

TEST(ButtonSequence, PlanPerColumn) {
    struct Case {
        int column;
        bool plays;
        std::uint16_t start, end, after;
        bool repeat;
        std::optional<std::size_t> sound;
    };
    // Columns 9/10, 13/14 and 17/18 are start/end of the normal, selected and activated
    // animations. "after" is the start object for a start column and the end object for an end
    // column. Sound columns play nothing and yield a sound only when its id is below the entry
    // count passed in (3): id 1 does, id 3 does not. Other columns yield an empty plan.
    const Case cases[] = {
        {9, true, 2, 4, 2, true, {}},    // "n.start"
        {10, true, 2, 4, 4, true, {}},   // "n.end"
        {13, true, 5, 6, 5, false, {}},  // "s.start"
        {14, true, 5, 6, 6, false, {}},  // "s.end"
        {17, true, 7, 8, 7, false, {}},  // "a.start": never repeats
        {18, true, 7, 8, 8, false, {}},  // "a.end"
        {12, false, kNoObjectId, kNoObjectId, kNoObjectId, false, 1},  // "s.sound"
        {16, false, kNoObjectId, kNoObjectId, kNoObjectId, false, {}},  // "a.sound" 3 is beyond the 3 entries
        {0, false, kNoObjectId, kNoObjectId, kNoObjectId, false, {}},
        {11, false, kNoObjectId, kNoObjectId, kNoObjectId, false, {}},
    };
    TIGbutton b = sampleButton();
    for (const auto& c : cases) {
        const ButtonSequencePlan p = buttonDoubleClickPlan(b, c.column, 3);
        EXPECT_EQ(p.plays, c.plays) << c.column;
        EXPECT_EQ(p.start, c.start) << c.column;
        EXPECT_EQ(p.end, c.end) << c.column;
        EXPECT_EQ(p.after, c.after) << c.column;
        EXPECT_EQ(p.repeat, c.repeat) << c.column;
        EXPECT_EQ(p.sound, c.sound) << c.column;
    }
}

TEST(ButtonSequence, PlaysOnceOrRepeatsUntilCancel) {
    struct Run {
        std::vector<std::uint16_t> shown;
        std::vector<std::uint32_t> waits;
    };
    // cancelled turns true once the number of waits reaches cancelAfterFrames, so 0 cancels at
    // once and 5 cancels after five frames.
    auto play = [](const ButtonSequencePlan& plan, int cancelAfterFrames) {
        Run r;
        ButtonSequencePlayer player{
            .show = [&](std::uint16_t o) { r.shown.push_back(o); },
            .wait = [&](std::uint32_t ms) { r.waits.push_back(ms); },
            .cancelled = [&] { return static_cast<int>(r.waits.size()) >= cancelAfterFrames; },
        };
        // Each wait is handed 40 ms.
        playButtonSequence(plan, 40, player);
        return r;
    };
    const TIGbutton b = sampleButton();

    // Selected 5 to 6 does not repeat, so it runs to its end despite an immediate Cancel and then
    // shows its after object 6: 5, 6, 6 with two waits.
    Run once = play(buttonDoubleClickPlan(b, 14, 0), 0);
    EXPECT_EQ(once.shown, (std::vector<std::uint16_t>{5, 6, 6})) << "without repeat Cancel plays no part";
    EXPECT_EQ(once.waits, (std::vector<std::uint32_t>{40, 40}));

    // Normal 2 to 4 repeats: 2, 3, 4, 2, 3 fill five frames, Cancel then ends the loop, and the
    // start object 2 is shown last as after.
    Run repeated = play(buttonDoubleClickPlan(b, 9, 0), 5);
    EXPECT_EQ(repeated.shown, (std::vector<std::uint16_t>{2, 3, 4, 2, 3, 2})) << "Cancel after the fifth frame, then the start object";

    // With the end below the start, only the after object is shown and no wait happens, even
    // though Cancel would never arrive.
    TIGbutton empty = b;
    empty.normal_start_object_id_ref = 4;
    empty.normal_end_object_id_ref = 2;
    Run none = play(buttonDoubleClickPlan(empty, 10, 0), 1000);
    EXPECT_EQ(none.shown, std::vector<std::uint16_t>{2}) << "end below start: no frames, no endless repeat";
    EXPECT_TRUE(none.waits.empty());

    // A sound column with four sound entries still shows nothing.
    Run sound = play(buttonDoubleClickPlan(b, 12, 4), 0);
    EXPECT_TRUE(sound.shown.empty()) << "a sound column shows nothing";
}

}  // namespace
}  // namespace navelo
