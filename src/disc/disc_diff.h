#pragma once
// The structural difference of two BDMV folders (or two files of one kind),
// built on the JSON models: files added and removed, the changed fields of
// each file by path, and bytes that differ where the models agree (padding,
// bytes the reader does not take), which are reported, never hidden.
#include <optional>
#include <string>
#include <vector>

#include "core/json_model.h"

namespace navelo {

struct DiffChange {
    std::string file;    // path under the folder (BACKUP/ included), or the file's name
    std::string path;    // field path in the model, "/" between steps; empty for a whole file
    std::string change;  // "changed", "added", "removed" or "bytes"
    std::optional<JsonModel> oldValue;
    std::optional<JsonModel> newValue;
};

struct DiffResult {
    std::vector<DiffChange> changes;
    std::vector<std::string> errors;  // what could not be compared at all
    bool equal() const { return changes.empty(); }
};

// The model of one disc file by its name: index.bdmv, MovieObject.bdmv,
// sound.bdmv, .mpls, .clpi, .bdjo; nothing for other files or one that does
// not read in whole.
std::optional<JsonModel> fileModel(const std::string& path);
// Two folders, or two files (then named by their own names).
DiffResult diffPaths(const std::string& a, const std::string& b);
// "PLAYLIST/00001.mpls / PlayList / PlayItems / 2 / IN_time: 27000000 → 27045000".
std::string diffLine(const DiffChange& change);
JsonModel diffJson(const DiffResult& result);

}  // namespace navelo
