/*
 * Turns a disc folder into one JSON description. DiscDumper loads the disc once in its
 * constructor, keeping the load log as plain checklist lines. run() then hands the top members to
 * a DiscJsonSink in a fixed order: schema tag, folder, load summary, per-file models, IG menus
 * when streams are asked for, cross references and errors. TreeSink gathers them into one
 * JsonModel for discJson; TextSink streams compact JSON to a FILE for writeDiscJson. A file that
 * cannot be read whole is left out of "files" and reported both as a JSON error object and as a
 * "file: message" text returned to the caller.
 */
#include "disc/disc_json.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <type_traits>
#include <utility>

#include "bdjo/bdjo_file.h"
#include "bdjo/bdjo_json.h"
#include "clip/clip_json.h"
#include "core/field_reader.h"
#include "core/markup.h"
#include "core/text.h"
#include "disc/clip_reading.h"
#include "disc/cross_reference.h"
#include "disc/load_sequence.h"
#include "menu/ig_loader.h"
#include "menu/menu_json.h"
#include "navigation/navigation_json.h"
#include "playlist/playlist_file.h"
#include "playlist/playlist_json.h"
#include "sound/sound_json.h"

namespace navelo {
namespace fs = std::filesystem;

namespace {

// The load's log as a checklist: its lines without markup; error lines are also counted.
class ChecklistSink : public LogSink {
public:
    // Every log line is kept in order as plain text; panel and error-look calls carry nothing into
    // the checklist.
    void appendLine(std::string_view markup) override { lines.push_back(stripTags(markup)); }
    void setPanel(int, std::string_view) override {}
    void showErrorLook(std::string_view) override {}
    std::vector<std::string> lines;
};

// igMenus takes a clip's stream as an IG stream only when its stream_coding_type equals this and
// isIgPid accepts its PID.
constexpr std::uint8_t kIgCodingType = 0x91;

// Takes the top object's members in their order; "files" comes as its own members.
class DiscJsonSink {
public:
    virtual ~DiscJsonSink() = default;
    // Callers send members, then one beginFiles, any number of file calls, and one endFiles;
    // "files" becomes a member at the point endFiles is called.
    virtual void member(std::string_view key, JsonModel value) = 0;
    virtual void beginFiles() = 0;
    virtual void file(std::string_view path, JsonModel model) = 0;
    virtual void endFiles() = 0;
};

// Builds the one tree. Members go in by emplace_back into reserved room: an
// ordered object that grows copies its members whole (their keys are const),
// and [] looks every key up.
class TreeSink : public DiscJsonSink {
public:
    // run sends at most seven top members, so eight leaves room for all of them without regrowth.
    TreeSink() { model_.get_ref<JsonModel::object_t&>().reserve(8); }
    void member(std::string_view key, JsonModel value) override {
        model_.get_ref<JsonModel::object_t&>().emplace_back(std::string(key), std::move(value));
    }
    // Clearing makes sure a files block starts with no entries left from an earlier block.
    void beginFiles() override { files_.clear(); }
    void file(std::string_view path, JsonModel model) override { files_.emplace_back(std::string(path), std::move(model)); }
    // Files are gathered in a plain vector and moved into one ordered object in the order they
    // came, then added as "files" after the members already sent.
    void endFiles() override {
        JsonModel files = JsonModel::object();
        auto& members = files.get_ref<JsonModel::object_t&>();
        members.reserve(files_.size());
        for (auto& [path, model] : files_) members.emplace_back(std::move(path), std::move(model));
        files_.clear();
        member("files", std::move(files));
    }
    // Moves the tree out, so it gives the model only once.
    JsonModel take() { return std::move(model_); }

private:
    JsonModel model_ = JsonModel::object();
    std::vector<std::pair<std::string, JsonModel>> files_;
};

// Writes compact JSON, as JsonModel::dump(-1) does, through one large buffer.
class TextSink : public DiscJsonSink {
public:
    // The buffer reserves a quarter above the flush threshold, since append checks the size only
    // after a whole value is added.
    explicit TextSink(std::FILE* out) : out_(out) { buffer_.reserve(kFlushAt + kFlushAt / 4); }
    void member(std::string_view key, JsonModel value) override {
        memberKey(key);
        append(value);
    }
    void beginFiles() override {
        memberKey("files");
        buffer_ += '{';
        firstFile_ = true;
    }
    void file(std::string_view path, JsonModel model) override {
        // Commas go between file entries only, never before the first.
        if (!firstFile_) buffer_ += ',';
        firstFile_ = false;
        appendKey(path);
        append(model);
    }
    void endFiles() override { buffer_ += '}'; }
    void finish() {
        // With no member sent, the object was never opened, so an empty "{}" is written; either
        // way the text ends with a newline and everything left is flushed.
        buffer_ += firstMember_ ? "{}\n" : "}\n";
        flush();
    }

private:
    // 1 MiB, the size at which append writes the buffer out.
    static constexpr std::size_t kFlushAt = std::size_t{1} << 20;

