#include "disc/check/command_targets.h"

#include <fmt/format.h>

#include "navigation/command_codec.h"

namespace navelo {

void checkTitleTarget(const CheckedDisc& d, const NavigationCommand& cmd, const TargetReport& report) {
    if (!d.index) return;
    const auto titles = d.index->indexes.Titles.size();
    const bool topMenu = cmd.destination == 0 && d.index->indexes.TopMenu.isOn();
    if (topMenu || (cmd.destination >= 1 && cmd.destination <= titles)) return;
    report("title-target-missing",
           fmt::format("{} {}: index.bdmv has {} titles", cmd.opword == kJumpTitleImmediate ? "Jump Title" : "Call Title",
                       cmd.destination, titles));
}

bool checkObjectTarget(const CheckedDisc& d, const NavigationCommand& cmd, const TargetReport& report) {
    if (!d.movieObject) return false;
    const std::size_t objects = d.movieObject->objects.mobjs.size();
    if (cmd.destination < objects) return true;
    report("object-target-missing",
           fmt::format("{} {}: MovieObject.bdmv has {} objects",
                       cmd.opword == kJumpObjectImmediate ? "Jump Object" : "Call Object", cmd.destination, objects));
    return false;
}

void checkPlayTarget(const CheckedDisc& d, const NavigationCommand& cmd, const TargetReport& report) {
    if (!cmd.immediate1()) return;
    const std::string name = fmt::format("{:05}", cmd.destination);
    const auto it = d.playlists.find(name);
    if (it == d.playlists.end()) {
        report("playlist-target-missing",
               fmt::format("{} {}: no PLAYLIST/{}.mpls", commandOptionName(0, 2, cmd.branchOption()), cmd.destination, name));
        return;
    }
    if (cmd.branchOption() == 0 || !cmd.immediate2() || !it->second.model) return;
    const TMPLS& pl = *it->second.model;
    if (cmd.branchOption() == 1 && cmd.source >= pl.PlayList.PlayItems.size()) {
        report("playitem-target-missing", fmt::format("Play PL_PI {}, {}: PLAYLIST/{} has {} PlayItems", cmd.destination,
                                                      cmd.source, it->second.fileName, pl.PlayList.PlayItems.size()));
    }
    if (cmd.branchOption() == 2 && cmd.source >= pl.PlayListMark.marks.size()) {
        report("mark-target-missing", fmt::format("Play PL_MK {}, {}: PLAYLIST/{} has {} marks", cmd.destination,
                                                  cmd.source, it->second.fileName, pl.PlayListMark.marks.size()));
    }
}

}  // namespace navelo
