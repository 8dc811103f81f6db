// MovieObject.bdmv rules: every command one the player knows, allowed in a
// movie object, and aimed at something that exists.
#include <set>
#include <vector>

#include <fmt/format.h>

#include "disc/check/command_targets.h"
#include "disc/check/rules.h"
#include "navigation/command_codec.h"
#include "navigation/command_targets.h"

namespace navelo {

namespace {

// MovieObjects() starts at 40; its first object follows length, reserved and count.
constexpr std::uint64_t kFirstObjectAt = 50;
// Each navigation command takes 12 bytes, so command offsets and object lengths are multiples of
// this.
constexpr std::uint64_t kCommandSize = 12;

// The stream_coding_type of an IG stream; any clip carrying one makes reachability undecidable.
constexpr std::uint32_t kIgStreamCoding = 0x91;

// A finding's place: a readable location together with its byte offset in MovieObject.bdmv.
struct Place {
    std::string where;
    std::uint64_t offset;
};

// Checks each command once in run(), recording jumps and calls between objects in edges_ along the
// way. reportUnreachable then walks those edges, which is why it must come after every command has
// been seen. The constructor dereferences d.movieObject, so it may only be built when that is set.
class MovieObjectCheck {
public:
    MovieObjectCheck(const CheckedDisc& d, Findings& out) : d_(d), out_(out), m_(*d.movieObject) {}

    void run() {
        // Offsets advance as each object is passed. An object at 50 with 2 commands has them at 54
        // and 66, and the next object starts at 78 (50 + 4 + 2 × 12).
        std::uint64_t at = kFirstObjectAt;
        for (std::size_t o = 0; o < m_.objects.mobjs.size(); ++o) {
            const auto& commands = m_.objects.mobjs[o].navigation_commands;
            for (std::size_t c = 0; c < commands.size(); ++c) {
                checkCommand(o, commands[c], {fmt::format("object {} command {}", o, c), at + 4 + c * kCommandSize});
            }
            at += 4 + commands.size() * kCommandSize;
        }
        reportUnreachable();
    }

private:
    void add(Severity s, const char* rule, const Place& p, std::string message) {
        out_.push_back({s, rule, kMovieObjectFileName, p.where, p.offset, std::move(message)});
    }

    void checkCommand(std::size_t object, const NavigationCommand& cmd, const Place& p) {
        const std::uint32_t op = cmd.opword;
        // Once an opword is invalid, none of the later checks run for this command.
        if (!isValidOpword(op)) {
            add(Severity::Error, "command-invalid", p, fmt::format("opword {:08X} is not a valid command", op));
            return;
        }
        // A forbidden command is still checked for its targets below, because there is no return
        // here.
        if (isForbiddenOpword(op, CommandContext::MovieObject)) {
            add(Severity::Error, "command-menu-only", p,
                fmt::format("{} is a button command, not allowed in a movie object",
                            commandOptionName(cmd.group(), cmd.subGroup(), cmd.option())));
        }
        const std::size_t lines = m_.objects.mobjs[object].navigation_commands.size();
        const CommandTarget t = commandTarget(cmd);
        switch (t.kind) {
            case TargetKind::GoTo:
                // A GoTo counts commands within its own object. With 5 commands, a GoTo 5 is
                // already outside.
                if (t.target.value && *t.target.value >= lines) {
                    add(Severity::Error, "goto-target-outside", p,
                        fmt::format("GoTo {} lies outside object {} ({} commands)", cmd.destination, object, lines));
                }
                return;
            case TargetKind::JumpObject:
            case TargetKind::CallObject:
                // A target held in a register cannot be followed, so one such command disables the
                // unreachable-object report for the whole disc.
                if (!t.target.value) {
                    reachUndecidable_ = true;
                } else if (checkObjectTarget(d_, t.kind, *t.target.value, report(p))) {
                    edges_[object].push_back(*t.target.value);
                }
                return;
            case TargetKind::JumpTitle:
            case TargetKind::CallTitle:
                // Title targets held in registers are skipped without a finding, and unlike object
                // targets they do not affect reachability.
                if (t.target.value) checkTitleTarget(d_, t.kind, *t.target.value, report(p));
                return;
            case TargetKind::PlayPL: checkPlayTarget(d_, cmd, t, report(p)); return;
            default: return;
        }
    }

    // Adapts add into the callback the shared target checks take; p is captured by value, so the
    // callback keeps its own copy of the place.
    TargetReport report(const Place& p) {
        return [this, p](const char* rule, std::string message) { add(Severity::Error, rule, p, std::move(message)); };
    }

    // Menu buttons may jump to objects too; without reading the menus that
    // cannot be decided, so a disc with IG streams (or clips that could not be
    // read) is left alone, as is one that jumps through a register.
    bool reachDecidable() const {
        // Reachability is given up if any jump went through a register, the index is missing, any
        // clip's model is missing, or any clip lists an IG stream.
        if (reachUndecidable_ || !d_.index) return false;
        for (const auto& [name, clip] : d_.clips) {
            if (!clip.model) return false;
            for (const auto& program : clip.model->ProgramInfo.program_sequences) {
                for (const auto& s : program.streams) {
                    if (s.stream_coding_type == kIgStreamCoding) return false;
                }
            }
        }
        return true;
    }

    void reportUnreachable() {
        if (!reachDecidable()) return;
        const std::size_t objects = m_.objects.mobjs.size();
        std::vector<bool> reached(objects, false);
        std::vector<std::size_t> todo;
        // Only HDMV entries whose object id is in range become roots; BD-J entries and bad ids add
        // nothing.
        auto root = [&](const TIndexTitle& e) {
            if (e.object_type == 1 && e.mobj_id_ref < objects) todo.push_back(e.mobj_id_ref);
        };
        root(d_.index->indexes.FirstPlayback);
        root(d_.index->indexes.TopMenu);
        for (const auto& t : d_.index->indexes.Titles) root(t);
        // A depth-first walk with an explicit stack. The reached flag stops cycles and repeated
        // edges from being walked twice.
        while (!todo.empty()) {
            const std::size_t o = todo.back();
            todo.pop_back();
            if (reached[o]) continue;
            reached[o] = true;
            for (auto next : edges_[o]) todo.push_back(next);
        }
        // Offsets are recomputed exactly as run() does, so each warning points at the start of its
        // object.
        std::uint64_t at = kFirstObjectAt;
        for (std::size_t o = 0; o < objects; ++o) {
            if (!reached[o]) {
                add(Severity::Warning, "object-unreachable", {fmt::format("object {}", o), at},
                    "no title, First Play, Top Menu or other object reaches this object");
            }
            at += 4 + m_.objects.mobjs[o].navigation_commands.size() * kCommandSize;
        }
    }

    const CheckedDisc& d_;
    Findings& out_;
    const TMOBJ& m_;
    std::map<std::size_t, std::vector<std::size_t>> edges_;
    bool reachUndecidable_ = false;
};

}  // namespace

void checkMovieObjects(const CheckedDisc& d, Findings& out) {
    if (!d.movieObject) return;
    MovieObjectCheck(d, out).run();
}

}  // namespace navelo
