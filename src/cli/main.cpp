// navelo-cli: the headless front end. Every structure the window shows can be
// printed, and long operations can be scripted.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/number_argument.h"
#include "cli/verbs.h"

// Builds the whole command tree, parses once, then runs whichever subcommand was parsed. Usage
// errors exit with 2.
int main(int argc, char** argv) {
    using namespace navelo::cli;
    CLI::App app{"Navelo: inspect and edit the navigation of a Blu-ray BDMV folder", "navelo-cli"};
    // Exactly one top-level verb is required. Giving none is a parse error, which exits with 2.
    app.require_subcommand(1);
    CommonOptions options;
    // --markup is global, so it reaches every verb that is given options.
    app.add_flag("--markup", options.markup, "Print log lines with their markup tags");

    // Every DIR positional binds this one string. Only one verb is parsed per run, so the bindings
    // never clash.
    std::string dir;
    auto* load = app.add_subcommand("load", "Check and load a BDMV folder, printing the log");
    load->add_option("DIR", dir, "BDMV folder")->required();

    auto* show = app.add_subcommand("show", "Print what a tab shows: grids and labels");
    show->require_subcommand(1);
    show->add_flag("--json", options.json, "Print as JSON");
    // With fallthrough, an option that the show subcommands do not know, such as --json after
    // "show mpls DIR 00001", is passed up to show.
    show->fallthrough();
    auto* showIndex = show->add_subcommand("index", "Titles of index.bdmv");
    showIndex->add_option("DIR", dir, "BDMV folder")->required();
    auto* showMobj = show->add_subcommand("mobj", "Movie objects of MovieObject.bdmv with every command");
    showMobj->add_option("DIR", dir, "BDMV folder")->required();
    std::string playlistName;
    auto* showMpls = show->add_subcommand("mpls", "A PlayList: PlayItems, STN tables, SubPaths and marks");
    showMpls->add_option("DIR", dir, "BDMV folder")->required();
    showMpls->add_option("NAME", playlistName, "PlayList name without extension, e.g. 00001")->required();

    // Shared by "show clpi" and "extract".
    std::string clipName;
    auto* showClpi = show->add_subcommand("clpi", "Clip information: ClipInfo, sequences, streams and EP map");
    showClpi->add_option("DIR", dir, "BDMV folder")->required();
    showClpi->add_option("NAME", clipName, "Clip name without extension, e.g. 00001")->required();
    // Only the JSON form reads this; runShowClpi passes it to clipJson.
    showClpi->add_flag("--ep-map", options.epMap, "With --json: decode the entry points of the EP map");

    std::string pidText;
    ExtractOptions extractOptions;
    auto* extract = app.add_subcommand("extract", "Save PIDs of a clip's stream file, each to its own file, in one pass");
    extract->add_option("DIR", dir, "BDMV folder")->required();
    extract->add_option("CLIP", clipName, "Clip name without extension, e.g. 00001")->required();
    // Not required at parse time, because runExtract checks that exactly one of PID and --all is
    // given.
    extract->add_option("PID", pidText, "PIDs as the ProgramInfo grid shows them, e.g. 1011 or 0x1011,1100");
    extract->add_flag("--all", extractOptions.all, "Every stream of the clip's program");
    extract->add_option("-o,--output", extractOptions.outputFolder, "Output folder (default: the current folder)");
    extract->add_flag("--pes", extractOptions.pes, "Save the raw PES stream instead of the elementary stream");
    extract->add_flag("--no-sup", extractOptions.noSup, "Save a PG stream without SUP headers");
    extract->add_flag("--json", options.json, "Accepted for symmetry; extraction prints log lines");
    auto* showSound = show->add_subcommand("sound", "Sound entries of AUXDATA/sound.bdmv");
    showSound->add_option("DIR", dir, "BDMV folder")->required();
    std::string bdjoName;
    auto* showBdjo = show->add_subcommand("bdjo", "A BD-J object: terminal, cache, PlayLists, applications, keys");
    showBdjo->add_option("DIR", dir, "BDMV folder")->required();
    showBdjo->add_option("NAME", bdjoName, "BD-J object name without extension, e.g. 00000")->required();

    std::string findPlayList, findClip;
    auto* find = app.add_subcommand("find", "Where a PlayList or a clip is used");
    find->add_option("DIR", dir, "BDMV folder")->required();
    auto* byPlayList = find->add_option("--playlist", findPlayList, "PlayList name, e.g. 00001: the commands that play it");
    auto* byClip = find->add_option("--clip", findClip, "Clip name, e.g. 00001: the PlayLists that use it");
    // Giving both is a parse error. Giving neither is caught in dispatch.
    byPlayList->excludes(byClip);
    std::vector<std::string> igArgs;
    auto* showIg = show->add_subcommand("ig", "A clip's Interactive Graphics menu as the Menu tab shows it");
    showIg->add_option("ARGS", igArgs, "DIR CLIP PID, or FILE.m2ts PID (PID hexadecimal, e.g. 1400)")->required();
    std::size_t igComposition = 0;
    // Stored in a size_t but checked by numberIn against 0..UINT32_MAX.
    showIg->add_option("--composition", igComposition, "Which composition of the stream, from 0 (the first)")
        ->check(numberIn(0, UINT32_MAX));

    bool checkJson = false;
    auto* check = app.add_subcommand("check", "Check a disc: broken references, bad files, BACKUP copies");
    check->add_option("DIR", dir, "BDMV folder")->required();
    check->add_flag("--json", checkJson, "Print the findings as one JSON object");
    bool checkStreams = false;
    check->add_flag("--streams", checkStreams,
                    "Read every stream file too: PIDs against the clip, sync bytes, continuity, IG menus");

    std::vector<std::string> files;
    std::string outDir;
    auto* resave = app.add_subcommand("resave", "Read and write files unchanged, comparing the bytes");
    resave->add_option("FILE", files, "Files to read and write again")->required();
    resave->add_option("-o,--output", outDir, "Folder for the written files")->required();

    std::size_t runObject = 0;
    // This default is shown in the help through capture_default_str.
    std::uint64_t maxSteps = 1'000'000;
    auto* run = app.add_subcommand("run", "Run a movie object's commands and dump the registers");
    run->add_option("DIR", dir, "BDMV folder")->required();
    run->add_option("OBJECT", runObject, "Movie object number")->required()->check(numberIn(0, kMaxIndex16));
    run->add_option("--max-steps", maxSteps, "Stop after this many commands")
        ->capture_default_str()
        ->check(numberIn(0, UINT64_MAX));

    std::size_t exportObject = 0;
    std::string exportFile;
    bool exportBinary = false;
    auto* exportProgram = app.add_subcommand("export-program", "Save a movie object's commands as a program list");
    exportProgram->add_option("DIR", dir, "BDMV folder")->required();
    exportProgram->add_option("OBJECT", exportObject, "Movie object number")->required()->check(numberIn(0, kMaxIndex16));
    exportProgram->add_option("-o,--output", exportFile, "The list file to write")->required();
    exportProgram->add_flag("--binary", exportBinary, "Write the raw 12-byte commands instead of the text list");

    MapArguments mapArgs;
    // These are plain integers that dispatch copies into mapArgs only when the option was given,
    // so a given 0 can be told apart from none.
    std::uint32_t mapTitle = 0, mapObject = 0;
    auto* map = app.add_subcommand("map", "Draw the disc's references (titles, objects, PlayLists, clips, menus) as a graph");
    map->add_option("DIR", dir, "BDMV folder")->required();
    map->add_option("-o,--output", mapArgs.output, "FILE.svg, .png, .dot or .json (DOT on standard output when not given)");
    map->add_flag("--menus", mapArgs.menus, "Read each clip's IG menus and draw their pages and buttons");
    map->add_flag("--playitems", mapArgs.playItems, "Draw PlayItems as nodes of their own");
    auto* mapTitleOption = map->add_option("--title", mapTitle, "Only what title N reaches")->check(numberIn(0, kMaxIndex16));
    auto* mapObjectOption =
        map->add_option("--object", mapObject, "Only what movie object N reaches")->check(numberIn(0, kMaxIndex16))->excludes(mapTitleOption);
    // --title, --object and --playlist exclude one another, so at most one filter applies.
    map->add_option("--playlist", mapArgs.playList, "Only what PlayList NAME reaches")->excludes(mapTitleOption)->excludes(mapObjectOption);

    // Each call registers its subcommands and returns a closure that gives the exit code, or
    // nullopt when none of its subcommands was parsed.
    const auto chapters = addChapterVerbs(app);
    const auto sound = addSoundVerbs(app);
    const auto exd = addExdVerbs(app);
    const auto menu = addMenuVerbs(app);
    const auto dump = addDumpVerb(app);

    try {
        // Help requests exit through app.exit. Any other parse error prints the message and the
        // full help to stderr and returns 2.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "%s\n\n%s", e.what(), app.help().c_str());
        return 2;
    }

    // Running out of memory ends a verb with an error, never with an abort.
    const auto dispatch = [&]() -> int {
        // The first parsed subcommand in this order wins, and the closures are asked only after
        // the verbs listed before them.
        if (load->parsed()) return runLoad(dir, options);
        if (showIndex->parsed()) return runShowIndex(dir, options);
        if (showMobj->parsed()) return runShowMobj(dir, options);
        if (showMpls->parsed()) return runShowMpls(dir, playlistName, options);
        if (showClpi->parsed()) return runShowClpi(dir, clipName, options);
        if (extract->parsed()) return runExtract(dir, clipName, pidText, extractOptions);
        if (showSound->parsed()) return runShowSound(dir, options);
        if (find->parsed()) {
            // Neither name was given, so this is a usage error with exit 2, the same as a parse
            // error.
            if (findPlayList.empty() && findClip.empty()) {
                std::fprintf(stderr, "find: give --playlist NAME or --clip NAME\n\n%s", find->help().c_str());
                return 2;
            }
            return runFind(dir, findPlayList, findClip, options);
        }
        if (check->parsed()) return runCheck(dir, checkJson, checkStreams);
        if (map->parsed()) {
            // Copied only when given; see the declarations above.
            if (mapTitleOption->count()) mapArgs.title = mapTitle;
            if (mapObjectOption->count()) mapArgs.object = mapObject;
            return runMap(dir, mapArgs);
        }
        if (resave->parsed()) return runResave(files, outDir, options);
        if (run->parsed()) return runRun(dir, runObject, maxSteps, options);
        if (exportProgram->parsed()) return runExportProgram(dir, exportObject, exportFile, exportBinary);
        if (const auto status = chapters()) return *status;
        if (const auto status = sound()) return *status;
        if (showBdjo->parsed()) return runShowBdjo(dir, bdjoName, options);
        if (const auto status = exd()) return *status;
        if (showIg->parsed()) return runShowIg(igArgs, igComposition, options);
        if (const auto status = menu()) return *status;
        if (const auto status = dump()) return *status;
        // No known verb was parsed, so it is treated as a usage error.
        return 2;
    };
    try {
        return dispatch();
    } catch (const std::bad_alloc&) {
        printError("Not enough memory to finish the command");
        return 1;
    }
}
