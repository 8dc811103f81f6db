#pragma once
// "Find": where a PlayList or a clip of the loaded disc is used. The search
// reads what it needs itself and changes nothing: a PlayList held for editing
// keeps its unsaved changes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/log.h"
#include "disc/load_sequence.h"
#include "navigation/movie_object.h"

namespace navelo {

struct FindResult {
    std::string header;              // "PlayList [b]00005[/b] found in:" or "[b]00001.m2ts[/b] found in:"
    std::vector<std::string> lines;  // plain texts, in the order found
    bool playListRejected = false;   // a PlayList of a clip search could not be read
    bool bdjoRejected = false;       // a BD-J object of a PlayList search could not be read
};

// The PlayList number a name stands for: its leading decimal digits (00005 -> 5).
std::uint32_t playListNumber(const std::string& name);

// The PlayList a command plays when it names it by an immediate first operand
// (Play PL, Play PL_PI, Play PL_MK); nothing for any other command.
std::optional<std::uint32_t> playedPlayList(const NavigationCommand& command);
// Movie object commands that play the PlayList with an immediate operand:
// "Object 0003, Command line 0012".
FindResult findPlayListUses(const TMOBJ& movieObjects, const std::string& playListName);

// The commands above, then every BD-J object of the disc that names the
// PlayList in its table of accessible PlayLists ("00000.bdjo , accessible
// PlayList") or, without naming it, may access all PlayLists ("00000.bdjo ,
// access to all PlayLists"). A BD-J object that cannot be read is reported
// with erlog and the search goes on.
FindResult findPlayListUses(const LoadedDisc& disc, const std::string& playListName, Log& log);

// PlayItems, their angles and SubPlayItems of every PlayList of the disc that
// use the clip: "00002.mpls , PlayItem 000", "00002.mpls , PlayItem 002, angle 1"
// (angle 0 being the PlayItem's own clip), "00002.mpls , SubPath 001, SubPlayItem 000".
// Each PlayList is read with its own log lines.
FindResult findClipUses(const LoadedDisc& disc, const std::string& clipName, Log& log);

// The log lines that show a result: an empty line, the header, then each result line.
void logFindResult(const FindResult& result, Log& log);

}  // namespace navelo
