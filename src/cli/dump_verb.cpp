// `dump DIR --json`: the whole disc as one JSON object; `diff A B`: two discs compared on their models.
#include <cstdio>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/grid_output.h"
#include "cli/verbs.h"
#include "disc/diff_review.h"
#include "disc/disc_diff.h"
#include "disc/disc_json.h"

namespace navelo::cli {

int runDump(const std::string& dir, bool json, bool streams, bool epMap) {
    if (!json) {
        printError("dump prints JSON only: give --json");
        return 2;
    }
    // A whole disc is read by programs, not people: one line, a fraction of the indented size,
    // written file by file as it is read.
    const auto errors = writeDiscJson(dir, {streams, epMap}, stdout);
    std::fflush(stdout);
    for (const auto& e : errors) printError(e);
    return errors.empty() ? 0 : 1;
}

int runDiff(const std::string& a, const std::string& b, bool json) {
    const DiffResult diff = diffPaths(a, b);
    for (const auto& e : diff.errors) printError(e);
    if (!diff.errors.empty()) return 2;
    if (json) {
        printJson(diffJson(diff));
    } else if (diff.equal()) {
        std::printf("%s and %s are equal\n", a.c_str(), b.c_str());
    } else {
        // Read like a review: a heading per file, its entries under it.
        const auto review = reviewDiff(diff);
        const std::size_t entries = reviewEntryCount(review);
        std::printf("%s → %s: %zu %s in %zu %s\n", a.c_str(), b.c_str(), entries, entries == 1 ? "change" : "changes", review.size(),
                    review.size() == 1 ? "file" : "files");
        for (const auto& line : reviewLines(review)) std::printf("%s\n", line.c_str());
    }
    return diff.equal() ? 0 : 1;
}

std::function<std::optional<int>()> addDumpVerb(CLI::App& app) {
    struct Options {
        std::string dir;
        bool json = false;
        bool streams = false;
        bool epMap = false;
        std::string a, b;
        bool diffJson = false;
    };
    auto options = std::make_shared<Options>();
    auto* dump = app.add_subcommand("dump", "Print the whole disc as one JSON object: the load, every file's model, cross references");
    dump->add_option("DIR", options->dir, "BDMV folder")->required();
    dump->add_flag("--json", options->json, "Print as JSON (the only form)");
    dump->add_flag("--streams", options->streams, "Include the IG menus of the clips' stream files");
    dump->add_flag("--ep-map", options->epMap, "Include the entry points of every clip's EP map");
    auto* diff = app.add_subcommand("diff", "The structural difference of two BDMV folders or two files of one kind");
    diff->add_option("A", options->a, "The old folder or file")->required();
    diff->add_option("B", options->b, "The new folder or file")->required();
    diff->add_flag("--json", options->diffJson, "Print {\"equal\", \"changes\"} as JSON");
    return [dump, diff, options]() -> std::optional<int> {
        if (diff->parsed()) return runDiff(options->a, options->b, options->diffJson);
        if (!dump->parsed()) return std::nullopt;
        return runDump(options->dir, options->json, options->streams, options->epMap);
    };
}

}  // namespace navelo::cli