    void memberKey(std::string_view key) {
        // The opening brace goes out with the first key, which is why finish must know whether any
        // member was written.
        buffer_ += firstMember_ ? '{' : ',';
        firstMember_ = false;
        appendKey(key);
    }
    void appendKey(std::string_view key) {
        // The key passes through JsonModel so it is quoted and escaped exactly like a JSON string.
        appendCompactJson(buffer_, JsonModel(std::string(key)));
        buffer_ += ':';
    }
    void append(const JsonModel& value) {
        appendCompactJson(buffer_, value);
        // Flushing happens only between values, so one value larger than the threshold stays whole
        // in the buffer before it is written.
        if (buffer_.size() >= kFlushAt) flush();
    }
    void flush() {
        std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
        buffer_.clear();
    }

    std::FILE* out_;
    std::string buffer_;
    bool firstMember_ = true;
    bool firstFile_ = true;
};

class DiscDumper {
public:
    // The whole disc is loaded here; the sink exists only during the load, so its lines are moved
    // out for the "load" member.
    DiscDumper(const std::string& folder, const DiscJsonOptions& options) : options_(options) {
        ChecklistSink sink;
        Log log(sink);
        disc_ = loadDisc(folder, log);
        lines_ = std::move(sink.lines);
    }

    // Gives the model to `out` in its order; returns the errors.
    std::vector<std::string> run(DiscJsonSink& out) {
        out.member("navelo_schema", jsonSchemaTag("disc"));
        out.member("folder", disc_.folder);
        // The checklist shows the same load steps that the error messages send readers to.
        out.member("load", {{"check_passed", disc_.checkPassed},
                            {"incomplete", disc_.incomplete},
                            {"missing", disc_.missing},
                            {"read_errors", disc_.readErrors},
                            {"checklist", lines_}});
        out.beginFiles();
        navigation(out);
        if (disc_.soundPresent) {
            // A sound file that exists but was not read is reported, and no model is given for it.
            if (disc_.soundRead) out.file("AUXDATA/sound.bdmv", soundJson(disc_.sound));
            else fail("AUXDATA/sound.bdmv", "not read (see the load checklist)");
        }
        playLists(out);
        JsonModel menus = JsonModel::object();
        clips(out, menus);
        bdjos(out);
        out.endFiles();
        // menus is filled while clips are read, yet it is sent only after "files" is closed.
        if (options_.streams) out.member("ig_menus", std::move(menus));
        // Must come after the file steps: it uses index_, playLists_ and bdjoPlayLists_, which are
        // filled only as those files are read.
        out.member("cross_references", crossReferences());
        if (disc_.aborted) fail(disc_.aborted->file, disc_.aborted->describe());
        if (!disc_.loaded()) fail(".", "the folder check failed (see the load checklist)");
        // Files with read errors that no earlier step reported get one general error, so a file
        // already failed in readWhole is not listed twice.
        for (const auto& file : disc_.readErrors) {
            bool known = false;
            for (const auto& e : errors_) known = known || e["file"] == file;
            if (!known) fail(file, "read with errors (see the load checklist)");
        }
        // errors_ and errorTexts_ are moved out, so run is meant to be called once per DiscDumper.
        out.member("errors", std::move(errors_));
        return std::move(errorTexts_);
    }

private:
    void fail(const std::string& file, const std::string& message) {
        // The JSON message is converted from Latin-1 to UTF-8; the returned text keeps the message
        // as it was.
        errors_.push_back({{"file", file}, {"message", latin1ToUtf8(message)}});
        errorTexts_.push_back(file + ": " + message);
    }

