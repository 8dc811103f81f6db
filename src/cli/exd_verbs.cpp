// `exd export` and `exd import`: the ExtensionData editor's "Save
// ExtensionData()" and "Load ExtensionData()" on a disc file, the file saved
// the way the Save button saves it.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "cli/cli_sink.h"
#include "cli/grid_output.h"
#include "cli/verbs.h"
#include "core/exd_file.h"
#include "core/field_reader.h"
#include "core/save.h"
#include "navigation/extension_data_editing.h"
#include "navigation/index_file.h"
#include "navigation/movie_object.h"
#include "playlist/extension_data_editing.h"
#include "playlist/playlist_file.h"
#include "clip/clip_file.h"
#include "sound/sound_editing.h"
#include "sound/sound_file.h"

namespace navelo::cli {
namespace fs = std::filesystem;

namespace {

// A disc file read for its ExtensionData(): its block, how to replace it and
// how the file is written again.
struct ExtensionDataFile {
    std::string captionLabel;  // the label that shows the caption on its tab
    SaveTarget target;
    // All three functions capture one shared model, so a block() call after replace() returns the
    // new block, and write() serialises it.
    std::function<const TExtensionData&()> block;
    std::function<void(const TExtensionData&)> replace;
    std::function<Expected<std::vector<std::uint8_t>>()> write;
};

// Unknown covers every name that kindOf does not match; openFile turns it into an error.
enum class FileKind { Index, MovieObject, PlayList, ClipInfo, Sound, Unknown };

// The two navigation names and sound.bdmv are matched by exact file name. Other kinds are matched
// by extension alone and case-sensitively, so "00001.MPLS" is Unknown.
FileKind kindOf(const fs::path& path) {
    const std::string name = path.filename().string();
    if (name == kIndexFileName) return FileKind::Index;
    if (name == kMovieObjectFileName) return FileKind::MovieObject;
    if (name == "sound.bdmv") return FileKind::Sound;
    const std::string ext = path.extension().string();
    if (ext == ".mpls") return FileKind::PlayList;
    if (ext == ".clpi") return FileKind::ClipInfo;
    return FileKind::Unknown;
}

// Uses the file's own folder as both the first and the third field and passes true. The other
// kinds pass the grandparent folder and false.
SaveTarget navigationTarget(const fs::path& path) {
    return {path.parent_path(), path.filename().string(), path.parent_path(), true};
}

Expected<ExtensionDataFile> openIndex(FieldReader& in, const fs::path& path) {
    auto read = readIndex(in, std::nullopt);  // a lone index.bdmv: references stay as read
    if (!read) return read.error();
    // A title count error fails the open even though the read returned a model, so such a file is
    // never exported or saved.
    if (read->titleCountError) {
        return Error{in.name(), 0, "Indexes", fmt::format("Error in index.bdmv (number of title: {})", *read->titleCountError)};
    }
    // incompleteRead gives an error for a read flagged truncated, and that error is returned in
    // place of the file.
    if (auto cut = incompleteRead(in, read->truncated)) return *cut;
    // The model moves into a shared_ptr, so the three lambdas copy one pointer and work on the
    // same model.
    auto m = std::make_shared<TINDX>(std::move(read->model));
    return ExtensionDataFile{"lIndexExtDat", navigationTarget(path), [m]() -> const TExtensionData& { return m->extension; },
                             [m](const TExtensionData& b) { replaceExtensionData(*m, b); },
                             [m]() -> Expected<std::vector<std::uint8_t>> { return writeIndex(*m); }};
}

Expected<ExtensionDataFile> openMovieObject(FieldReader& in, const fs::path& path) {
    auto read = readMovieObject(in);
    if (!read) return read.error();
    if (auto cut = incompleteRead(in, read->truncated)) return *cut;
    auto m = std::make_shared<TMOBJ>(std::move(read->model));
    return ExtensionDataFile{"lObjExtDat", navigationTarget(path), [m]() -> const TExtensionData& { return m->extension; },
                             [m](const TExtensionData& b) { replaceExtensionData(*m, b); },
                             [m]() -> Expected<std::vector<std::uint8_t>> { return writeMovieObject(*m); }};
}

Expected<ExtensionDataFile> openPlayList(FieldReader& in, const fs::path& path) {
    auto read = readPlayList(in);
    if (!read) return read.error();
    if (auto cut = incompleteRead(in, read->truncated)) return *cut;
    auto m = std::make_shared<TMPLS>(std::move(read->model));
    // The third field is the grandparent folder, for example the folder that holds PLAYLIST for
    // ".../PLAYLIST/00001.mpls".
    const SaveTarget target{path.parent_path(), path.filename().string(), path.parent_path().parent_path(), false};
    return ExtensionDataFile{"lMExtDat", target, [m]() -> const TExtensionData& { return m->ExtensionData; },
                             [m](const TExtensionData& b) { replaceExtensionData(*m, b); },
                             [m]() { return writePlayList(*m); }};
}

Expected<ExtensionDataFile> openClipInfo(FieldReader& in, const fs::path& path) {
    auto read = readClip(in);
    if (!read) return read.error();
    if (auto cut = incompleteRead(in, read->truncated)) return *cut;
    // A clip whose blocks overlap is shown, but could not be written back in place.
    if (read->unwritable) return *read->unwritable;
    auto m = std::make_shared<TCLPI>(std::move(read->model));
    // Saved as the CLIPINF tab saves it: a backup beside it, and BACKUP/CLIPINF kept the same when it holds a copy.
    const SaveTarget target{path.parent_path(), path.filename().string(), path.parent_path().parent_path(), false};
    return ExtensionDataFile{"lCIExtdat", target, [m]() -> const TExtensionData& { return m->extension; },
                             [m](const TExtensionData& b) { replaceExtensionData(*m, b); },
                             [m]() { return writeClip(*m); }};
}

Expected<ExtensionDataFile> openSound(FieldReader& in, const fs::path& path) {
    auto read = readSound(in);
    if (!read) return read.error();
    if (auto cut = incompleteRead(in, read->truncated)) return *cut;
    auto m = std::make_shared<TSND>(std::move(read->model));
    // Saved as the Save button saves it: a backup beside it, and BACKUP/AUXDATA/sound.bdmv kept the same when there is one.
    const SaveTarget target{path.parent_path(), path.filename().string(), path.parent_path().parent_path(), false};
    return ExtensionDataFile{"lSNDExtDat", target, [m]() -> const TExtensionData& { return m->extension; },
                             [m](const TExtensionData& b) { replaceExtensionData(*m, b); },
                             [m]() { return writeSound(*m); }};
}

// The one place that knows the file kinds: a new kind is one more case here.
Expected<ExtensionDataFile> openFile(const fs::path& path) {
    // The file is opened before its kind is known, so an unopenable file fails with the open error
    // even when its kind is Unknown.
    auto in = FieldReader::open(path);
    if (!in) return in.error();
    switch (kindOf(path)) {
        case FileKind::Index:
            return openIndex(*in, path);
        case FileKind::MovieObject:
            return openMovieObject(*in, path);
        case FileKind::PlayList:
            return openPlayList(*in, path);
        case FileKind::ClipInfo:
            return openClipInfo(*in, path);
        case FileKind::Sound:
            return openSound(*in, path);
        case FileKind::Unknown:
            break;
    }
    // Reached only for FileKind::Unknown, because every other case returns inside the switch.
    return Error{in->name(), 0, {}, fmt::format("{}: the ExtensionData() of this kind of file cannot be read here", in->name())};
}

}  // namespace

// Fails on an empty block, so no .exd file is written for a file that has none.
int runExdExport(const std::string& file, const std::string& outFile) {
    auto opened = openFile(file);
    if (!opened) {
        printError(opened.error().describe());
        return 1;
    }
    const TExtensionData& block = opened->block();
    if (block.empty()) {
        printError(fmt::format("{} has no ExtensionData() block to export", fs::path(file).filename().string()));
        return 1;
    }
    if (auto written = writeExdFile(outFile, block); !written) {
        printError(written.error().describe());
        return 1;
    }
    return 0;
}

// The .exd block replaces the model's block and the caption is printed from the result. Only with
// --save are bytes built and written.
int runExdImport(const std::string& file, const std::string& exdFile, bool save) {
    const fs::path path(file);
    auto opened = openFile(path);
    if (!opened) {
        printError(opened.error().describe());
        return 1;
    }
    auto block = readExdFile(exdFile);
    if (!block) {
        printError(block.error().describe());
        return 1;
    }
    // Replace happens before the caption, so the printed caption describes the imported block, not
    // the old one.
    opened->replace(*block);
    ShowOutput caption(false);
    caption.label(opened->captionLabel, ExtDatCap(opened->block()));
    caption.print(stdout);
    if (!save) return 0;
    if (!opened->write) {
        printError(fmt::format("{} is never written: not saved", path.filename().string()));
        return 1;
    }
    const auto bytes = opened->write();
    if (!bytes) {
        printError(bytes.error().describe());
        return 1;
    }
    // Flushing first makes the caption come out before any line that the save step writes to
    // stdout or stderr.
    std::fflush(stdout);
    SaveStepSink sink;
    Log log(sink);
    // Uses default SaveOptions. A failed save, already reported through the log, gives 1.
    return saveDiscFile(log, SaveOptions{}, opened->target, *bytes) ? 0 : 1;
}

// Both subcommands fill one shared Arguments. The returned closure runs after parsing and gives
// nullopt when neither exd subcommand was parsed, so main goes on to the next verb.
std::function<std::optional<int>()> addExdVerbs(CLI::App& app) {
    struct Arguments {
        std::string file, exd, output;
        bool save = false;
    };
    auto args = std::make_shared<Arguments>();
    auto* exd = app.add_subcommand("exd", "Export or import a file's ExtensionData() block as an .exd file");
    // "exd" alone, with no export or import, is a parse error.
    exd->require_subcommand(1);

    auto* exportCmd = exd->add_subcommand("export", "Write the file's ExtensionData() block as an .exd file");
    exportCmd->add_option("FILE", args->file, "index.bdmv, MovieObject.bdmv or a PlayList (.mpls)")->required();
    exportCmd->add_option("-o,--output", args->output, "The .exd file to write")->required();

    auto* importCmd = exd->add_subcommand("import", "Replace the file's ExtensionData() block by an .exd file's");
    importCmd->add_option("FILE", args->file, "index.bdmv, MovieObject.bdmv or a PlayList (.mpls)")->required();
    importCmd->add_option("EXD", args->exd, "The .exd file to read")->required();
    importCmd->add_flag("--save", args->save, "Save the file (with a backup) instead of only printing its new caption");

    return [args, exportCmd, importCmd]() -> std::optional<int> {
        if (exportCmd->parsed()) return runExdExport(args->file, args->output);
        if (importCmd->parsed()) return runExdImport(args->file, args->exd, args->save);
        return std::nullopt;
    };
}

}  // namespace navelo::cli
