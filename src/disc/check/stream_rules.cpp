// Stream file rules: what each clip's stream really carries against what its
// clip information says, and the damage a player would stumble on.
#include <algorithm>
#include <set>
#include <tuple>

#include <fmt/format.h>

#include "clip/stream_survey.h"
#include "core/code_tables.h"
#include "menu/composition_parser.h"
#include "menu/ig_loader.h"
#include "disc/check/rules.h"

namespace navelo {
namespace {

// PAT and SIT PIDs always count as service PIDs, so their packets are never reported as unlisted.
constexpr std::uint16_t kPatPid = 0x0000;
constexpr std::uint16_t kSitPid = 0x001F;
// The coding type of an IG stream; only streams with it are loaded as menus.
constexpr std::uint8_t kIgCoding = 0x91;

// One clip with its stream file. packets is estimated as file size / 192 and serves only to scale
// overall progress.
struct StreamToCheck {
    std::string clip;    // "00006"
    std::string stream;  // "00006.m2ts", as on disk
    const TCLPI* model = nullptr;
    std::uint64_t packets = 0;
};

// Compares in both directions. Each PID the clip lists must have packets in the survey, and each
// PID surveyed must be either listed or a service PID: PAT, SIT, any PCR PID or any program map
// PID.
void compareWithClip(const StreamToCheck& s, const StreamSurvey& survey, Findings& out) {
    const std::string clipFileName = "CLIPINF/" + s.clip + ".clpi";
    const std::string streamFileName = "STREAM/" + s.stream;
    // The PIDs a stream carries besides its elementary streams.
    std::set<std::uint16_t> service{kPatPid, kSitPid};
    const auto& programs = s.model->ProgramInfo.program_sequences;
    for (const auto& atc : s.model->SequenceInfo.ATC_sequences) {
        for (const auto& stc : atc.STC_sequences) service.insert(stc.PCR_PID);
    }
    std::set<std::uint16_t> listed;
    for (std::size_t p = 0; p < programs.size(); ++p) {
        service.insert(programs[p].program_map_PID);
        for (std::size_t i = 0; i < programs[p].streams.size(); ++i) {
            const auto& st = programs[p].streams[i];
            listed.insert(st.stream_PID);
            if (survey.find(st.stream_PID) != nullptr) continue;
            out.push_back({Severity::Error, "clip-pid-absent", clipFileName, fmt::format("program {} stream {}", p, i),
                           std::nullopt,
                           fmt::format("PID {:04X} ({}) has no packets in {}", st.stream_PID,
                                       codingTypeName(st.stream_coding_type), streamFileName)});
        }
    }
    for (const PidSurvey& pid : survey.pids) {
        if (!listed.count(pid.pid) && !service.count(pid.pid)) {
            out.push_back({Severity::Warning, "stream-pid-unlisted", streamFileName, fmt::format("PID {:04X}", pid.pid),
                           std::nullopt,
                           fmt::format("{} packets of PID {:04X}, which {} does not list", pid.packets, pid.pid,
                                       clipFileName)});
        }
        if (pid.continuityBreaks > 0) {
            out.push_back({Severity::Error, "stream-continuity", streamFileName, fmt::format("PID {:04X}", pid.pid),
                           pid.firstBreakOffset,
                           fmt::format("{} continuity counter break{}, the first at byte {}", pid.continuityBreaks,
                                       pid.continuityBreaks == 1 ? "" : "s", pid.firstBreakOffset)});
        }
    }
    // firstDamageOffset is optional; value_or(0) is used only in the message text.
    if (survey.damagedPackets > 0) {
        out.push_back({Severity::Error, "stream-sync-lost", streamFileName, "", survey.firstDamageOffset,
                       fmt::format("{} packet{} lost to wrong sync bytes, the first at byte {}", survey.damagedPackets,
                                   survey.damagedPackets == 1 ? "" : "s", survey.firstDamageOffset.value_or(0))});
    }
    if (survey.partialBytes > 0) {
        // The cut packet starts where its bytes begin: a 1000-byte file with 40 partial bytes
        // points at byte 960.
        out.push_back({Severity::Warning, "stream-partial-packet", streamFileName, "", survey.fileSize - survey.partialBytes,
                       fmt::format("the file ends with {} bytes of a packet cut short", survey.partialBytes)});
    }
}

// A stream repeats its menu in every display set: each composition is
// checked, and a fault is said once, naming the composition only when the
// first one does not have it.
void checkEveryComposition(const CheckedDisc& d, const std::string& streamFileName, std::uint16_t pid, IgMenu& menu,
                           Findings& out) {
    // Findings are deduplicated on (rule, where, message), so a fault repeated in every
    // composition is reported only once.
    std::set<std::tuple<std::string, std::string, std::string>> said;
    // At least one pass is made, so a menu with no compositions is still checked once in its
    // current state.
    const std::size_t count = std::max<std::size_t>(menu.compositions.size(), 1);
    for (std::size_t n = 0; n < count; ++n) {
        // Pass 0 checks the menu as loaded. Later passes switch it with chooseComposition, which
        // changes menu, and the loop stops at the first one that cannot be chosen.
        if (n > 0 && !chooseComposition(menu, n)) break;
        Findings found;
        checkIgMenu(d, streamFileName, pid, menu, found);
        for (Finding& f : found) {
            if (!said.emplace(f.rule, f.where, f.message).second) continue;
            if (n > 0) {
                const std::string pidText = fmt::format("PID {:04X}", pid);
                // Replaces the leading PID text of where with that text plus the composition
                // number. For example, "PID 1400 page 2" becomes "PID 1400 composition 3 page 2".
                f.where = pidText + fmt::format(" composition {}", n) + f.where.substr(pidText.size());
            }
            out.push_back(std::move(f));
        }
    }
}

// Every IG stream the clip lists and the stream carries, loaded and checked.
void checkMenus(const CheckedDisc& d, const StreamToCheck& s, const StreamSurvey& survey, const TsPassCallbacks& callbacks,
                Findings& out) {
    const std::string streamFileName = "STREAM/" + s.stream;
    for (const auto& program : s.model->ProgramInfo.program_sequences) {
        for (const auto& st : program.streams) {
            // Only IG-coded entries that pass isIgPid and actually have packets in the stream are
            // loaded.
            if (st.stream_coding_type != kIgCoding || !isIgPid(st.stream_PID) || survey.find(st.stream_PID) == nullptr) continue;
            // Only cancellation is passed on, so loading a menu does not move the overall
            // progress.
            TsPassCallbacks cancelOnly;
            cancelOnly.cancelRequested = callbacks.cancelRequested;
            auto load = loadIgStream(d.root / "STREAM" / s.stream, st.stream_PID, cancelOnly);
            if (!load) {
                out.push_back({Severity::Error, "stream-unreadable", streamFileName, fmt::format("PID {:04X}", st.stream_PID),
                               load.error().offset, load.error().message});
                continue;
            }
            // A cancelled load ends every menu check for this stream file at once.
            if (load->cancelled) return;
            for (const auto& problem : load->menu.problems) {
                out.push_back({Severity::Error, "ig-damaged", streamFileName, fmt::format("PID {:04X}", st.stream_PID),
                               std::nullopt, problem});
            }
            checkEveryComposition(d, streamFileName, st.stream_PID, load->menu, out);
        }
    }
}

}  // namespace

void checkStreams(const CheckedDisc& d, Findings& out, const TsPassCallbacks& callbacks) {
    std::vector<StreamToCheck> todo;
    std::uint64_t total = 0;
    for (const auto& [clip, entry] : d.clips) {
        const auto stream = d.streams.find(clip);
        // Clips without a readable model, or without a matching stream file, are not surveyed.
        if (!entry.model || stream == d.streams.end()) continue;
        std::error_code ec;
        const auto size = std::filesystem::file_size(d.root / "STREAM" / stream->second, ec);
        // If the file size cannot be read, the stream counts as 0 packets toward progress but is
        // still surveyed.
        todo.push_back({clip, stream->second, &*entry.model, ec ? 0 : size / 192});
        total += todo.back().packets;
    }
    // One progress over every stream file together.
    std::uint64_t before = 0;
    TsPassCallbacks each;
    each.cancelRequested = callbacks.cancelRequested;
    if (callbacks.progress) {
        // Each survey's progress is shifted by the packets of the streams before it. For streams
        // of 1000 and 500 packets, 200 done in the second reports 1200 of 1500. The survey's own
        // total is ignored.
        each.progress = [&](std::uint64_t done, std::uint64_t) { callbacks.progress(before + done, total); };
    }
    for (const StreamToCheck& s : todo) {
        // Cancellation is checked before each file, as well as inside the survey.
        if (callbacks.cancelRequested && callbacks.cancelRequested()) return;
        auto survey = surveyStream(d.root / "STREAM" / s.stream, each);
        // before advances even when the survey fails, so later progress stays aligned with total.
        before += s.packets;
        if (!survey) {
            out.push_back({Severity::Error, "stream-unreadable", "STREAM/" + s.stream, "", survey.error().offset,
                           survey.error().message});
            continue;
        }
        // A cancelled survey stops all stream checking without reporting anything for this file.
        if (survey->cancelled) return;
        if (survey->fileSize == 0) {
            // Nothing to compare: one finding, not one per PID.
            out.push_back({Severity::Error, "stream-empty", "STREAM/" + s.stream, "", std::nullopt,
                           "the stream file is empty"});
            continue;
        }
        compareWithClip(s, *survey, out);
        checkMenus(d, s, *survey, each, out);
    }
}

}  // namespace navelo
