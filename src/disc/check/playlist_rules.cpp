// PlayList rules: the clips a PlayList names, the times it plays, the streams
// its STN tables select, its marks, and whether anything plays it.
#include <set>

#include <fmt/format.h>

#include "disc/check/rules.h"

namespace navelo {

namespace {

// STC ids run on across each ATC sequence from its offset_STC_id. An ATC sequence with offset 2
// and three STC sequences holds ids 2, 3 and 4, so id 3 finds its element at index 1. The first
// match is returned, and nullptr if there is none.
const TSTC_sequences* stcOf(const TCLPI& clip, std::uint8_t stcId) {
    for (const auto& atc : clip.SequenceInfo.ATC_sequences) {
        for (std::size_t k = 0; k < atc.STC_sequences.size(); ++k) {
            if (atc.offset_STC_id + k == stcId) return &atc.STC_sequences[k];
        }
    }
    return nullptr;
}

// Returns the first stream with this PID across all program sequences, or nullptr.
const TStreams_in_ps* streamOf(const TCLPI& clip, std::uint16_t pid) {
    for (const auto& program : clip.ProgramInfo.program_sequences) {
        for (const auto& s : program.streams) {
            if (s.stream_PID == pid) return &s;
        }
    }
    return nullptr;
}

// Checks one PlayList: each PlayItem with its STN tables and angles, then each SubPlayItem, then
// the marks. It holds references to the disc and the PlayList, so both must outlive it.
class PlayListCheck {
public:
    PlayListCheck(const CheckedDisc& d, const std::string& file, const TMPLS& pl, Findings& out)
        : d_(d), file_(file), pl_(pl), out_(out) {}

    void run() {
        // PlayItems begin 10 bytes past PlayList_start_address, and each one takes 2 length bytes
        // plus item.length. With a start of 58, item 0 is at 68, and if its length is 80, item 1
        // is at 150.
        std::uint64_t at = pl_.PlayList_start_address + 10;
        for (std::size_t i = 0; i < pl_.PlayList.PlayItems.size(); ++i) {
            const auto& item = pl_.PlayList.PlayItems[i];
            checkPlayItem(i, item, at);
            at += 2 + item.length;
        }
        for (std::size_t s = 0; s < pl_.PlayList.SubPaths.size(); ++s) {
            const auto& path = pl_.PlayList.SubPaths[s];
            for (std::size_t i = 0; i < path.SubPlayItems.size(); ++i) {
                const auto& sub = path.SubPlayItems[i];
                const std::string where = fmt::format("SubPath {} SubPlayItem {}", s, i);
                // SubPlayItem findings carry no byte offset, because none is computed for them.
                const TCLPI* clip = clipNamed(sub.Clip_Information_file_name, "subplayitem-clip-missing", where, std::nullopt);
                // Extra clip entries are looked up from index 1 on. Entry 0 is not looked up here;
                // only the SubPlayItem's own clip name, checked above, is.
                for (std::size_t c = 1; c < sub.clips.size(); ++c) {
                    clipNamed(sub.clips[c].Clip_Information_file_name, "subplayitem-clip-missing",
                              fmt::format("{} clip entry {}", where, c), std::nullopt);
                }
                // This runs even when clip is null, so the IN/OUT order is still checked for a
                // missing or unreadable clip.
                checkTimes(where, std::nullopt, sub.IN_time, sub.OUT_time, sub.ref_to_STC_id, clip, sub.Clip_Information_file_name);
            }
        }
        checkMarks();
    }

private:
    void add(Severity s, const char* rule, std::string where, std::optional<std::uint64_t> offset, std::string message) {
        out_.push_back({s, rule, file_, std::move(where), offset, std::move(message)});
    }