    std::optional<FieldReader> open(const std::string& file) {
        auto in = FieldReader::open(fs::path(disc_.folder) / file);
        if (!in) {
            fail(file, in.error().message);
            return std::nullopt;
        }
        return std::move(*in);
    }

    // A PlayList or clip read whole, or nothing with the reason among the errors.
    // As `show` does, a file cut short is not printed in part.
    template <class Reader, class Read = std::decay_t<decltype(*std::declval<Reader>()(std::declval<FieldReader&>()))>>
    std::optional<Read> readWhole(const std::string& file, Reader reader) {
        auto in = open(file);
        if (!in) return std::nullopt;
        // The reader returns either a model or an error that is described into the error list.
        auto read = reader(*in);
        if (!read) {
            fail(file, read.error().describe());
            return std::nullopt;
        }
        // A read that succeeded but stopped short is still dropped whole, so no partial model
        // reaches the output.
        if (const auto cut = incompleteRead(*in, read->truncated)) {
            fail(file, cut->describe());
            return std::nullopt;
        }
        return std::move(*read);
    }

    void navigation(DiscJsonSink& out) {
        // A MovieObject read in part is still written, with an error noting that it is partial.
        if (disc_.movieObjectRead) {
            out.file("MovieObject.bdmv", movieObjectJson(disc_.movieObject));
            if (disc_.movieObjectState != ReadState::Whole) fail("MovieObject.bdmv", "read in part (see the load checklist)");
        } else if (fs::exists(fs::path(disc_.folder) / kMovieObjectFileName)) {
            fail("MovieObject.bdmv", "not read (see the load checklist)");
        }
        // No index file means no index model and no error.
        if (!fs::exists(fs::path(disc_.folder) / kIndexFileName)) return;
        // Read again without the object count: the model gives references as stored.
        auto in = open(kIndexFileName);
        if (!in) return;
        auto read = readIndex(*in, std::nullopt);
        if (!read) return fail(kIndexFileName, read.error().describe());
        // A bad title count stops the index: no model is written and index_ stays empty.
        if (read->titleCountError) return fail(kIndexFileName, "number of title: " + std::to_string(*read->titleCountError));
        std::optional<std::size_t> count;
        // The object count reaches indexJson only when the MovieObject was read; otherwise
        // indexJson gets no count.
        if (disc_.movieObjectRead) count = disc_.movieObject.objects.mobjs.size();
        out.file(kIndexFileName, indexJson(read->model, count));
        // Unlike readWhole, a truncated index is written and kept, with the truncation added to
        // the errors.
        if (read->truncated) fail(kIndexFileName, read->truncated->describe());
        index_ = std::move(read->model);
    }

    void playLists(DiscJsonSink& out) {
        for (const auto& name : disc_.playlists) {
            const std::string file = "PLAYLIST/" + name + ".mpls";
            auto read = readWhole(file, readPlayList);
            if (!read) continue;
            out.file(file, playListJson(read->model));
            // Kept by bare name, such as "00001", for playListRefs and clip_uses.
            playLists_.emplace(name, std::move(read->model));
        }
    }

    void clips(DiscJsonSink& out, JsonModel& menus) {
        for (const auto& name : disc_.clips) {
            const std::string file = "CLIPINF/" + name + ".clpi";
            auto read = readWhole(file, readClip);
            if (!read) continue;
            // The epMap option is passed on to clipJson.
            out.file(file, clipJson(read->model, {options_.epMap}));
            if (options_.streams) igMenus(name, read->model, menus);
        }
    }

