#pragma once
// The sample clip's Interactive Graphics menu (PID 0x1400): two pages of
// buttons with normal, selected and activated pictures, an in-effect with a
// banner, two palettes with transparent entries. The segments are made here,
// independently of the program's own reader.
#include <cstdint>
#include <vector>

namespace navelo::sample {

inline constexpr std::uint16_t kIgPID = 0x1400;

// The segments of the menu's one display set (type, length, payload each),
// in stream order; the caller puts each into its own PES packet.
struct MenuSegment {
    std::vector<std::uint8_t> bytes;
    bool withDts = false;  // compositions and objects carry a decoding time
};
std::vector<MenuSegment> sampleMenuSegments();

// The feature's pop-up menu (clip 00007, PID 0x1400): one page of three
// buttons whose commands are the ones only a button may hold (Link PI,
// Link MK, PopUpMenu Off, EnableButton, DisableButton, Still On, Still Off,
// Terminate PL).
std::vector<MenuSegment> samplePopUpMenuSegments();

}  // namespace navelo::sample
