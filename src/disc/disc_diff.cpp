/*
 * Compares two discs, or two files, and lists what differs as DiffChange records. diffPaths walks
 * both folder trees by relative path. Files on one side only become added or removed, and common
 * files go to compareFiles, which compares bytes first and parses both files into JSON models with
 * fileModel only when the bytes differ. compare walks the two models together, pairing object keys
 * by name and list elements through alignLists and alignStretch, so that one inserted element
 * shows as one addition. When the models show nothing, or a file has no model, one "bytes" change
 * with the two sizes is recorded; diffLine, diffFieldLine and diffJson render the results.
 */
#include "disc/disc_diff.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "bdjo/bdjo_file.h"
#include "bdjo/bdjo_json.h"
#include "clip/clip_file.h"
#include "clip/clip_json.h"
#include "core/field_reader.h"
#include "navigation/navigation_json.h"
#include "playlist/playlist_file.h"
#include "playlist/playlist_json.h"
#include "sound/sound_file.h"
#include "sound/sound_json.h"

namespace navelo {
namespace fs = std::filesystem;

namespace {

std::string lower(std::string s) {
    // The cast to unsigned char keeps tolower defined for bytes above 127 when char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Whether two files hold the same bytes, read piece by piece: stream files
// are far too big to hold whole. Nothing when either cannot be read.
std::optional<bool> sameBytes(const fs::path& a, const fs::path& b, std::uint64_t sizeA, std::uint64_t sizeB,
                              const std::function<bool()>& cancelled) {
    // Both files are opened before the sizes are tested, so an unreadable file counts as
    // unreadable even when the sizes differ.
    std::ifstream inA(a, std::ios::binary), inB(b, std::ios::binary);
    if (!inA || !inB) return std::nullopt;
    if (sizeA != sizeB) return false;
    constexpr std::size_t kPiece = 1 << 16;
    std::vector<char> pieceA(kPiece), pieceB(kPiece);
    for (std::uint64_t left = sizeA; left > 0;) {
        // Checked once per 64 KiB piece. Cancelling gives nothing, the same as an unreadable file,
        // and compareFiles checks cancelled again before reporting.
        if (cancelled && cancelled()) return std::nullopt;
        const auto n = static_cast<std::streamsize>(std::min<std::uint64_t>(left, kPiece));
        // A short read, e.g. from a file that shrank after its size was taken, counts as
        // unreadable.
        if (!inA.read(pieceA.data(), n) || !inB.read(pieceB.data(), n)) return std::nullopt;
        if (!std::equal(pieceA.begin(), pieceA.begin() + n, pieceB.begin())) return false;
        left -= static_cast<std::uint64_t>(n);
    }
    return true;
}

// A coded field {"value", "name"} compares as one value.
bool isCoded(const JsonModel& j) { return j.is_object() && j.size() == 2 && j.contains("value") && j.contains("name"); }

// How alike two values are, 0 to 1: the share of equal leaves, by key and by
// position. Only used to choose which elements of a changed stretch of a list
// are the same element edited and which are new.
double similarity(const JsonModel& a, const JsonModel& b) {
    // Equal values score 1 whatever their kind; values of different kinds, unequal scalars and
    // differing coded fields score 0.
    if (a == b) return 1.0;
    if (a.is_object() && b.is_object() && !isCoded(a) && !isCoded(b)) {
        // The divisor starts at B's key count and grows by one for each key only A has, so it
        // counts every key of either side. E.g. A {x:1, y:2} and B {x:1, z:3} give sum 1 over 3
        // keys, a similarity of 1/3.
        std::size_t keys = b.size();
        double sum = 0;
        for (const auto& [key, value] : a.items()) {
            if (b.contains(key)) sum += similarity(value, b[key]);
            else ++keys;
        }
        return keys == 0 ? 1.0 : sum / static_cast<double>(keys);
    }
    if (a.is_array() && b.is_array()) {
        const std::size_t common = std::min(a.size(), b.size()), most = std::max(a.size(), b.size());
        double sum = 0;
        for (std::size_t i = 0; i < common; ++i) sum += similarity(a[i], b[i]);
        // Divided by the longer length, so extra elements count as wholly unlike: [1,2] against
        // [1,2,3] gives 2/3.
        return most == 0 ? 1.0 : sum / static_cast<double>(most);
    }
    return 0.0;
}

// Marks the side of a pair that has no element.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;  // (index in A or kNone, index in B or kNone)

// A stretch of k elements of A replaced by m of B: an edit distance where
// pairing two elements costs by how unlike they are, so that an edited
// element pairs with its old self and a new one shows as added.
void alignStretch(const JsonModel& a, std::size_t a0, std::size_t k, const JsonModel& b, std::size_t b0, std::size_t m,
                  Pairs& out) {
    constexpr std::size_t kMaxCells = 400;  // beyond that, position by position
    // An empty side is all additions or all removals; a stretch with more than 400 cells is paired
    // by position, and the longer side's excess is left unpaired.
    if (k == 0 || m == 0 || k * m > kMaxCells) {
        // E.g. k = 2, m = 3 gives (a0, b0), (a0+1, b0+1), (kNone, b0+2).
        for (std::size_t i = 0; i < std::max(k, m); ++i) out.emplace_back(i < k ? a0 + i : kNone, i < m ? b0 + i : kNone);
        return;
    }
    std::vector<double> cost((k + 1) * (m + 1));
    const auto at = [m](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
    // Leaving the first i elements of A unpaired costs i removals; the next line does the same for
    // j additions.
    for (std::size_t i = 0; i <= k; ++i) cost[at(i, 0)] = static_cast<double>(i);
    for (std::size_t j = 0; j <= m; ++j) cost[at(0, j)] = static_cast<double>(j);
    std::vector<double> pairCost(k * m);
    for (std::size_t i = 0; i < k; ++i) {
        for (std::size_t j = 0; j < m; ++j) {
            // Runs from 0 for equal elements to 2 for wholly unlike ones, so pairing two unlike
            // elements costs no more than one removal plus one addition.
            pairCost[i * m + j] = 2.0 * (1.0 - similarity(a[a0 + i], b[b0 + j]));
            cost[at(i + 1, j + 1)] = std::min({cost[at(i, j)] + pairCost[i * m + j], cost[at(i, j + 1)] + 1.0, cost[at(i + 1, j)] + 1.0});
        }
    }
    Pairs back;
    std::size_t i = k, j = m;
    while (i > 0 || j > 0) {
        // Ties go to pairing: two values in one place that differ are one change.
        if (i > 0 && j > 0 && cost[at(i, j)] >= cost[at(i - 1, j - 1)] + pairCost[(i - 1) * m + j - 1] - 1e-9) {
            back.emplace_back(a0 + --i, b0 + --j);
        } else if (i > 0 && (j == 0 || cost[at(i, j)] >= cost[at(i - 1, j)] + 1.0 - 1e-9)) {
            back.emplace_back(a0 + --i, kNone);
        } else {
            back.emplace_back(kNone, b0 + --j);
        }
    }
    // The trace runs backwards from the end, so the pairs are appended in reverse to come out in
    // list order.
    out.insert(out.end(), back.rbegin(), back.rend());
}

// The elements of two lists side by side: equal ones by their longest common
// run, so that one inserted command is one addition rather than every later
// command changed; the stretches between are paired by alignStretch.
Pairs alignLists(const JsonModel& a, const JsonModel& b) {
    const std::size_t n = a.size(), m = b.size();
    std::size_t head = 0;
    while (head < n && head < m && a[head] == b[head]) ++head;
    std::size_t tail = 0;
    while (tail < n - head && tail < m - head && a[n - 1 - tail] == b[m - 1 - tail]) ++tail;
    const std::size_t k = n - head - tail, l = m - head - tail;
    Pairs out;
    for (std::size_t i = 0; i < head; ++i) out.emplace_back(i, i);
    constexpr std::size_t kMaxCells = 250000;  // a longest common run costs k * l comparisons
    // An empty middle, or one over the cell limit, goes straight to alignStretch, which pairs a
    // large stretch by position.
    if (k == 0 || l == 0 || k * l > kMaxCells) {
        alignStretch(a, head, k, b, head, l, out);
    } else {
        // The longest-common-subsequence table over the middle stretches, filled backwards from
        // their ends.
        std::vector<std::uint32_t> run((k + 1) * (l + 1), 0);  // run[i][j]: common length of the suffixes from i, j
        const auto at = [l](std::size_t i, std::size_t j) { return i * (l + 1) + j; };
        for (std::size_t i = k; i-- > 0;) {
            for (std::size_t j = l; j-- > 0;) {
                run[at(i, j)] = a[head + i] == b[head + j] ? run[at(i + 1, j + 1)] + 1 : std::max(run[at(i + 1, j)], run[at(i, j + 1)]);
            }
        }
        std::size_t i = 0, j = 0, fromI = 0, fromJ = 0;
        while (i < k && j < l) {
            // Equal elements anchor the alignment; the stretch since the previous anchor is
            // aligned first so that the output keeps list order.
            if (a[head + i] == b[head + j]) {
                alignStretch(a, head + fromI, i - fromI, b, head + fromJ, j - fromJ, out);
                out.emplace_back(head + i, head + j);
                fromI = ++i;
                fromJ = ++j;
            } else if (run[at(i + 1, j)] >= run[at(i, j + 1)]) {
                ++i;
            } else {
                ++j;
            }
        }
        // What follows the last anchor, including everything left on one side once the other is
        // used up.
        alignStretch(a, head + fromI, k - fromI, b, head + fromJ, l - fromJ, out);
    }
    // Tail pairs come last, their indices counted back from each list's end.
    for (std::size_t t = 0; t < tail; ++t) out.emplace_back(n - tail + t, m - tail + t);
    return out;
}

// pathA names the place in A, pathB the same place in B (they differ once an
// element before it was added or removed).
void compare(const std::string& file, const std::string& pathA, const std::string& pathB, const JsonModel& a,
             const JsonModel& b, std::vector<DiffChange>& out) {
    // Paths are slash-joined keys and indices, with no leading slash at the root.
    const auto step = [](const std::string& path, const std::string& key) { return path.empty() ? key : path + "/" + key; };
    // Coded fields fall through to the plain comparison, so any difference in value or name gives
    // one "changed" on the field itself.
    if (a.is_object() && b.is_object() && !isCoded(a) && !isCoded(b)) {
        for (const auto& [key, value] : a.items()) {
            // A missing key is reported at A's path; keys that only B has are added at B's path.
            if (b.contains(key)) compare(file, step(pathA, key), step(pathB, key), value, b[key], out);
            else out.push_back({file, step(pathA, key), "removed", value, std::nullopt, {}});
        }
        for (const auto& [key, value] : b.items()) {
            if (!a.contains(key)) out.push_back({file, step(pathB, key), "added", std::nullopt, value, {}});
        }
        return;
    }
    if (a.is_array() && b.is_array()) {
        for (const auto& [i, j] : alignLists(a, b)) {
            // A removed element is named by its A index and an added one by its B index.
            if (j == kNone) out.push_back({file, step(pathA, std::to_string(i)), "removed", a[i], std::nullopt, {}});
            else if (i == kNone) out.push_back({file, step(pathB, std::to_string(j)), "added", std::nullopt, b[j], {}});
            else compare(file, step(pathA, std::to_string(i)), step(pathB, std::to_string(j)), a[i], b[j], out);
        }
        return;
    }
    // newPath is set only when the place moved, e.g. an element that is number 5 in A and number 6
    // in B.
    if (a != b) out.push_back({file, pathA, "changed", a, b, pathB == pathA ? std::string() : pathB});
}

void compareFiles(const std::string& name, const fs::path& a, const fs::path& b, DiffResult& r,
                  const std::function<bool()>& cancelled) {
    std::error_code ec, ecB;
    const std::uint64_t sizeA = fs::file_size(a, ec), sizeB = fs::file_size(b, ecB);
    // A size that cannot be read skips the byte comparison, and the file is counted as unreadable.
    const auto same = ec || ecB ? std::nullopt : sameBytes(a, b, sizeA, sizeB, cancelled);
    // A cancelled comparison records nothing for this file.
    if (cancelled && cancelled()) return;
    if (!same) {
        r.errors.push_back(name + ": cannot be read");
        return;
    }
    // Identical bytes give no change at all.
    if (*same) return;
    const auto modelA = fileModel(a.string());
    const auto modelB = fileModel(b.string());
    const std::size_t before = r.changes.size();
    // If either file has no model (an unknown kind, a failed read or a truncated file), no field
    // changes are found and the bytes line below is recorded.
    if (modelA && modelB) compare(name, "", "", *modelA, *modelB, r.changes);
    // Whatever the models do not show still differs: say so.
    if (r.changes.size() == before) r.changes.push_back({name, "", "bytes", JsonModel(sizeA), JsonModel(sizeB), {}});
}

std::set<std::string> filesUnder(const fs::path& root) {
    std::set<std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Relative paths with forward slashes, e.g. "PLAYLIST/00001.mpls", so both trees are
        // matched by the same key; the set keeps them sorted. An error ends the walk and keeps
        // what was found.
        if (it->is_regular_file(ec)) files.insert(fs::relative(it->path(), root, ec).generic_string());
    }
    return files;
}

}  // namespace

std::optional<JsonModel> fileModel(const std::string& path) {
    const fs::path p(path);
    // The file's kind is chosen case-insensitively, first by full name and then by extension.
    const std::string name = lower(p.filename().string());
    const std::string ext = lower(p.extension().string());
    auto in = FieldReader::open(p);
    if (!in) return std::nullopt;
    if (name == "index.bdmv") {
        auto r = readIndex(*in, std::nullopt);
        // A truncated read or a title-count error gives no model, so the file falls back to a
        // bytes change.
        if (!r || r->truncated || r->titleCountError) return std::nullopt;
        return indexJson(r->model, std::nullopt);
    }
    if (name == "movieobject.bdmv") {
        auto r = readMovieObject(*in);
        if (!r || r->truncated) return std::nullopt;
        return movieObjectJson(r->model);
    }
    if (name == "sound.bdmv") {
        auto r = readSound(*in);
        if (!r || r->truncated) return std::nullopt;
        return soundJson(r->model);
    }
    if (ext == ".mpls") {
        auto r = readPlayList(*in);
        if (!r || incompleteRead(*in, r->truncated)) return std::nullopt;
        return playListJson(r->model);
    }
    if (ext == ".clpi") {
        auto r = readClip(*in);
        if (!r || incompleteRead(*in, r->truncated)) return std::nullopt;
        return clipJson(r->model, {true});
    }
    if (ext == ".bdjo") {
        auto r = readBdjo(*in);
        if (!r) return std::nullopt;
        return bdjoJson(*r);
    }
    return std::nullopt;
}

DiffResult diffPaths(const std::string& a, const std::string& b, const std::function<bool()>& cancelled) {
    DiffResult r;
    std::error_code ec;
    const bool dirA = fs::is_directory(a, ec), dirB = fs::is_directory(b, ec);
    // E.g. a folder compared with a file gives "Compare two folders or two files".
    if (!fs::exists(a, ec) || !fs::exists(b, ec) || dirA != dirB) {
        r.errors.push_back(!fs::exists(a, ec) ? a + " does not exist"
                           : !fs::exists(b, ec) ? b + " does not exist"
                                                : "Compare two folders or two files");
        return r;
    }
    if (!dirA) {
        const std::string nameA = fs::path(a).filename().string(), nameB = fs::path(b).filename().string();
        // Two single files with different names are reported under "nameA → nameB".
        compareFiles(nameA == nameB ? nameA : nameA + " → " + nameB, a, b, r, cancelled);
        return r;
    }
    const auto filesA = filesUnder(a), filesB = filesUnder(b);
    for (const auto& f : filesA) {
        // Cancelling stops the walk; files only in B are still listed, and the cancel is then
        // recorded as an error.
        if (cancelled && cancelled()) break;
        if (!filesB.count(f)) r.changes.push_back({f, "", "removed", std::nullopt, std::nullopt, {}});
        else compareFiles(f, fs::path(a) / f, fs::path(b) / f, r, cancelled);
    }
    for (const auto& f : filesB) {
        if (!filesA.count(f)) r.changes.push_back({f, "", "added", std::nullopt, std::nullopt, {}});
    }
    if (cancelled && cancelled()) r.errors.push_back(kDiffCancelled);
    return r;
}

std::string diffValueText(const std::optional<JsonModel>& v) {
    if (!v) return std::string();
    // A coded field shows its value only.
    const JsonModel& j = isCoded(*v) ? (*v)["value"] : *v;
    // The replace handler replaces invalid UTF-8 in strings instead of failing.
    std::string s = j.dump(-1, ' ', false, JsonModel::error_handler_t::replace);
    // Cut to 117 characters plus "...", 120 in all.
    if (s.size() > 120) s = s.substr(0, 117) + "...";
    return s;
}

namespace {

std::string describe(std::string where, const DiffChange& c) {
    const auto& text = diffValueText;
    if (c.change == "changed") return where + ": " + text(c.oldValue) + " → " + text(c.newValue);
    if (c.change == "bytes") return where + ": bytes differ that the model does not show (" + text(c.oldValue) + " → " + text(c.newValue) + " bytes)";
    if (c.change == "added") return where + ": added" + (c.newValue ? " " + text(c.newValue) : std::string());
    // Any change word not matched above is written as a removal.
    return where + ": removed" + (c.oldValue ? " " + text(c.oldValue) : std::string());
}

// "PlayList/PlayItems/2" -> "PlayList / PlayItems / 2"
std::string spaced(const std::string& path) {
    std::string out;
    for (std::size_t from = 0; from < path.size();) {
        const std::size_t slash = std::min(path.find('/', from), path.size());
        out += (out.empty() ? "" : " / ") + path.substr(from, slash - from);
        from = slash + 1;
    }
    return out;
}

}  // namespace

// E.g. file "00001.mpls" with path "PlayList/PlayItems/2" gives "00001.mpls / PlayList / PlayItems
// / 2: old → new"; a whole-file change shows the file alone.
std::string diffLine(const DiffChange& c) { return describe(c.path.empty() ? c.file : c.file + " / " + spaced(c.path), c); }

// Without the file name; an empty path gives a line that starts with ": ".
std::string diffFieldLine(const DiffChange& c) { return describe(spaced(c.path), c); }

JsonModel diffJson(const DiffResult& r) {
    JsonModel changes = JsonModel::array();
    for (const auto& c : r.changes) {
        JsonModel j = {{"file", c.file}, {"path", c.path}, {"change", c.change}};
        if (c.oldValue) j["old"] = *c.oldValue;
        if (c.newValue) j["new"] = *c.newValue;
        // new_path appears only for places that moved.
        if (!c.newPath.empty()) j["new_path"] = c.newPath;
        changes.push_back(std::move(j));
    }
    return {{"navelo_schema", jsonSchemaTag("diff")}, {"equal", r.equal()}, {"changes", std::move(changes)}};
}

}  // namespace navelo