    void igMenus(const std::string& clip, const TCLPI& model, JsonModel& menus) {
        // A set drops repeated PIDs and loads each once, in ascending order.
        std::set<std::uint16_t> pids;
        for (const auto& ps : model.ProgramInfo.program_sequences) {
            for (const auto& s : ps.streams) {
                if (s.stream_coding_type == kIgCodingType && isIgPid(s.stream_PID)) pids.insert(s.stream_PID);
            }
        }
        if (pids.empty()) return;
        const TAVStream stream = streamOfClip(disc_, clip);
        // A clip without a stream file, or with a zero-size one, gets no menus and no error.
        if (stream.file_name.empty() || stream.file_size == 0) return;
        const std::string file = "STREAM/" + stream.file_name;
        for (const std::uint16_t pid : pids) {
            // The stream file is loaded again for each PID.
            auto loaded = loadIgStream(clipStreamPath(disc_, clip), pid, {});
            if (!loaded) {
                fail(file, loaded.error().message);
                continue;
            }
            // Menus are grouped by stream file, then by PID as four upper-case hex digits.
            menus[file][hexUpper(pid, 4)] = menuJson(loaded->menu);
        }
    }

    void bdjos(DiscJsonSink& out) {
        for (const auto& name : disc_.bdjoFiles) {
            const std::string file = "BDJO/" + name + ".bdjo";
            auto in = open(file);
            if (!in) continue;
            auto read = readBdjo(*in);
            if (!read) {
                fail(file, read.error().describe());
                continue;
            }
            out.file(file, bdjoJson(*read));
            // Keyed by bare name: the access_to_all flag and the listed PlayList names, for the
            // BD-J titles in crossReferences.
            bdjoPlayLists_.emplace(name, std::make_pair(read->TableOfAccessiblePlayLists.access_to_all_flag != 0,
                                                       read->TableOfAccessiblePlayLists.PlayList_file_names));
        }
    }

    // PlayList numbers as the commands give them, with the PlayList file each names when it exists.
    JsonModel playListRefs(const std::vector<std::uint32_t>& numbers) const {
        JsonModel list = JsonModel::array();
        for (const std::uint32_t n : numbers) {
            // The five-digit name a PlayList file would have, such as 1 → "00001".
            const std::string name = zeroPad(n, 5);
            // A file is named when it was read or is listed on the disc even if it failed;
            // otherwise the file is an empty string.
            list.push_back({{"PlayList", n}, {"file", playLists_.count(name) || listed(name) ? "PLAYLIST/" + name + ".mpls" : ""}});
        }
        return list;
    }

    bool listed(const std::string& name) const {
        for (const auto& p : disc_.playlists) {
            if (p == name) return true;
        }
        return false;
    }

