#pragma once
// The sound file of the sample disc (AUXDATA/sound.bdmv): two short menu
// sounds, so that the sound group shows both channel layouts and can be
// played, exported and edited.
//
//   000  mono, 0.1 s: a click rising from 660 to 1100 Hz (the grid shows 0.05 s,
//        counting four bytes a frame);
//   001  stereo, 0.15 s: 440 Hz on the left, 660 Hz on the right.
//
// The tones are triangle waves made with integer arithmetic only, so the
// bytes are the same on every machine.
#include "sound/sound_file.h"

namespace navelo::sample {

TSND sampleSound();

}  // namespace navelo::sample