    // The clip's model; a missing clip information file is reported here.
    const TCLPI* clipNamed(const std::string& name, const char* rule, const std::string& where, std::optional<std::uint64_t> at) {
        const auto it = d_.clips.find(name);
        if (it == d_.clips.end()) {
            add(Severity::Error, rule, where, at, "clip " + name + " has no CLIPINF/" + name + ".clpi");
            return nullptr;
        }
        // A clip that is listed but whose model could not be read gives nullptr with no finding
        // here, so the checks that follow skip it silently.
        return it->second.model ? &*it->second.model : nullptr;
    }

    void checkTimes(const std::string& where, std::optional<std::uint64_t> at, std::uint32_t in, std::uint32_t out,
                    std::uint8_t stcId, const TCLPI* clip, const std::string& clipName) {
        // Equal times are also an error, since a PlayItem of zero length plays nothing.
        if (in >= out) {
            add(Severity::Error, "playitem-in-out", where, at, fmt::format("IN time {} is not before OUT time {}", in, out));
        }
        // Without a clip model, only the IN/OUT order above can be checked.
        if (!clip) return;
        const TSTC_sequences* stc = stcOf(*clip, stcId);
        if (!stc) {
            add(Severity::Error, "playitem-stc-missing", where, at,
                fmt::format("STC sequence {} does not exist in {}", stcId, clipFile(d_, clipName)));
            return;
        }
        // Both bounds are inclusive: IN may equal the sequence's start, and OUT may equal its end.
        if (in < stc->presentation_start_time || out > stc->presentation_end_time) {
            add(Severity::Error, "playitem-outside-stc", where, at,
                fmt::format("IN {} to OUT {} lies outside STC sequence {} of {} ({} to {})", in, out, stcId,
                            clipFile(d_, clipName), stc->presentation_start_time, stc->presentation_end_time));
        }
    }

    void checkPlayItem(std::size_t i, const TPlayItem& item, std::uint64_t at) {
        const std::string where = fmt::format("PlayItem {}", i);
        const TCLPI* clip = clipNamed(item.Clip_Information_file_name, "playitem-clip-missing", where, at);
        checkTimes(where, at, item.IN_time, item.OUT_time, item.ref_to_STC_id, clip, item.Clip_Information_file_name);
        const auto& stn = item.STN_table;
        // The four STN lists that hold plain TStreamItems, gathered so the same loop checks them
        // here and again for each angle. Secondary audio and video wrap their item, so they are
        // handled separately below.
        const std::pair<const char*, const std::vector<TStreamItem>*> lists[] = {
            {"primary video", &stn.primary_video}, {"primary audio", &stn.primary_audio}, {"PG/textST", &stn.PG_textST}, {"IG", &stn.IG}};
        for (const auto& [kind, items] : lists) {
            for (std::size_t k = 0; k < items->size(); ++k) {
                // Stream numbers in the place text count from 1.
                checkStream((*items)[k], fmt::format("{} STN {} {}", where, kind, k + 1), at, item, clip);
            }
        }
        // Every angle plays its own clip with the same streams and times as the PlayItem's.
        for (std::size_t a = 1; a < item.multi_clip.angles.size(); ++a) {
            const TClipRef& angle = item.multi_clip.angles[a];
            const std::string angleWhere = fmt::format("{} angle {}", where, a);
            const TCLPI* angleClip = clipNamed(angle.Clip_Information_file_name, "angle-clip-missing", angleWhere, at);
            // An angle whose clip is missing or unreadable gets no time or PID checks. The loop
            // starts at angle 1, so angle 0 is never checked here.
            if (!angleClip) continue;
            checkTimes(angleWhere, at, item.IN_time, item.OUT_time, angle.ref_to_STC_id, angleClip,
                       angle.Clip_Information_file_name);
            for (const auto& [kind, items] : lists) {
                for (std::size_t k = 0; k < items->size(); ++k) {
                    const TStreamItem& s = (*items)[k];
                    if (s.entry.stream_type != 1) continue;  // a SubPath's stream is not the angle's
                    checkPid(s, fmt::format("{} STN {} {}", angleWhere, kind, k + 1), at,
                             s.entry.ref_to_stream_PID_of_mainClip, *angleClip, angle.Clip_Information_file_name);
                }
            }
        }
        // Secondary audio and video are checked only against the PlayItem's own clip, not against
        // angle clips.
        for (std::size_t k = 0; k < stn.secondary_audio.size(); ++k) {
            checkStream(stn.secondary_audio[k].item, fmt::format("{} STN secondary audio {}", where, k + 1), at, item, clip);
        }
        for (std::size_t k = 0; k < stn.secondary_video.size(); ++k) {
            checkStream(stn.secondary_video[k].item, fmt::format("{} STN secondary video {}", where, k + 1), at, item, clip);
        }
    }

