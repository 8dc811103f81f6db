/*
 * Parses a finding's file and "where" text into a FindingPlace. The file kind comes from the
 * path's prefix, the name from its stem, and two flags from a First Play or Top Menu start. The
 * numbers come after known words. findingPlace only forwards to placeOf, which packs the two
 * strings into a Finding before testing them.
 */
#include "disc/check/finding_place.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace navelo {
namespace {

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// "PLAYLIST/00001.mpls" -> "00001"
std::string stemOf(const std::string& file) {
    const auto slash = file.find_last_of('/');
    const std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    // Cuts at the first '.', so "a.b.c" gives "a".
    return base.substr(0, base.find('.'));
}

}  // namespace

FindingPlace findingPlace(const Finding& f) { return placeOf(f.file, f.where); }

FindingPlace placeOf(const std::string& file, const std::string& where) {
    const Finding f{Severity::Info, {}, file, where, std::nullopt, {}};
    FindingPlace place;
    // Paths under BACKUP/ match no prefix and stay Other.
    if (f.file == "index.bdmv") place.kind = FindingFileKind::Index;
    else if (f.file == "MovieObject.bdmv") place.kind = FindingFileKind::MovieObject;
    else if (startsWith(f.file, "PLAYLIST/")) place.kind = FindingFileKind::PlayList;
    else if (startsWith(f.file, "CLIPINF/")) place.kind = FindingFileKind::Clip;
    else if (startsWith(f.file, "STREAM/")) place.kind = FindingFileKind::Stream;
    else if (startsWith(f.file, "BDJO/")) place.kind = FindingFileKind::Bdjo;
    else if (startsWith(f.file, "AUXDATA/sound.bdmv")) place.kind = FindingFileKind::Sound;
    // Only these four kinds have numbered files, so only they get a name.
    if (place.kind == FindingFileKind::PlayList || place.kind == FindingFileKind::Clip ||
        place.kind == FindingFileKind::Stream || place.kind == FindingFileKind::Bdjo) {
        place.name = stemOf(f.file);
    }
    place.firstPlay = startsWith(f.where, "First Play");
    place.topMenu = startsWith(f.where, "Top Menu");
    // Word and number pairs ("object 3 command 12"), the first of each word counting.
    std::istringstream in(f.where);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    // A word and its number are consumed together, so "object 3 command 12" sets object 3 and
    // command 12; a word not followed by digits moves on by one. Numbers over six digits are
    // skipped, which keeps stoi within int range.
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        const std::string& number = words[i + 1];
        if (number.empty() || number.size() > 6 ||
            !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        const int value = std::stoi(number);
        auto set = [value](std::optional<int>& field) {
            // Only the first number of a word is kept: in "title 2 title 5", title stays 2.
            if (!field) field = value;
        };
        // Other words, such as "page", "button" or "PID", are consumed with their number but set
        // nothing.
        const std::string& word = words[i];
        if (word == "title") set(place.title);
        else if (word == "object") set(place.object);
        else if (word == "command") set(place.command);
        else if (word == "PlayItem") set(place.playItem);
        else if (word == "mark") set(place.mark);
        else if (word == "entry") set(place.entry);
        ++i;
    }
    return place;
}

}  // namespace navelo
