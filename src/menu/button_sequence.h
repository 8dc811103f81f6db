#pragma once
// A double click in the button grid ("Double click to animate"): which of the
// button's object sequences plays, whether it repeats until Cancel, the object
// shown afterwards, or the sound entry to play. The Menu tab paints the frames
// and waits; the steps and their order live here.
#include <cstdint>
#include <functional>
#include <optional>

#include "menu/ig_model.h"

namespace navelo {

struct ButtonSequencePlan {
    bool plays = false;  // an object sequence of the button
    std::uint16_t start = kNoObjectId;
    std::uint16_t end = kNoObjectId;
    bool repeat = false;                     // until Cancel
    std::uint16_t after = kNoObjectId;       // shown once the sequence ends
    std::optional<std::size_t> sound = {};   // "s.sound", "a.sound": the entry to play
};

// The plan for a double click on `column` of the button grid; nothing for the
// other columns, and no sound for an id beyond the `soundCount` entries.
ButtonSequencePlan buttonDoubleClickPlan(const TIGbutton& button, int column, std::size_t soundCount);

struct ButtonSequencePlayer {
    std::function<void(std::uint16_t object)> show;  // ShowButtonPic and paint at once
    std::function<void(std::uint32_t ms)> wait;      // keeps the window alive meanwhile
    std::function<bool()> cancelled;                 // "Cancel" pressed
};

// Plays start..end (nothing when end < start), again and again while the plan
// repeats and Cancel was not pressed, then shows `after`. A repeating sequence
// with no frame to show ends at once instead of spinning.
void playButtonSequence(const ButtonSequencePlan& plan, std::uint32_t frameWaitMs, const ButtonSequencePlayer& player);

}  // namespace navelo