    // The clip a stream entry draws from: the PlayItem's own (types 1 and 3) or a SubPath's (type 2).
    void checkStream(const TStreamItem& s, const std::string& where, std::uint64_t at, const TPlayItem& item, const TCLPI* mainClip) {
        const TCLPI* clip = mainClip;
        std::uint16_t pid = s.entry.ref_to_stream_PID_of_mainClip;
        std::string clipName = item.Clip_Information_file_name;
        // For a SubPath stream the PID and clip come from the referenced SubPath; only its first
        // SubPlayItem is consulted.
        if (s.entry.stream_type == 2) {
            pid = s.entry.ref_to_stream_PID_of_subClip;
            const auto& paths = pl_.PlayList.SubPaths;
            // An out-of-range SubPath id is reported, and the stream's PID is then left unchecked.
            if (s.entry.ref_to_SubPath_id >= paths.size()) {
                add(Severity::Error, "stn-subpath-missing", where, at,
                    fmt::format("SubPath {} does not exist ({} SubPaths)", s.entry.ref_to_SubPath_id, paths.size()));
                return;
            }
            const auto& subs = paths[s.entry.ref_to_SubPath_id].SubPlayItems;
            // An empty SubPath has no clip to check against.
            if (subs.empty()) return;
            const auto& first = subs.front();
            clipName = first.Clip_Information_file_name;
            // Entry id 0 keeps the SubPlayItem's own clip name. A higher id that is out of range
            // is skipped, leaving the report to the SubPlayItem's checks.
            if (s.entry.ref_to_subClip_entry_id > 0) {
                if (s.entry.ref_to_subClip_entry_id >= first.clips.size()) return;  // the SubPlayItem's own rules speak
                clipName = first.clips[s.entry.ref_to_subClip_entry_id].Clip_Information_file_name;
            }
            const auto it = d_.clips.find(clipName);
            // Unlike clipNamed, a missing or unreadable clip here produces no finding, only a
            // skipped PID check.
            clip = (it != d_.clips.end() && it->second.model) ? &*it->second.model : nullptr;
        } else if (s.entry.stream_type != 1 && s.entry.stream_type != 3) {
            return;
        }
        if (!clip) return;
        checkPid(s, where, at, pid, *clip, clipName);
    }

    // The stream's PID in the clip's program, with the coding type the entry gives.
    void checkPid(const TStreamItem& s, const std::string& where, std::uint64_t at, std::uint16_t pid, const TCLPI& clip,
                  const std::string& clipName) {
        const auto* stream = streamOf(clip, pid);
        if (!stream) {
            add(Severity::Error, "stn-pid-missing", where, at,
                fmt::format("PID {:04X} is not in the program of {}", pid, clipFile(d_, clipName)));
        } else if (stream->stream_coding_type != s.attributes.stream_coding_type) {
            add(Severity::Error, "stn-coding-mismatch", where, at,
                fmt::format("PID {:04X} has coding type {:02X} here and {:02X} in {}", pid,
                            s.attributes.stream_coding_type, stream->stream_coding_type, clipFile(d_, clipName)));
        }
    }

