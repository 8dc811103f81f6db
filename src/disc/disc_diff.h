#pragma once
// The structural difference of two BDMV folders (or two files of one kind),
// built on the JSON models: files added and removed, the changed fields of
// each file by path, and bytes that differ where the models agree (padding,
// bytes the reader does not take), which are reported, never hidden.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/json_model.h"

namespace navelo {

struct DiffChange {
    std::string file;    // path under the folder (BACKUP/ included), or the file's name
    std::string path;    // field path in the model, "/" between steps; empty for a whole file. In A; in B for "added"
    std::string change;  // "changed", "added", "removed" or "bytes"
    std::optional<JsonModel> oldValue;
    std::optional<JsonModel> newValue;
    // The same field in B where it moved because list elements before it were
    // added or removed ("changed" only); empty when it did not.
    std::string newPath;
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
// Two folders, or two files (then named by their own names). Lists are
// compared element by element after lining up their equal elements, so an
// inserted element is one "added" change.
// `cancelled`, asked between files and between pieces of a big one, stops
// the comparison with kDiffCancelled among the errors.
DiffResult diffPaths(const std::string& a, const std::string& b, const std::function<bool()>& cancelled = {});
inline constexpr const char* kDiffCancelled = "Comparison cancelled";
// "PLAYLIST/00001.mpls / PlayList / PlayItems / 2 / IN_time: 27000000 → 27045000".
std::string diffLine(const DiffChange& change);
// The same without the file: "PlayList / PlayItems / 2 / IN_time: 27000000 → 27045000".
std::string diffFieldLine(const DiffChange& change);
// A value as the lines show it: a coded field by its number, long values cut.
std::string diffValueText(const std::optional<JsonModel>& value);
JsonModel diffJson(const DiffResult& result);

}  // namespace navelo