    JsonModel crossReferences() const {
        // Objects -> PlayLists.
        std::vector<std::vector<std::uint32_t>> played;
        JsonModel objects = JsonModel::array();
        const auto& mobjs = disc_.movieObject.objects.mobjs;
        // With no MovieObject read, objects and played stay empty, so every HDMV title gets an
        // empty PlayList list.
        for (std::size_t i = 0; i < mobjs.size() && disc_.movieObjectRead; ++i) {
            std::vector<std::uint32_t> numbers;
            for (const auto& c : mobjs[i].navigation_commands) {
                // Repeats are dropped and first appearance kept: commands playing 3, 1, 3 give [3,
                // 1].
                if (const auto p = playedPlayList(c); p && std::find(numbers.begin(), numbers.end(), *p) == numbers.end()) numbers.push_back(*p);
            }
            objects.push_back({{"object", i}, {"PlayLists", playListRefs(numbers)}});
            played.push_back(std::move(numbers));
        }
        // Titles -> objects -> PlayLists.
        JsonModel titles = JsonModel::array();
        if (index_) {
            const auto entry = [&](const std::string& title, const TIndexTitle& t) {
                JsonModel j = {{"title", title}};
                if (t.isHdmv()) {
                    j["object"] = t.mobj_id_ref;
                    // An object reference past the end of played gives an empty list, not an
                    // error.
                    j["PlayLists"] = t.mobj_id_ref < played.size() ? playListRefs(played[t.mobj_id_ref]) : JsonModel::array();
                } else {
                    // Every title that is not HDMV is handled as a BDJO reference.
                    const std::string name = latin1ToUtf8(t.bdjo_file_name);
                    j["bdjo"] = "BDJO/" + name + ".bdjo";
                    JsonModel list = JsonModel::array();
                    const auto b = bdjoPlayLists_.find(t.bdjo_file_name);
                    if (b != bdjoPlayLists_.end()) {
                        // access_to_all and the PlayLists appear only when that BDJO was read;
                        // otherwise the list is empty and the flag absent.
                        j["access_to_all"] = b->second.first;
                        for (const auto& p : b->second.second) list.push_back({{"PlayList", playListNumber(p)}, {"file", "PLAYLIST/" + latin1ToUtf8(p) + ".mpls"}});
                    }
                    j["PlayLists"] = std::move(list);
                }
                titles.push_back(std::move(j));
            };
            // Titles come in a fixed order: FirstPlayback, TopMenu, then each numbered title as
            // stored.
            entry("FirstPlayback", index_->indexes.FirstPlayback);
            entry("TopMenu", index_->indexes.TopMenu);
            for (const auto& t : index_->indexes.Titles) entry(std::to_string(t.title_number), t);
        }
        // PlayItems, their angles and SubPlayItems -> clips.
        JsonModel uses = JsonModel::array();
        // Uses follow the disc's PlayList order and skip PlayLists that were not read.
        for (const auto& name : disc_.playlists) {
            const auto p = playLists_.find(name);
            if (p == playLists_.end()) continue;
            const std::string file = "PLAYLIST/" + name + ".mpls";
            const auto& items = p->second.PlayList.PlayItems;
            for (std::size_t i = 0; i < items.size(); ++i) {
                uses.push_back({{"PlayList", file}, {"PlayItem", i}, {"clip", clipFile(items[i].Clip_Information_file_name)}});
                const auto& angles = items[i].multi_clip.angles;
                // Angle entries are listed from index 1; index 0 is not listed as an angle.
                for (std::size_t a = 1; a < angles.size(); ++a) {
                    uses.push_back({{"PlayList", file}, {"PlayItem", i}, {"angle", a}, {"clip", clipFile(angles[a].Clip_Information_file_name)}});
                }
            }
            const auto& paths = p->second.PlayList.SubPaths;
            for (std::size_t s = 0; s < paths.size(); ++s) {
                for (std::size_t k = 0; k < paths[s].SubPlayItems.size(); ++k) {
                    uses.push_back({{"PlayList", file}, {"SubPath", s}, {"SubPlayItem", k},
                                    {"clip", clipFile(paths[s].SubPlayItems[k].Clip_Information_file_name)}});
                }
            }
        }
        return {{"titles", std::move(titles)}, {"objects", std::move(objects)}, {"clip_uses", std::move(uses)}};
    }

    static std::string clipFile(const std::string& name) { return "CLIPINF/" + latin1ToUtf8(name) + ".clpi"; }

    DiscJsonOptions options_;
    LoadedDisc disc_;
    std::vector<std::string> lines_;
    // Set only when the index was read without a fatal error.
    std::optional<TINDX> index_;
    // Only PlayLists read whole, keyed by bare name.
    std::map<std::string, TMPLS> playLists_;
    std::map<std::string, std::pair<bool, std::vector<std::string>>> bdjoPlayLists_;
    JsonModel errors_ = JsonModel::array();
    std::vector<std::string> errorTexts_;
};

}  // namespace

// Builds the whole model in memory and returns it with the error texts.
DiscJson discJson(const std::string& folder, const DiscJsonOptions& options) {
    TreeSink tree;
    auto errors = DiscDumper(folder, options).run(tree);
    return {tree.take(), std::move(errors)};
}

// Streams the same members to out; finish closes the object and writes what is left before the
// error texts are returned.
std::vector<std::string> writeDiscJson(const std::string& folder, const DiscJsonOptions& options, std::FILE* out) {
    TextSink text(out);
    auto errors = DiscDumper(folder, options).run(text);
    text.finish();
    return errors;
}

}  // namespace navelo
