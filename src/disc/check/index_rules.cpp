// index.bdmv rules: every entry a player can start must lead somewhere.
#include <fmt/format.h>

#include "disc/check/rules.h"

namespace navelo {

namespace {

// The distance in bytes from one index entry's offset to the next, as checkIndex uses it to place
// each finding.
constexpr std::uint64_t kEntrySize = 12;

// Checks one entry by its object_type: 1 must name an existing movie object, 2 must name a BD-J
// object file present on the disc, and any other value is itself an error. isTitle turns on the
// rules only titles obey: a required object and a playback type that matches the object type.
void checkEntry(const CheckedDisc& d, const TIndexTitle& e, const std::string& where, std::uint64_t offset,
                bool isTitle, Findings& out) {
    auto add = [&](Severity s, const char* rule, std::string message) {
        out.push_back({s, rule, kIndexFileName, where, offset, std::move(message)});
    };
    if (e.object_type == 1) {
        if (e.mobj_id_ref == kNoObject) {
            // First Play and Top Menu may be off; a title without an object cannot play.
            if (isTitle) add(Severity::Error, "title-object-missing", "names no movie object");
            return;
        }
        if (!d.movieObject) return;  // unreadable: its own finding says so
        const auto count = d.movieObject->objects.mobjs.size();
        // Valid ids run from 0 to count minus one, so with 3 objects a reference of 3 is reported.
        if (e.mobj_id_ref >= count) {
            add(Severity::Error, "title-object-missing",
                fmt::format("movie object {} does not exist in MovieObject.bdmv ({} objects)", e.mobj_id_ref, count));
        }
        if (isTitle && e.playback_type > 1) {
            add(Severity::Error, "title-type-bad",
                fmt::format("HDMV title with playback type {} (0 movie, 1 interactive)", e.playback_type));
        }
    } else if (e.object_type == 2) {
        if (!d.bdjos.count(e.bdjo_file_name)) {
            add(Severity::Error, "title-bdjo-missing",
                "BD-J object " + e.bdjo_file_name + " has no BDJO/" + e.bdjo_file_name + ".bdjo");
        }
        if (isTitle && e.playback_type != 2 && e.playback_type != 3) {
            add(Severity::Error, "title-type-bad",
                fmt::format("BD-J title with playback type {} (2 movie, 3 interactive)", e.playback_type));
        }
    } else {
        add(Severity::Error, "title-type-bad", fmt::format("object type {} is neither HDMV (1) nor BD-J (2)", e.object_type));
    }
}

}  // namespace

void checkIndex(const CheckedDisc& d, Findings& out) {
    if (!d.index) return;
    const TINDX& x = *d.index;
    // Entries are placed 4 bytes past Indexes_start_address. With a start of 120, First Play is at
    // 124, Top Menu at 136, title 1 at 150 (past both entries and 2 more bytes) and title 2 at
    // 162.
    const std::uint64_t at = x.Indexes_start_address + 4;
    checkEntry(d, x.indexes.FirstPlayback, "First Play", at, false, out);
    checkEntry(d, x.indexes.TopMenu, "Top Menu", at + kEntrySize, false, out);
    for (std::size_t i = 0; i < x.indexes.Titles.size(); ++i) {
        // Titles are numbered from 1 in the finding's place, though the vector counts from 0.
        checkEntry(d, x.indexes.Titles[i], fmt::format("title {}", i + 1), at + 2 * kEntrySize + 2 + i * kEntrySize, true,
                   out);
    }
    // No titles is only a warning, and it has no byte offset to point at.
    if (x.indexes.Titles.empty()) {
        out.push_back({Severity::Warning, "title-none", kIndexFileName, "Indexes", std::nullopt,
                       "the disc has no titles"});
    }
}

}  // namespace navelo
