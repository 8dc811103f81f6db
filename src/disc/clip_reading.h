#pragma once
// Reading one clip of a loaded disc as the CLIPINF tab shows it: its
// information file, and its stream file from the stream inventory.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "clip/clip_file.h"
#include "core/log.h"
#include "disc/load_sequence.h"

namespace navelo {

// lStreamname and lStreamsize.
struct ClipStreamLabels {
    std::string name = "-";
    std::string size;
    bool missing = false;  // shown greyed: the stream file is not there
    bool usable = false;   // the stream file exists and holds bytes: play, save and menu work on it
};

// The clip's entry of the stream inventory, found by name; a clip that is not
// in the disc's list is looked up in the STREAM folder itself.
TAVStream streamOfClip(const LoadedDisc& disc, const std::string& clipName);
ClipStreamLabels clipStreamLabels(const LoadedDisc& disc, const std::string& clipName);
// The stream file as it is spelled on disk (NAME.m2ts when it is missing).
std::filesystem::path clipStreamPath(const LoadedDisc& disc, const std::string& clipName);
std::filesystem::path clipInfoPath(const LoadedDisc& disc, const std::string& clipName);

// The error of a jump to a clip the disc's clip list does not hold.
std::string missingClipMessage(const std::string& clipName);

// Reads CLIPINF/NAME.clpi with the log lines of a read: "Reading ...", an
// ERROR for a file that cannot be opened, has the wrong format or is cut
// short, and "[b]n[/b] Program stream(s) found.". Nothing on failure.
std::optional<ClipRead> readClipOf(const LoadedDisc& disc, const std::string& clipName, Log& log);

}  // namespace navelo
