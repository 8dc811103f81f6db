#pragma once
// Everything the check rules look at, read once: the loaded disc, its
// navigation files as they are on disk, and every PlayList, clip and BD-J
// object the folder lists. A file that fails to read is held as nothing and
// its reader's error becomes a finding.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "bdjo/bdjo_model.h"
#include "clip/clip_model.h"
#include "disc/check/finding.h"
#include "disc/load_sequence.h"
#include "navigation/index_file.h"
#include "navigation/movie_object.h"
#include "playlist/playlist_model.h"
#include "sound/sound_file.h"

namespace navelo {

// A listed file: its name as the folder spells it, and its model when it was read whole.
template <typename Model>
struct CheckedFile {
    std::string fileName;  // "00001.mpls"
    std::optional<Model> model;
};

struct CheckedDisc {
    std::filesystem::path root;  // the BDMV folder
    LoadedDisc disc;
    // index.bdmv with its references as the file holds them (the load clips
    // first playback and top menu to the objects that exist).
    std::optional<TINDX> index;
    std::optional<TMOBJ> movieObject;
    std::optional<TSND> sound;
    // By name without extension; the extension is compared without letter case.
    std::map<std::string, CheckedFile<TMPLS>> playlists;
    std::map<std::string, CheckedFile<TCLPI>> clips;
    std::map<std::string, CheckedFile<TBDJO>> bdjos;
    std::map<std::string, std::string> streams;  // name without extension -> name on disk
};

// Loads the folder silently and reads every file the rules need; read failures go to findings.
CheckedDisc readCheckedDisc(const std::string& folder, Findings& findings);

// "PLAYLIST/00001.mpls" for a PlayList name, as the folder spells it when listed.
std::string playListFile(const CheckedDisc& d, const std::string& name);
std::string clipFile(const CheckedDisc& d, const std::string& name);

}  // namespace navelo
