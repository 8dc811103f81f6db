/*
 * Runs the `load`, `show index` and `show mobj` verbs, printing either grids with captions or
 * JSON. runLoad runs the full load with its log on stdout and succeeds only when the folder check
 * passed and no error was logged. runShowIndex reads index.bdmv and reads MovieObject.bdmv quietly
 * to learn how many objects exist. It then prints JSON, or the title grid with three captions.
 * runShowMobj does the same for movie objects and adds one command grid per object. A truncated
 * file is still shown but makes the exit status 1. An unreadable file prints nothing in JSON mode
 * and blank grids and captions in text mode, returning 1 in both cases.
 */
#include <cstdio>
#include <filesystem>

#include "cli/cli_sink.h"
#include "cli/grid_output.h"
#include "cli/movie_object_input.h"
#include "cli/verbs.h"
#include "core/field_reader.h"
#include "disc/folder_check.h"
#include "disc/load_sequence.h"
#include "core/text.h"
#include "navigation/navigation_json.h"

namespace navelo::cli {
namespace fs = std::filesystem;

// Errors go to stderr with an "ERROR: " prefix, separate from the grids and JSON on stdout.
void printError(const std::string& message) { std::fprintf(stderr, "ERROR: %s\n", message.c_str()); }

int runLoad(const std::string& dir, const CommonOptions& options) {
    CliSink sink(stdout, options.markup);
    Log log(sink);
    const LoadedDisc disc = loadDisc(dir, log);
    // Both tests are needed: the folder check can pass while a file read during the load logged an
    // error.
    return disc.checkPassed && !log.errorFlag() ? 0 : 1;
}

namespace {

// A missing or unreadable file gives nullopt with nothing printed. A truncated read still yields
// its model, because read->truncated is not looked at here.
std::optional<TMOBJ> readMovieObjectQuietly(const fs::path& dir) {
    auto in = FieldReader::open(dir / kMovieObjectFileName);
    if (!in) return std::nullopt;
    auto read = readMovieObject(*in);
    if (!read) return std::nullopt;
    return std::move(read->model);
}

}  // namespace

int runShowIndex(const std::string& dir, const CommonOptions& options) {
    ShowOutput out(options.json);
    int status = 0;
    std::optional<TINDX> model;
    auto in = FieldReader::open(fs::path(dir) / kIndexFileName);
    if (!in) {
        printError(in.error().message);
    } else {
        // Like the load, a first playback or top menu naming a missing object shows as off.
        const auto objects = readMovieObjectQuietly(dir);
        // The count stays empty when MovieObject.bdmv cannot be read, so readIndex gets no object
        // list to check references against.
        std::optional<std::size_t> count;
        if (objects) count = objects->objects.mobjs.size();
        // The model gives references as stored; the window's reading of them stands beside them.
        auto read = readIndex(*in, options.json ? std::nullopt : count);
        if (!read) {
            printError(read.error().message);
        } else if (read->titleCountError) {
            // No model is kept here, so the blank grid below is printed and the exit status is 1.
            printError("Error in index.bdmv (number of title: " + std::to_string(*read->titleCountError) + ")");
        } else {
            // A cut file still shows what was read, but the exit status reports the cut.
            if (read->truncated) {
                printError(read->truncated->describe());
                status = 1;
            }
            model = std::move(read->model);
        }
    }
    if (options.json) {
        // JSON gets nothing at all when index.bdmv could not be read; the reason is already on
        // stderr.
        if (!model) return 1;
        std::optional<std::size_t> count;
        // In JSON mode the index was read with nullopt above, so the object count is read again
        // here and passed beside the model rather than applied to it.
        if (const auto objects = readMovieObjectQuietly(dir)) count = objects->objects.mobjs.size();
        printJson(indexJson(*model, count));
        return status;
    }
    if (!model) {
        // An empty TINDX keeps the grid's columns and the caption names, so the layout stays the
        // same when no file could be read.
        out.grid(titleGrid(TINDX{}));
        out.label("eContent", "");
        out.label("lTitlenum", "");
        out.label("lIndexExtDat", "");
        out.print(stdout);
        return 1;
    }
    out.grid(titleGrid(*model));
    out.label("eContent", latin1ToUtf8(model->content_provider_user_data));
    out.label("lTitlenum", titleCountLabel(*model));
    out.label("lIndexExtDat", ExtDatCap(model->extension));
    out.print(stdout);
    return status;
}

int runShowMobj(const std::string& dir, const CommonOptions& options) {
    ShowOutput out(options.json);
    const auto input = readMovieObjectOf(dir);
    // The status is 1 only when a model was read but cut short. A missing model returns 1
    // separately below.
    const int status = input && input->truncated ? 1 : 0;
    const TMOBJ* model = input ? &input->model : nullptr;
    if (options.json) {
        if (!model) return 1;
        printJson(movieObjectJson(*model));
        return status;
    }
    if (!model) {
        out.grid(objectGrid(TMOBJ{}));
        out.label("lObjects", "");
        out.label("lObjExtDat", "");
        out.print(stdout);
        return 1;
    }
    out.grid(objectGrid(*model));
    out.label("lObjects", objectCountLabel(*model));
    out.label("lObjExtDat", ExtDatCap(model->extension));
    for (std::size_t i = 0; i < model->objects.mobjs.size(); ++i) {
        // Each command grid is labelled with its object's 0-based index in decimal.
        out.grid(commandGrid(model->objects.mobjs[i], CommandContext::MovieObject), std::to_string(i));
    }
    out.print(stdout);
    return status;
}

}  // namespace navelo::cli
