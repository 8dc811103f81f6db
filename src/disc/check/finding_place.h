#pragma once
// Where a finding points, taken apart so that a viewer can open the file on
// its tab and select the row: the kind of file, its name, and the numbers of
// the "where" text ("object 3 command 12", "PlayItem 2", "mark 5", "title 4").
#include <optional>
#include <string>

#include "disc/check/finding.h"

namespace navelo {

enum class FindingFileKind { Other, Index, MovieObject, PlayList, Clip, Stream, Bdjo, Sound };

struct FindingPlace {
    FindingFileKind kind = FindingFileKind::Other;
    std::string name;  // "00001" for PlayLists, clips, streams and BD-J objects; empty otherwise
    bool firstPlay = false;
    bool topMenu = false;
    std::optional<int> title, object, command, playItem, mark, entry;
};

FindingPlace findingPlace(const Finding& finding);
// The same from a file and a "where" text in the check's words; also the
// place of an entry of a disc comparison. BACKUP/ copies have none.
FindingPlace placeOf(const std::string& file, const std::string& where);

}  // namespace navelo