    // Each mark must lie within its PlayItem, and marks must be ordered by the pair (PlayItem id,
    // time). (1, 900) may follow (0, 5000), but (0, 100) after (0, 200) is reported.
    void checkMarks() {
        const auto& items = pl_.PlayList.PlayItems;
        const auto& marks = pl_.PlayListMark.marks;
        std::optional<std::pair<std::uint16_t, std::uint32_t>> previous;
        for (std::size_t k = 0; k < marks.size(); ++k) {
            const auto& m = marks[k];
            // Marks begin 6 bytes past PlayListMark_start_address and take 14 bytes each, so mark
            // 2 sits at the start plus 34.
            const std::uint64_t at = pl_.PlayListMark_start_address + 6 + 14 * k;
            const std::string where = fmt::format("mark {}", k);
            if (m.ref_to_PlayItem_id >= items.size()) {
                add(Severity::Error, "mark-playitem-missing", where, at,
                    fmt::format("PlayItem {} does not exist ({} PlayItems)", m.ref_to_PlayItem_id, items.size()));
                // A mark with a bad PlayItem id is left out of the order check and does not update
                // previous, so the next mark is compared with the last valid one.
                continue;
            }
            const auto& item = items[m.ref_to_PlayItem_id];
            // The range is inclusive, so a mark may sit exactly on IN_time or OUT_time.
            if (m.mark_time_stamp < item.IN_time || m.mark_time_stamp > item.OUT_time) {
                add(Severity::Error, "mark-outside-playitem", where, at,
                    fmt::format("time {} lies outside PlayItem {} ({} to {})", m.mark_time_stamp, m.ref_to_PlayItem_id,
                                item.IN_time, item.OUT_time));
            }
            const std::pair<std::uint16_t, std::uint32_t> key{m.ref_to_PlayItem_id, m.mark_time_stamp};
            if (previous && key < *previous) {
                add(Severity::Error, "marks-out-of-order", where, at, fmt::format("comes before mark {} in time", k - 1));
            }
            previous = key;
        }
    }

    const CheckedDisc& d_;
    std::string file_;
    const TMPLS& pl_;
    Findings& out_;
};

// The PlayLists some command or BD-J object plays; nothing when that cannot be decided.
std::optional<std::set<std::string>> playedPlayLists(const CheckedDisc& d) {
    if (!d.movieObject || !d.index) return std::nullopt;
    std::set<std::string> played;
    for (const auto& object : d.movieObject->objects.mobjs) {
        for (const auto& cmd : object.navigation_commands) {
            // Only commands of group 0, sub-group 2 with branch option 0 to 2 are counted as
            // playing a PlayList.
            if (cmd.group() != 0 || cmd.subGroup() != 2 || cmd.branchOption() > 2) continue;
            // A single register-held destination makes the whole answer unknown, so no PlayList is
            // then called unplayed.
            if (!cmd.immediate1()) return std::nullopt;  // through a register
            // Destinations are zero-padded to five digits, so 7 becomes "00007" to match the
            // PlayList map's keys.
            played.insert(fmt::format("{:05}", cmd.destination));
        }
    }
    for (const auto& [name, bdjo] : d.bdjos) {
        // An unreadable BD-J object, or one that may access every PlayList, makes the answer
        // unknown.
        if (!bdjo.model || bdjo.model->TableOfAccessiblePlayLists.access_to_all_flag) return std::nullopt;
        for (const auto& p : bdjo.model->TableOfAccessiblePlayLists.PlayList_file_names) played.insert(p);
    }
    return played;
}

}  // namespace

// PlayLists whose model could not be read are skipped. The unplayed warning is given only when
// playedPlayLists could decide, which requires both a movie object and an index.
void checkPlayLists(const CheckedDisc& d, Findings& out) {
    for (const auto& [name, entry] : d.playlists) {
        if (entry.model) PlayListCheck(d, "PLAYLIST/" + entry.fileName, *entry.model, out).run();
    }
    const auto played = playedPlayLists(d);
    if (!played) return;
    for (const auto& [name, entry] : d.playlists) {
        if (played->count(name)) continue;
        out.push_back({Severity::Warning, "playlist-unplayed", "PLAYLIST/" + entry.fileName, "", std::nullopt,
                       "no movie object or BD-J object plays PlayList " + name});
    }
}

}  // namespace navelo
