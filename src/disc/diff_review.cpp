/*
 * Turns the flat change list of a disc diff into per-file review entries, grouped the way a reader
 * thinks of the disc. reviewDiff buckets the changes by file in first-seen order and runs one
 * FileReview over each bucket. FileReview walks a bucket in order and hands each change to a
 * handler chosen by file name and path prefix: movie objects, index entries, PlayList marks, or a
 * plain field line. The movie object, index and mark handlers can take in a run of neighbouring
 * changes under one element and return the index after it; only neighbouring changes are merged
 * this way. reviewLines then flattens the result into text.
 */
#include "disc/diff_review.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "playlist/time_text.h"

namespace navelo {
namespace {

using Steps = std::vector<std::string>;

// Splits on '/', e.g. "PlayList/PlayItems/2" gives {"PlayList", "PlayItems", "2"}; an empty path
// gives no steps, which marks a whole-file change.
Steps stepsOf(const std::string& path) {
    Steps steps;
    for (std::size_t from = 0; from < path.size();) {
        const std::size_t slash = std::min(path.find('/', from), path.size());
        steps.push_back(path.substr(from, slash - from));
        from = slash + 1;
    }
    return steps;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string baseName(const std::string& file) {
    const auto slash = file.find_last_of('/');
    // Lower-cased so that "MovieObject.bdmv" and "movieobject.bdmv" pick the same handler.
    return lower(slash == std::string::npos ? file : file.substr(slash + 1));
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The value of a key of a changed element as text, "" when the value lacks it.
std::string textOf(const std::optional<JsonModel>& v, const char* key) {
    if (!v || !v->is_object() || !v->contains(key)) return {};
    const JsonModel& j = (*v)[key];
    // Strings come back unquoted; other values go through diffValueText, so they are dumped as
    // JSON and may be cut short.
    return j.is_string() ? j.get<std::string>() : diffValueText(j);
}

// The index a path names at a step in B, when the element moved.
std::string movedIndex(const DiffChange& c, std::size_t step) {
    // newPath is filled only when the element's place in B differs from its place in A.
    if (c.newPath.empty()) return {};
    const Steps b = stepsOf(c.newPath), a = stepsOf(c.path);
    // E.g. path "MovieObjects/mobjs/2/navigation_commands/5" with newPath
    // ".../navigation_commands/6" gives "6" at step 4, and "" at any step where both paths agree.
    return step < b.size() && step < a.size() && a[step] != b[step] ? b[step] : std::string();
}

// The field line of a change with the first `drop` steps of its path left out and `lead` put in front.
std::string fieldText(const DiffChange& c, std::size_t drop, const std::string& lead) {
    const Steps steps = stepsOf(c.path);
    DiffChange rest = c;
    rest.path.clear();
    for (std::size_t i = drop; i < steps.size(); ++i) rest.path += (rest.path.empty() ? "" : "/") + steps[i];
    // With nothing left of the path, describe's ": ..." text follows the lead directly, e.g. "mark
    // 1: removed".
    if (rest.path.empty()) return lead + diffFieldLine(rest);
    return lead.empty() ? diffFieldLine(rest) : lead + " / " + diffFieldLine(rest);
}

// Holds one file's changes and the ReviewFile it fills, both by reference, so it is used for one
// run() call while both still exist.
class FileReview {
public:
    FileReview(const std::vector<const DiffChange*>& changes, ReviewFile& out) : changes_(changes), out_(out) {}

    void run() {
        const std::string name = baseName(out_.file);
        // Each handler returns the index of the first change it did not take in, so one pass of
        // the loop may cover several changes.
        for (std::size_t i = 0; i < changes_.size();) {
            const DiffChange& c = *changes_[i];
            const Steps steps = stepsOf(c.path);
            if (steps.empty()) {
                wholeFile(c);
                ++i;
            } else if (name == "movieobject.bdmv" && steps.size() >= 3 && steps[0] == "MovieObjects" && steps[1] == "mobjs") {
                i = movieObject(i, steps);
            } else if (name == "index.bdmv" && steps.size() >= 2 && steps[0] == "Indexes" &&
                       (steps[1] == "FirstPlayback" || steps[1] == "TopMenu" || (steps[1] == "Titles" && steps.size() >= 3))) {
                i = indexEntry(i, steps);
            } else if (endsWith(name, ".mpls") && steps.size() >= 3 && steps[0] == "PlayListMark" && steps[1] == "marks") {
                i = mark(i, steps);
            } else {
                other(c, steps, name);
                ++i;
            }
        }
    }

private:
    void add(std::string group, std::string text, std::string where, const std::string& change, bool prefixGroup = false) {
        // The stand-alone line repeats the group only when asked, e.g. "Movie object 2: command 5
        // changed: ..."; index and mark entries keep line equal to text.
        std::string line = prefixGroup && !group.empty() ? group + ": " + text : text;
        out_.entries.push_back({std::move(group), std::move(text), std::move(line), std::move(where), change});
    }

    // The changes from i on whose paths share the first n steps of `steps`.
    std::size_t bucketEnd(std::size_t i, const Steps& steps, std::size_t n) const {
        // Starts at i + 1, so change i itself is always in the bucket, and stops at the first
        // change outside it.
        std::size_t j = i + 1;
        for (; j < changes_.size(); ++j) {
            const Steps other = stepsOf(changes_[j]->path);
            // A path of n steps or fewer is the element itself or something above it, not one of
            // its fields, so it ends the run.
            if (other.size() <= n || !std::equal(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(n), other.begin())) break;
        }
        return j;
    }

    void wholeFile(const DiffChange& c) {
        // A "bytes" change carries the two file sizes as its values; any other whole-file change
        // (added, removed) is shown by its change word alone.
        std::string text = c.change == "bytes" ? "bytes differ that the model does not show (" + diffValueText(c.oldValue) + " → " +
                                                     diffValueText(c.newValue) + " bytes)"
                                               : c.change;
        add("", std::move(text), "", c.change);
    }

    std::size_t movieObject(std::size_t i, const Steps& steps) {
        const DiffChange& c = *changes_[i];
        const std::string group = "Movie object " + steps[2];
        const std::string object = "object " + steps[2];
        // Three steps are the whole object added or removed; its command count is read from
        // whichever side holds it.
        if (steps.size() == 3) {
            const auto& v = c.change == "added" ? c.newValue : c.oldValue;
            std::size_t count = 0;
            if (v && v->is_object() && v->contains("navigation_commands")) count = (*v)["navigation_commands"].size();
            // E.g. an added object with one command gives "Movie object 2: added (1 command)".
            add(group, c.change + " (" + std::to_string(count) + (count == 1 ? " command)" : " commands)"), object, c.change, true);
            return i + 1;
        }
        // A field of the object that is not inside a single command is shown with the first three
        // steps dropped.
        if (steps.size() < 5 || steps[3] != "navigation_commands") {
            add(group, fieldText(c, 3, ""), object, c.change, true);
            return i + 1;
        }
        const std::string& number = steps[4];
        const std::string moved = movedIndex(c, 4);
        // E.g. command 5 that is command 6 in B reads "command 5 (now 6)", while where keeps A's
        // number.
        const std::string command = "command " + number + (moved.empty() ? "" : " (now " + moved + ")");
        const std::string where = object + " command " + number;
        if (steps.size() == 5) {
            const auto& v = c.change == "added" ? c.newValue : c.oldValue;
            // Five steps are a whole command added or removed, shown with its "text" field.
            add(group, command + " " + c.change + ": " + textOf(v, "text"), where, c.change, true);
            return i + 1;
        }
        // The fields of one changed command: its text says what changed.
        const std::size_t end = bucketEnd(i, steps, 5);
        for (std::size_t j = i; j < end; ++j) {
            const DiffChange& f = *changes_[j];
            // The first "/text" change between two strings stands for the whole command. Its other
            // fields are not listed, and returning end skips them.
            if (f.path.size() >= 5 && f.path.compare(f.path.size() - 5, 5, "/text") == 0 && f.change == "changed" &&
                f.oldValue && f.newValue && f.oldValue->is_string() && f.newValue->is_string()) {
                add(group, command + " changed: " + f.oldValue->get<std::string>() + " → " + f.newValue->get<std::string>(), where,
                    "changed", true);
                return end;
            }
        }
        // Same text, other words (a reserved bit): each field.
        for (std::size_t j = i; j < end; ++j) add(group, fieldText(*changes_[j], 5, command), where, changes_[j]->change, true);
        return end;
    }

    // Says what an index entry points to, preferring a movie object id over a BD-J file name;
    // empty when the value has neither.
    static std::string target(const std::optional<JsonModel>& entry) {
        if (!entry || !entry->is_object()) return {};
        if (entry->contains("mobj_id_ref")) return "movie object " + diffValueText((*entry)["mobj_id_ref"]);
        if (entry->contains("bdjo_file_name")) return "BD-J object " + textOf(entry, "bdjo_file_name");
        return {};
    }

    std::size_t indexEntry(std::size_t i, const Steps& steps) {
        const DiffChange& c = *changes_[i];
        const bool title = steps[1] == "Titles";
        // Titles are counted from 1 for the reader: path step "2" becomes "title 3".
        std::string label = title ? "title " + std::to_string(std::stoul(steps[2]) + 1)
                                  : steps[1] == "FirstPlayback" ? "First Play" : "Top Menu";
        // A title's fields sit one step deeper than First Play's and Top Menu's because of the
        // title index.
        const std::size_t depth = title ? 3 : 2;
        if (steps.size() == depth) {
            const auto& v = c.change == "added" ? c.newValue : c.oldValue;
            const std::string to = target(v);
            add("Titles", label + " " + c.change + (to.empty() ? "" : ": " + to), label, c.change);
            return i + 1;
        }
        const std::size_t end = bucketEnd(i, steps, depth);
        std::string from, to;
        for (std::size_t j = i; j < end; ++j) {
            const DiffChange& f = *changes_[j];
            const std::string field = stepsOf(f.path).back();
            const std::string kind = field == "mobj_id_ref" ? "movie object " : field == "bdjo_file_name" ? "BD-J object " : "";
            // Only reference fields directly under the entry count here; deeper fields and other
            // names are shown as field lines below.
            if (kind.empty() || stepsOf(f.path).size() != depth + 1) continue;
            // Only called with a value that is present: the two calls below check first.
            const auto value = [](const std::optional<JsonModel>& v) {
                return v->is_string() ? v->get<std::string>() : diffValueText(v);
            };
            if (f.oldValue) from = kind + value(f.oldValue);
            // The last matching change in the bucket wins on each side. E.g. mobj_id_ref 1 removed
            // and bdjo_file_name "00000" added give "movie object 1 → BD-J object 00000".
            if (f.newValue) to = kind + value(f.newValue);
        }
        const bool repointed = !from.empty() && !to.empty();
        // Only when both an old and a new reference were found; a reference only added or only
        // removed is left to the field lines below.
        if (repointed) add("Titles", label + " re-pointed: " + from + " → " + to, label, "changed");
        for (std::size_t j = i; j < end; ++j) {
            const DiffChange& f = *changes_[j];
            const Steps fs = stepsOf(f.path);
            const std::string& field = fs.back();
            // The reference and its type are the re-pointing said above.
            if (repointed && fs.size() == depth + 1 && (field == "mobj_id_ref" || field == "bdjo_file_name" || field == "object_type")) continue;
            // E.g. "title 3 / field: old → new", or "title 3: removed" when the change is at the
            // entry itself.
            add("Titles", fieldText(f, depth, label), label, f.change);
        }
        return end;
    }

    std::size_t mark(std::size_t i, const Steps& steps) {
        const DiffChange& c = *changes_[i];
        const std::string moved = movedIndex(c, 2);
        const std::string label = "mark " + steps[2] + (moved.empty() ? "" : " (now " + moved + ")");
        const std::string where = "mark " + steps[2];
        // Unsigned time stamps show both raw and as time2str text; anything else is dumped as
        // JSON.
        const auto time = [](const JsonModel& v) {
            return v.is_number_unsigned() ? std::to_string(v.get<std::uint32_t>()) + " (" + time2str(v.get<std::uint32_t>()) + ")"
                                          : diffValueText(v);
        };
        if (steps.size() == 3) {
            const auto& v = c.change == "added" ? c.newValue : c.oldValue;
            std::string text = label + " " + c.change;
            if (v && v->is_object() && v->contains("mark_time_stamp")) {
                const JsonModel& coded = (*v)["mark_type"];
                // mark_type is a coded field: its "name" is used when present, and "mark"
                // otherwise.
                const std::string type = coded.is_object() ? coded.value("name", "") : "";
                text += ": " + (type.empty() ? std::string("mark") : type) + " at " + time((*v)["mark_time_stamp"]) + ", PlayItem " +
                        diffValueText((*v)["ref_to_PlayItem_id"]);
            }
            add("Marks", std::move(text), where, c.change);
            return i + 1;
        }
        const std::size_t end = bucketEnd(i, steps, 3);
        for (std::size_t j = i; j < end; ++j) {
            const DiffChange& f = *changes_[j];
            const Steps fs = stepsOf(f.path);
            // A changed time stamp reads as the mark moving, shown both raw and as time text;
            // every other field in the bucket gets its own line.
            if (fs.size() == 4 && fs[3] == "mark_time_stamp" && f.change == "changed" && f.oldValue && f.newValue &&
                f.oldValue->is_number_unsigned() && f.newValue->is_number_unsigned()) {
                const auto a = f.oldValue->get<std::uint32_t>(), b = f.newValue->get<std::uint32_t>();
                add("Marks", label + " moved: " + std::to_string(a) + " → " + std::to_string(b) + " (" + time2str(a) + " → " + time2str(b) + ")",
                    where, "changed");
            } else {
                add("Marks", fieldText(f, 3, label), where, f.change);
            }
        }
        return end;
    }

    // A field-path line; the group and place are the element of a list that holds it.
    void other(const DiffChange& c, const Steps& steps, const std::string& name) {
        std::string group, where;
        // Only elements of PlayItems, SubPaths and sound entries get a group and a place; any
        // other path is added with both left empty.
        if (endsWith(name, ".mpls") && steps.size() >= 3 && steps[0] == "PlayList" && steps[1] == "PlayItems") {
            group = where = "PlayItem " + steps[2];
        } else if (endsWith(name, ".mpls") && steps.size() >= 3 && steps[0] == "PlayList" && steps[1] == "SubPaths") {
            group = where = "SubPath " + steps[2];
        } else if (name == "sound.bdmv" && steps.size() >= 3 && steps[0] == "SoundIndex" && steps[1] == "entries") {
            group = "Sound entry " + steps[2];
            where = "entry " + steps[2];
        }
        // The field line keeps the full path, e.g. "PlayList / PlayItems / 2 / field: old → new".
        add(std::move(group), diffFieldLine(c), std::move(where), c.change);
    }

    // Both held by reference: the caller's vector and ReviewFile must outlive this FileReview.
    const std::vector<const DiffChange*>& changes_;
    ReviewFile& out_;
};

}  // namespace

std::vector<ReviewFile> reviewDiff(const DiffResult& result) {
    std::vector<ReviewFile> files;
    std::map<std::string, std::size_t> at;
    std::vector<std::vector<const DiffChange*>> changes;
    for (const auto& c : result.changes) {
        // try_emplace inserts only for a file not seen before, so fresh is true once per file, and
        // the stored index is the file's position in files.
        const auto [it, fresh] = at.try_emplace(c.file, files.size());
        if (fresh) {
            files.push_back({c.file, {}, false});
            changes.emplace_back();
        }
        // Pointers into result.changes: the DiffResult must stay alive and unchanged while the
        // reviews run.
        changes[it->second].push_back(&c);
    }
    for (std::size_t f = 0; f < files.size(); ++f) {
        FileReview(changes[f], files[f]).run();
        // Whole only when the file's single change has an empty path: the file was added or
        // removed, or differs in bytes alone.
        files[f].whole = changes[f].size() == 1 && changes[f].front()->path.empty();
    }
    return files;
}

std::size_t reviewEntryCount(const std::vector<ReviewFile>& review) {
    std::size_t n = 0;
    for (const auto& f : review) n += f.entries.size();
    return n;
}

std::vector<std::string> reviewLines(const std::vector<ReviewFile>& review) {
    std::vector<std::string> lines;
    for (const auto& f : review) {
        if (f.whole) {
            // A whole file prints its one entry on the file's own line, e.g. "BDJO/00001.bdjo:
            // removed".
            lines.push_back(f.file + ": " + f.entries.front().text);
            continue;
        }
        // E.g. "MovieObject.bdmv: 2 changes", followed by each entry's line indented by two
        // spaces.
        lines.push_back(f.file + ": " + std::to_string(f.entries.size()) + (f.entries.size() == 1 ? " change" : " changes"));
        for (const auto& e : f.entries) lines.push_back("  " + e.line);
    }
    return lines;
}

}  // namespace navelo
