#pragma once
// The check rules, grouped by the kind of file they look at. Each adds its
// findings to the list it is given.
#include "clip/ts_pass.h"
#include "disc/check/checked_disc.h"
#include "disc/check/finding.h"
#include "menu/ig_model.h"

namespace navelo {

// Required items, file names, BACKUP copies, clips against stream files.
void checkFolder(const CheckedDisc& d, Findings& out);
// First Play, Top Menu and titles against movie objects and BD-J objects.
void checkIndex(const CheckedDisc& d, Findings& out);
// Every command, its targets, and objects nothing reaches.
void checkMovieObjects(const CheckedDisc& d, Findings& out);
// Clips, times, streams and marks of every PlayList, and PlayLists nothing plays.
void checkPlayLists(const CheckedDisc& d, Findings& out);
void checkSound(const CheckedDisc& d, Findings& out);
void checkBdjos(const CheckedDisc& d, Findings& out);
// Every stream file read once: PIDs against the clip's program, packets lost
// to bad sync bytes and continuity breaks per PID, and the IG menus.
void checkStreams(const CheckedDisc& d, Findings& out, const TsPassCallbacks& callbacks);
// One IG menu of a stream: ids that pages, groups and buttons name, and the
// targets of the button commands. streamFile: "STREAM/00006.m2ts".
void checkIgMenu(const CheckedDisc& d, const std::string& streamFile, std::uint16_t pid, const IgMenu& menu, Findings& out);

}  // namespace navelo
