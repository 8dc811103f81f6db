// `chapters export` and `chapters import`: the PlayList tab's "Save chapters"
// and "Load chapters" buttons, with the PlayList saved the way the Save button
// saves it.
#include <cstdio>
#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "cli/cli_sink.h"
#include "cli/grid_output.h"
#include "cli/verbs.h"
#include "core/field_reader.h"
#include "core/file_io.h"
#include "core/markup.h"
#include "core/save.h"
#include "playlist/chapter_files.h"
#include "playlist/playlist_file.h"
#include "playlist/playlist_rows.h"

namespace navelo::cli {
namespace fs = std::filesystem;

namespace {

// For example, DIR "BDMV" and NAME "00001" give BDMV/PLAYLIST/00001.mpls.
fs::path playListPath(const std::string& dir, const std::string& name) {
    return fs::path(dir) / "PLAYLIST" / (name + ".mpls");
}

// A PlayList that reads in full, or nothing (the error printed).
std::optional<TMPLS> readWholePlayList(const fs::path& path) {
    // Every failure is printed here, so callers only need to return 1.
    auto in = FieldReader::open(path);
    if (!in) {
        printError(in.error().message);
        return std::nullopt;
    }
    auto read = readPlayList(*in);
    if (!read) {
        printError(read.error().message);
        return std::nullopt;
    }
    // A PlayList cut short can be neither exported faithfully nor saved.
    if (const auto cut = incompleteRead(*in, read->truncated)) {
        printError(cut->describe());
        return std::nullopt;
    }
    return std::move(read->model);
}

// Returns nothing, after printing the allowed names, when chapterFormatFromName does not know the
// name.
std::optional<ChapterFormat> formatOption(const std::string& format) {
    const auto f = chapterFormatFromName(format);
    if (!f) printError(fmt::format("Unknown chapter format \"{}\" (pts, frame or time)", format));
    return f;
}

}  // namespace

// Exits with 2 for an unknown format, checked before any file is opened, with 1 when reading or
// writing fails, and with 0 once the chapter file is written.
int runChaptersExport(const std::string& dir, const std::string& name, const std::string& format,
                      const std::string& outFile) {
    const auto f = formatOption(format);
    if (!f) return 2;
    const auto model = readWholePlayList(playListPath(dir, name));
    if (!model) return 1;
    const auto written = exportChapterFile(outFile, *model, *f);
    if (!written) {
        printError(written.error().message);
        return 1;
    }
    return 0;
}

// Uses the same exit codes as export. Without save, only the new marks are printed and the
// PlayList file is left untouched. With save, the changed model is serialized and written through
// saveDiscFile.
int runChaptersImport(const std::string& dir, const std::string& name, const std::string& chapterFile,
                      const std::string& format, bool save) {
    const auto f = formatOption(format);
    if (!f) return 2;
    const fs::path path = playListPath(dir, name);
    auto model = readWholePlayList(path);
    if (!model) return 1;
    // The lookup's step lines are the window's log detail; here only the outcome is told.
    NullLogSink quiet;
    // This log lives only for the import call, so its step lines go nowhere.
    Log lookupLog(quiet);
    const auto imported = importChapterFile(*model, chapterFile, *f, lookupLog);
    if (!imported) {
        printError(imported.error().message);
        return 1;
    }
    const std::string fileName = fs::path(chapterFile).filename().string();
    // An empty chapter file is refused, so it can never clear the marks. Nothing is printed or
    // saved in that case.
    if (imported->chapters == 0) {
        printError(fmt::format("{} holds no chapters: the marks are unchanged", fileName));
        return 1;
    }
    // Chapters beyond the end only produce a note on stderr; the import still goes on.
    if (imported->beyondEnd > 0) {
        std::fprintf(stderr, "Note: %zu chapter(s) lay beyond the end of the last PlayItem and were placed at its end\n",
                     imported->beyondEnd);
    }
    if (!save) {
        ShowOutput out(false);
        out.grid(playListMarkGrid(*model));
        out.print(stdout);
        return 0;
    }
    // The model is serialized before anything is reported or saved. A serialization failure
    // therefore leaves the file unchanged and prints no success line.
    const auto bytes = writePlayList(*model);
    if (!bytes) {
        printError(bytes.error().describe());
        return 1;
    }
    std::printf("%zu chapter(s) from %s imported into %s.mpls (%s format)\n", imported->chapters, fileName.c_str(),
                name.c_str(), std::string(kChapterFormatItems[static_cast<std::size_t>(*f)]).c_str());
    // Flushed so this line is out before the save steps run.
    std::fflush(stdout);
    SaveStepSink sink;
    Log log(sink);
    // The target gets the PLAYLIST folder and the file name separately, plus the BDMV folder.
    const SaveTarget target{path.parent_path(), path.filename().string(), fs::path(dir), false};
    if (!saveDiscFile(log, SaveOptions{}, target, *bytes)) return 1;
    std::printf("%s written (%zu bytes)\n", path.filename().string().c_str(), bytes->size());
    return 0;
}

// Registers "chapters" with its export and import subcommands. It returns a function that, after
// parsing, runs the subcommand that was parsed, or returns nullopt when neither ran.
std::function<std::optional<int>()> addChapterVerbs(CLI::App& app) {
    struct Arguments {
        std::string dir, name, file, format = "pts", output;
        bool save = false;
    };
    // Held by shared_ptr because the options write into these fields after this function returns,
    // and the returned closure reads them. Both subcommands share one Arguments, since only one
    // can be parsed.
    auto args = std::make_shared<Arguments>();
    auto* chapters = app.add_subcommand("chapters", "Export or import a PlayList's marks as a chapter file");
    chapters->require_subcommand(1);
    // Case is ignored when the format is checked, and the format defaults to "pts".
    const auto formats = CLI::IsMember({"pts", "frame", "time"}, CLI::ignore_case);

    auto* exportCmd = chapters->add_subcommand("export", "Write the PlayList's marks as a chapter file");
    exportCmd->add_option("DIR", args->dir, "BDMV folder")->required();
    exportCmd->add_option("NAME", args->name, "PlayList name without extension, e.g. 00001")->required();
    exportCmd->add_option("--format", args->format, "Chapter format: pts, frame or time")->check(formats)->capture_default_str();
    exportCmd->add_option("-o,--output", args->output, "The chapter file to write")->required();

    auto* importCmd = chapters->add_subcommand("import", "Replace the PlayList's marks by a chapter file's chapters");
    importCmd->add_option("DIR", args->dir, "BDMV folder")->required();
    importCmd->add_option("NAME", args->name, "PlayList name without extension, e.g. 00001")->required();
    importCmd->add_option("FILE", args->file, "The chapter file to read")->required();
    importCmd->add_option("--format", args->format, "Chapter format: pts, frame or time")->check(formats)->capture_default_str();
    importCmd->add_flag("--save", args->save, "Save the PlayList (with a backup) instead of printing its marks");

    return [args, exportCmd, importCmd]() -> std::optional<int> {
        if (exportCmd->parsed()) return runChaptersExport(args->dir, args->name, args->format, args->output);
        if (importCmd->parsed()) return runChaptersImport(args->dir, args->name, args->file, args->format, args->save);
        return std::nullopt;
    };
}

}  // namespace navelo::cli
