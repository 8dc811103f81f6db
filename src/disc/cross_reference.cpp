/*
 * Searches the loaded disc for the places that use a PlayList or a clip. A PlayList search scans
 * each movie object's commands for a listed play opword whose destination is the PlayList's
 * number. It then opens each BD-J object and checks its table of accessible PlayLists. A clip
 * search reads each PlayList and checks its PlayItems, their extra angles and its SubPlayItems.
 * Files that fail to open or parse are logged and flagged on the result, and the search goes on;
 * logFindResult prints any result the same way.
 */
#include "disc/cross_reference.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

#include "bdjo/bdjo_file.h"
#include "core/field_reader.h"
#include "disc/playlist_reading.h"

namespace navelo {
namespace fs = std::filesystem;

namespace {

// The operation words of the commands that play a PlayList named by an
// immediate first operand: Play PL, Play PL_PI and Play PL_MK.
constexpr std::uint32_t kPlayingOpwords[] = {0x22800000, 0x42810000, 0x42C10000, 0x42820000, 0x42C20000};

bool playsPlayList(const NavigationCommand& c, std::uint32_t playList) {
    // Both the destination and the opword must match; checking the destination first skips the
    // opword scan for commands that name another PlayList.
    if (c.destination != playList) return false;
    for (std::uint32_t op : kPlayingOpwords) {
        if (c.opword == op) return true;
    }
    return false;
}

}  // namespace

std::optional<std::uint32_t> playedPlayList(const NavigationCommand& c) {
    for (std::uint32_t op : kPlayingOpwords) {
        // Only the opword decides here: the destination is returned as it stands, whatever its
        // value.
        if (c.opword == op) return c.destination;
    }
    return std::nullopt;
}

std::uint32_t playListNumber(const std::string& name) {
    std::uint32_t n = 0;
    for (char ch : name) {
        // Stops at the first non-digit, so "00005.mpls" gives 5 and a name starting with a letter
        // gives 0.
        if (ch < '0' || ch > '9') break;
        n = n * 10 + static_cast<std::uint32_t>(ch - '0');
        // Stops once the value passes five digits, so it cannot overflow: "1234567" gives 123456.
        if (n > 99999) break;
    }
    return n;
}

FindResult findPlayListUses(const TMOBJ& movieObjects, const std::string& playListName) {
    FindResult r;
    r.header = "PlayList [b]" + playListName + "[/b] found in:";
    const std::uint32_t p = playListNumber(playListName);
    const auto& objects = movieObjects.objects.mobjs;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const auto& commands = objects[i].navigation_commands;
        for (std::size_t j = 0; j < commands.size(); ++j) {
            if (playsPlayList(commands[j], p)) r.lines.push_back(fmt::format("Object {:04}, Command line {:04}", i, j));
        }
    }
    return r;
}

FindResult findPlayListUses(const LoadedDisc& disc, const std::string& playListName, Log& log) {
    FindResult r = findPlayListUses(disc.movieObject, playListName);
    for (const auto& name : disc.bdjoFiles) {
        // Entries of bdjoFiles are bare names; the extension is added here, so "00000" opens
        // BDJO/00000.bdjo.
        const std::string file = name + ".bdjo";
        auto in = FieldReader::open(fs::path(disc.folder) / "BDJO" / file);
        if (!in) {
            log.erlog(in.error().message);
            r.bdjoRejected = true;
            continue;
        }
        const auto bdjo = readBdjo(*in);
        if (!bdjo) {
            log.erlog(bdjo.error().describe());
            r.bdjoRejected = true;
            continue;
        }
        const auto& table = bdjo->TableOfAccessiblePlayLists;
        const auto& names = table.PlayList_file_names;
        // Names are compared exactly as stored, e.g. "00005". An object that names the PlayList
        // gets one line only, even when its access-to-all flag is also set.
        if (std::find(names.begin(), names.end(), playListName) != names.end()) {
            r.lines.push_back(file + " , accessible PlayList");
        } else if (table.access_to_all_flag != 0) {
            r.lines.push_back(file + " , access to all PlayLists");
        }
    }
    return r;
}

FindResult findClipUses(const LoadedDisc& disc, const std::string& clipName, Log& log) {
    FindResult r;
    r.header = "[b]" + clipName + ".m2ts[/b] found in:";
    for (const auto& name : disc.playlists) {
        // readPlayListOf writes its own log lines, so a failure here only sets the flag.
        const auto model = readPlayListOf(disc.folder, name, log);
        if (!model) {
            r.playListRejected = true;
            continue;
        }
        const auto& items = model->PlayList.PlayItems;
        for (std::size_t j = 0; j < items.size(); ++j) {
            // A PlayItem whose own clip and one of its extra angles both match gives two lines.
            if (items[j].Clip_Information_file_name == clipName) r.lines.push_back(fmt::format("{}.mpls , PlayItem {:03}", name, j));
            // Angle 0 is the PlayItem's own clip, found above.
            const auto& angles = items[j].multi_clip.angles;
            for (std::size_t k = 1; k < angles.size(); ++k) {
                if (angles[k].Clip_Information_file_name == clipName) {
                    r.lines.push_back(fmt::format("{}.mpls , PlayItem {:03}, angle {}", name, j, k));
                }
            }
        }
        const auto& paths = model->PlayList.SubPaths;
        for (std::size_t j = 0; j < paths.size(); ++j) {
            const auto& subItems = paths[j].SubPlayItems;
            for (std::size_t k = 0; k < subItems.size(); ++k) {
                if (subItems[k].Clip_Information_file_name == clipName) {
                    r.lines.push_back(fmt::format("{}.mpls , SubPath {:03}, SubPlayItem {:03}", name, j, k));
                }
            }
        }
    }
    return r;
}

void logFindResult(const FindResult& result, Log& log) {
    log.log("");
    log.log(result.header);
    // The empty line first sets this result apart from earlier log output.
    for (const auto& line : result.lines) log.log(line);
}

}  // namespace navelo
