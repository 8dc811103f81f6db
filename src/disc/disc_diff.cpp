#include "disc/disc_diff.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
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
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::optional<std::vector<std::uint8_t>> bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A coded field {"value", "name"} compares as one value.
bool isCoded(const JsonModel& j) { return j.is_object() && j.size() == 2 && j.contains("value") && j.contains("name"); }

void compare(const std::string& file, const std::string& path, const JsonModel& a, const JsonModel& b,
             std::vector<DiffChange>& out) {
    const auto step = [&](const std::string& key) { return path.empty() ? key : path + "/" + key; };
    if (a.is_object() && b.is_object() && !isCoded(a) && !isCoded(b)) {
        for (const auto& [key, value] : a.items()) {
            if (b.contains(key)) compare(file, step(key), value, b[key], out);
            else out.push_back({file, step(key), "removed", value, std::nullopt});
        }
        for (const auto& [key, value] : b.items()) {
            if (!a.contains(key)) out.push_back({file, step(key), "added", std::nullopt, value});
        }
        return;
    }
    if (a.is_array() && b.is_array()) {
        const std::size_t common = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < common; ++i) compare(file, step(std::to_string(i)), a[i], b[i], out);
        for (std::size_t i = common; i < a.size(); ++i) out.push_back({file, step(std::to_string(i)), "removed", a[i], std::nullopt});
        for (std::size_t i = common; i < b.size(); ++i) out.push_back({file, step(std::to_string(i)), "added", std::nullopt, b[i]});
        return;
    }
    if (a != b) out.push_back({file, path, "changed", a, b});
}

void compareFiles(const std::string& name, const fs::path& a, const fs::path& b, DiffResult& r) {
    const auto bytesA = bytesOf(a);
    const auto bytesB = bytesOf(b);
    if (!bytesA || !bytesB) {
        r.errors.push_back(name + ": cannot be read");
        return;
    }
    if (*bytesA == *bytesB) return;
    const auto modelA = fileModel(a.string());
    const auto modelB = fileModel(b.string());
    const std::size_t before = r.changes.size();
    if (modelA && modelB) compare(name, "", *modelA, *modelB, r.changes);
    // Whatever the models do not show still differs: say so.
    if (r.changes.size() == before) {
        r.changes.push_back({name, "", "bytes", JsonModel(bytesA->size()), JsonModel(bytesB->size())});
    }
}

std::set<std::string> filesUnder(const fs::path& root) {
    std::set<std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec)) files.insert(fs::relative(it->path(), root, ec).generic_string());
    }
    return files;
}

}  // namespace

std::optional<JsonModel> fileModel(const std::string& path) {
    const fs::path p(path);
    const std::string name = lower(p.filename().string());
    const std::string ext = lower(p.extension().string());
    auto in = FieldReader::open(p);
    if (!in) return std::nullopt;
    if (name == "index.bdmv") {
        auto r = readIndex(*in, std::nullopt);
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

DiffResult diffPaths(const std::string& a, const std::string& b) {
    DiffResult r;
    std::error_code ec;
    const bool dirA = fs::is_directory(a, ec), dirB = fs::is_directory(b, ec);
    if (!fs::exists(a, ec) || !fs::exists(b, ec) || dirA != dirB) {
        r.errors.push_back(!fs::exists(a, ec) ? a + " does not exist"
                           : !fs::exists(b, ec) ? b + " does not exist"
                                                : "Compare two folders or two files");
        return r;
    }
    if (!dirA) {
        const std::string nameA = fs::path(a).filename().string(), nameB = fs::path(b).filename().string();
        compareFiles(nameA == nameB ? nameA : nameA + " → " + nameB, a, b, r);
        return r;
    }
    const auto filesA = filesUnder(a), filesB = filesUnder(b);
    for (const auto& f : filesA) {
        if (!filesB.count(f)) r.changes.push_back({f, "", "removed", std::nullopt, std::nullopt});
        else compareFiles(f, fs::path(a) / f, fs::path(b) / f, r);
    }
    for (const auto& f : filesB) {
        if (!filesA.count(f)) r.changes.push_back({f, "", "added", std::nullopt, std::nullopt});
    }
    return r;
}

std::string diffLine(const DiffChange& c) {
    std::string where = c.file;
    for (std::size_t from = 0; from < c.path.size();) {
        const std::size_t slash = std::min(c.path.find('/', from), c.path.size());
        where += " / " + c.path.substr(from, slash - from);
        from = slash + 1;
    }
    const auto text = [](const std::optional<JsonModel>& v) {
        if (!v) return std::string();
        const JsonModel& j = isCoded(*v) ? (*v)["value"] : *v;
        std::string s = j.dump(-1, ' ', false, JsonModel::error_handler_t::replace);
        if (s.size() > 120) s = s.substr(0, 117) + "...";
        return s;
    };
    if (c.change == "changed") return where + ": " + text(c.oldValue) + " → " + text(c.newValue);
    if (c.change == "bytes") return where + ": bytes differ that the model does not show (" + text(c.oldValue) + " → " + text(c.newValue) + " bytes)";
    if (c.change == "added") return where + ": added" + (c.newValue ? " " + text(c.newValue) : std::string());
    return where + ": removed" + (c.oldValue ? " " + text(c.oldValue) : std::string());
}

JsonModel diffJson(const DiffResult& r) {
    JsonModel changes = JsonModel::array();
    for (const auto& c : r.changes) {
        JsonModel j = {{"file", c.file}, {"path", c.path}, {"change", c.change}};
        if (c.oldValue) j["old"] = *c.oldValue;
        if (c.newValue) j["new"] = *c.newValue;
        changes.push_back(std::move(j));
    }
    return {{"navelo_schema", jsonSchemaTag("diff")}, {"equal", r.equal()}, {"changes", std::move(changes)}};
}

}  // namespace navelo
