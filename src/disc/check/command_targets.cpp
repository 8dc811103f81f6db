/*
 * Looks up the immediate operands of navigation commands on the checked disc and reports each
 * reference that has nothing behind it through the caller's TargetReport. Each check returns
 * quietly when the file it needs was not read, so a read failure brings no second finding.
 */
#include "disc/check/command_targets.h"

#include <fmt/format.h>

#include "navigation/command_codec.h"

namespace navelo {

void checkTitleTarget(const CheckedDisc& d, TargetKind kind, std::uint32_t title, const TargetReport& report) {
    if (!d.index) return;
    const auto titles = d.index->indexes.Titles.size();
    // Title 0 passes only when the index has its Top Menu on; titles count from 1, so with 5
    // titles, 5 passes and 6 is reported.
    const bool topMenu = title == 0 && d.index->indexes.TopMenu.isOn();
    if (topMenu || (title >= 1 && title <= titles)) return;
    report("title-target-missing", fmt::format("{} {}: index.bdmv has {} titles",
                                               kind == TargetKind::JumpTitle ? "Jump Title" : "Call Title", title, titles));
}

bool checkObjectTarget(const CheckedDisc& d, TargetKind kind, std::uint32_t object, const TargetReport& report) {
    if (!d.movieObject) return false;
    const std::size_t objects = d.movieObject->objects.mobjs.size();
    // Objects count from 0: with 4 objects, object 3 exists and object 4 is reported.
    if (object < objects) return true;
    report("object-target-missing", fmt::format("{} {}: MovieObject.bdmv has {} objects",
                                                kind == TargetKind::JumpObject ? "Jump Object" : "Call Object", object, objects));
    return false;
}

void checkPlayTarget(const CheckedDisc& d, const NavigationCommand& cmd, const CommandTarget& t, const TargetReport& report) {
    if (!t.target.value) return;
    const std::uint32_t playlist = *t.target.value;
    // The PlayList number becomes a five-digit name, 12 → "00012", the key form of d.playlists.
    const std::string name = fmt::format("{:05}", playlist);
    const auto it = d.playlists.find(name);
    if (it == d.playlists.end()) {
        report("playlist-target-missing",
               fmt::format("{} {}: no PLAYLIST/{}.mpls", commandOptionName(0, 2, cmd.branchOption()), playlist, name));
        return;
    }
    // A PlayItem or mark is checked only when the second operand is immediate and the PlayList was
    // read whole.
    if (!t.second.value || !it->second.model) return;
    const TMPLS& pl = *it->second.model;
    const std::uint32_t at = *t.second.value;
    // Branch option 1 names a PlayItem and option 2 a mark; with 3 PlayItems, index 3 is reported.
    if (cmd.branchOption() == 1 && at >= pl.PlayList.PlayItems.size()) {
        report("playitem-target-missing", fmt::format("Play PL_PI {}, {}: PLAYLIST/{} has {} PlayItems", playlist, at,
                                                      it->second.fileName, pl.PlayList.PlayItems.size()));
    }
    if (cmd.branchOption() == 2 && at >= pl.PlayListMark.marks.size()) {
        report("mark-target-missing", fmt::format("Play PL_MK {}, {}: PLAYLIST/{} has {} marks", playlist, at,
                                                  it->second.fileName, pl.PlayListMark.marks.size()));
    }
}

}  // namespace navelo
