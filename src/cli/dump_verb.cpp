// `dump DIR --json`: the whole disc as one JSON object.
#include <cstdio>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/grid_output.h"
#include "cli/verbs.h"
#include "disc/disc_json.h"

namespace navelo::cli {

int runDump(const std::string& dir, bool json, bool streams, bool epMap) {
    if (!json) {
        printError("dump prints JSON only: give --json");
        return 2;
    }
    const DiscJson dump = discJson(dir, {streams, epMap});
    // A whole disc is read by programs, not people: one line, a fraction of the indented size.
    printJson(dump.model, -1);
    for (const auto& e : dump.errors) printError(e);
    return dump.errors.empty() ? 0 : 1;
}

std::function<std::optional<int>()> addDumpVerb(CLI::App& app) {
    struct Options {
        std::string dir;
        bool json = false;
        bool streams = false;
        bool epMap = false;
    };
    auto options = std::make_shared<Options>();
    auto* dump = app.add_subcommand("dump", "Print the whole disc as one JSON object: the load, every file's model, cross references");
    dump->add_option("DIR", options->dir, "BDMV folder")->required();
    dump->add_flag("--json", options->json, "Print as JSON (the only form)");
    dump->add_flag("--streams", options->streams, "Include the IG menus of the clips' stream files");
    dump->add_flag("--ep-map", options->epMap, "Include the entry points of every clip's EP map");
    return [dump, options]() -> std::optional<int> {
        if (!dump->parsed()) return std::nullopt;
        return runDump(options->dir, options->json, options->streams, options->epMap);
    };
}

}  // namespace navelo::cli
