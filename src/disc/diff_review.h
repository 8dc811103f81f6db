#pragma once
// The difference of two discs read like a review: by file, and inside a file
// by what a reader of the disc thinks in (a movie object's commands added,
// removed or changed with their texts, titles re-pointed, marks moved);
// everything else stays a field-path line. The text output of `diff` and the
// tree of the window's "Compare with…" both come from here.
#include <string>
#include <vector>

#include "disc/disc_diff.h"

namespace navelo {

struct ReviewEntry {
    std::string group;   // "Movie object 2", "Titles", "PlayItem 0", "Marks"; empty: none
    std::string text;    // under its group: "command 5 changed: Move GPR1, 2 → Move GPR1, 3"
    std::string line;    // standing alone under the file: "Movie object 2: command 5 changed: ..."
    std::string where;   // the place in the disc check's words ("object 2 command 5", "title 3", "mark 1")
    std::string change;  // "changed", "added", "removed" or "bytes"
};

struct ReviewFile {
    std::string file;  // as in DiffChange
    std::vector<ReviewEntry> entries;
    // The file added, removed, or differing only in bytes: one line says it all.
    bool whole = false;
};

// Files in the order of the changes, entries in the order of their fields.
std::vector<ReviewFile> reviewDiff(const DiffResult& result);
// "MovieObject.bdmv: 2 changes" with the entries indented under it, or
// "BDJO/00001.bdjo: removed" for a whole file.
std::vector<std::string> reviewLines(const std::vector<ReviewFile>& review);
std::size_t reviewEntryCount(const std::vector<ReviewFile>& review);

}  // namespace navelo
