// `show ig`, `menu object` and `menu render`: the Menu tab after a load, one
// object's picture and a drawn page.
#include <CLI/CLI.hpp>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "menu/menu_json.h"

#include "cli/cli_sink.h"
#include "cli/grid_output.h"
#include "cli/verbs.h"
#include "core/file_io.h"
#include "core/text.h"
#include "menu/composition_parser.h"
#include "menu/ig_loader.h"
#include "menu/menu_pictures.h"
#include "interpreter/engine.h"
#include "interpreter/player_registers.h"
#include "menu/menu_rows.h"
#include "menu/menu_simulation.h"
#include "menu/page_composer.h"
#include "menu/png_file.h"

#include "cli/hex_argument.h"
#include "cli/menu_stream.h"
#include "cli/number_argument.h"

namespace navelo::cli {
namespace fs = std::filesystem;

namespace {


// Items are joined with commas and no spaces; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& items) {
    std::string s;
    for (std::size_t i = 0; i < items.size(); ++i) s += (i ? "," : "") + items[i];
    return s;
}

// Prints JSON, or the chosen composition as labels and grids: summary labels and the composition
// grid, then for each page its header fields, its BOG grid, a grid per BOG, a command grid per
// button, and the In and Out effect grids.
int showIg(const std::vector<std::string>& args, std::size_t composition, const CommonOptions& options) {
    std::size_t used = 0;
    const auto s = streamArgs(args, used);
    // The stream arguments must use up all of args, so a trailing extra argument is a usage error
    // with status 2.
    if (!s || used != args.size()) {
        printError("Expected DIR CLIP PID or FILE.m2ts PID");
        return 2;
    }
    const auto menu = loadMenu(*s, composition);
    if (!menu) return 1;
    if (options.json) {
        printJson(menuJson(*menu));
        return 0;
    }
    const TIGSc& c = menu->composition;
    ShowOutput out(false);
    out.label("lInfo", menuInfoLabel(c));
    out.label("pages", joined(pageListItems(c)));
    out.label("objects", std::to_string(menu->objectCount()));
    out.label("palettes", std::to_string(menu->paletteCount()));
    out.label("timeout", userTimeOutText(c.user_time_out_duration));
    out.label("compositions", std::to_string(menu->compositions.size()));
    out.label("composition", std::to_string(menu->chosenComposition));
    out.grid(compositionGrid(*menu));
    for (std::size_t p = 0; p < c.pages.size(); ++p) {
        const TPage& page = c.pages[p];
        const std::string ps = std::to_string(p);
        out.heading("header " + ps);
        for (const auto& f : pageHeaderFields(page)) out.label(f.hint, f.value);
        // Grid tags nest by index: page "0", BOG "0 1", and a button "0 1 " followed by its id as
        // four hex digits.
        out.grid(bogGrid(page), ps);
        for (std::size_t b = 0; b < page.BOGs.size(); ++b) {
            const std::string bs = ps + " " + std::to_string(b);
            out.grid(buttonGrid(page.BOGs[b]), bs);
            for (const auto& button : page.BOGs[b].buttons) {
                out.grid(buttonCommandGrid(button), bs + " " + hexUpper(button.button_id, 4));
            }
        }
        // Both effect sequences go through one loop, tagged "0 In" and "0 Out" for page 0, with
        // each effect's index appended for its object grid.
        const std::pair<const char*, const Teffectseq*> sequences[] = {{"In", &page.in_effects}, {"Out", &page.out_effects}};
        for (const auto& [name, seq] : sequences) {
            const std::string ss = ps + " " + name;
            out.grid(effectWindowsGrid(*seq), ss);
            out.grid(effectEffectsGrid(*seq), ss);
            for (std::size_t e = 0; e < seq->effects.size(); ++e) {
                out.grid(effectObjectsGrid(seq->effects[e]), ss + " " + std::to_string(e));
            }
        }
    }
    out.print(stdout);
    return 0;
}

int menuObject(const std::vector<std::string>& args, std::size_t composition, const std::string& output) {
    std::size_t used = 0;
    const auto s = streamArgs(args, used);
    // Exactly two arguments must follow the ones streamArgs used.
    if (!s || args.size() != used + 2) {
        // FILE.m2ts PID OBJECT PALETTE has 4 arguments, DIR CLIP PID OBJECT PALETTE 5.
        printError("Expected DIR CLIP PID OBJECT PALETTE or FILE.m2ts PID OBJECT PALETTE");
        return 2;
    }
    const auto objectId = parseHex(args[used], 4);
    const auto paletteId = parseHex(args[used + 1], 2);
    if (!objectId || !paletteId) {
        printError("OBJECT is a hexadecimal id from 0000 to FFFF and PALETTE one from 00 to FF (e.g. 0012 and 01)");
        return 2;
    }
    const auto menu = loadMenu(*s, composition);
    if (!menu) return 1;
    // Object ids index the object table directly; an id inside the table whose slot never occurred
    // in the stream counts as missing too.
    if (*objectId >= menu->objectCount() || !menu->objects[*objectId].occurred()) {
        printError("Object " + hexUpper(*objectId, 4) + " does not exist (" + std::to_string(menu->objectCount()) + " objects)");
        return 1;
    }
    if (*paletteId >= menu->paletteCount()) {
        printError("Palette " + hexUpper(*paletteId, 2) + " does not exist (" + std::to_string(menu->paletteCount()) + " palettes)");
        return 1;
    }
    CliSink sink(stdout, false, stderr);
    Log log(sink);
    MenuPictures pictures(*menu, &log);
    const RgbaPicture& picture = pictures.picture(*objectId, *paletteId);
    // An empty picture ends the verb with status 1 and no PNG written.
    if (picture.empty()) {
        printError("Object " + hexUpper(*objectId, 4) + " has no picture");
        return 1;
    }
    if (const auto written = writePng(output, picture); !written) {
        printError(written.error().message);
        return 1;
    }
    return 0;
}

// Loads the menu, checks the page, reads the optional background PNG, then draws the page with the
// selection startSelection gives and writes the canvas.
int menuRender(const std::vector<std::string>& args, std::size_t composition, std::size_t page, const std::string& output,
               const std::string& backgroundFile) {
    std::size_t used = 0;
    const auto s = streamArgs(args, used);
    if (!s || used != args.size()) {
        printError("Expected DIR CLIP PID or FILE.m2ts PID");
        return 2;
    }
    const auto menu = loadMenu(*s, composition);
    if (!menu) return 1;
    if (page >= menu->composition.pages.size()) {
        printError("Page " + std::to_string(page) + " does not exist (" + std::to_string(menu->composition.pages.size()) + " pages)");
        return 1;
    }
    std::optional<RgbaPicture> backgroundPicture;
    if (!backgroundFile.empty()) {
        auto read = readPng(backgroundFile);
        if (!read) {
            printError(read.error().message);
            return 1;
        }
        backgroundPicture = std::move(*read);
    }
    CliSink sink(stdout, false, stderr);
    Log log(sink);
    MenuPictures pictures(*menu, &log);
    PageDrawOptions drawOptions;
    // Without --background a null picture is passed, so the background is built from the colour
    // alone.
    const RgbaPicture background = makeBackground(drawOptions.colours.background, backgroundPicture ? &*backgroundPicture : nullptr);
    const ComposedPage composed = composePage(*menu, pictures, page, startSelection(*menu, page), background, drawOptions);
    if (const auto written = writePng(output, composed.canvas); !written) {
        printError(written.error().message);
        return 1;
    }
    return 0;
}

// The keys of `menu run`: U D L R (directions), S (select), T (a user time-out tick).
enum class RunKey { Up, Down, Left, Right, Select, TimeOut };

// Tokens are separated by one or more spaces and each must be a single letter, in either case;
// e.g. "u  s t" gives Up, Select, TimeOut, "UD" fails as a two-letter token, and empty text gives
// an empty list.
std::optional<std::vector<RunKey>> parseKeys(const std::string& text) {
    std::vector<RunKey> keys;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        // find gives npos for the last token, which min turns into the end of the text.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string key = text.substr(at, end - at);
        at = end;
        if (key.size() != 1) return std::nullopt;
        switch (std::toupper(static_cast<unsigned char>(key[0]))) {
            case 'U': keys.push_back(RunKey::Up); break;
            case 'D': keys.push_back(RunKey::Down); break;
            case 'L': keys.push_back(RunKey::Left); break;
            case 'R': keys.push_back(RunKey::Right); break;
            case 'S': keys.push_back(RunKey::Select); break;
            case 'T': keys.push_back(RunKey::TimeOut); break;
            default: return std::nullopt;
        }
    }
    return keys;
}

// The loaded menu with the page checked, or the exit status.
struct PageArgs {
    IgMenu menu;
    std::size_t page = 0;
};

// Shared by run and effects: the page must be within both the composition's pages and pageButtons;
// on failure the variant holds the exit status instead of the menu.
std::variant<PageArgs, int> menuPage(const std::vector<std::string>& args, std::size_t composition, std::size_t page) {
    std::size_t used = 0;
    const auto s = streamArgs(args, used);
    if (!s || used != args.size()) {
        printError("Expected DIR CLIP PID or FILE.m2ts PID");
        return 2;
    }
    auto menu = loadMenu(*s, composition);
    if (!menu) return 1;
    if (page >= menu->composition.pages.size() || page >= menu->pageButtons.size()) {
        printError("Page " + std::to_string(page) + " does not exist (" + std::to_string(menu->composition.pages.size()) + " pages)");
        return 1;
    }
    return PageArgs{std::move(*menu), page};
}

int menuRun(const std::vector<std::string>& args, std::size_t composition, std::size_t page, const std::string& keyText,
            const std::string& output, std::uint64_t maxSteps) {
    // Keys are checked before the stream is loaded, so a bad key string fails with 2 without
    // reading the file.
    const auto keys = parseKeys(keyText);
    if (!keys) {
        printError("KEYS are U, D, L, R, S and T separated by spaces");
        return 2;
    }
    auto loaded = menuPage(args, composition, page);
    if (const int* status = std::get_if<int>(&loaded)) return *status;
    IgMenu& menu = std::get<PageArgs>(loaded).menu;

    CliSink sink(stdout, false, stderr);
    Log log(sink);
    MenuPictures pictures(menu, &log);
    PlayerRegisters registers;
    // The registers are reset with default settings before the engine is built on them.
    ResetRegs(registers, RegisterResetSettings{});
    Engine engine(registers);
    std::uint64_t steps = 0;
    // cancelRequested counts each call and returns true once maxSteps calls have been made; e.g.
    // with maxSteps 0 the very first request cancels.
    engine.setCallbacks({
        .message = [&log](const std::string& text) { log.log(text); },
        .processEvents = {},
        .cancelRequested = [&steps, maxSteps] { return steps++ >= maxSteps; },
        .lineChanged = {},
    });
    PageDrawOptions drawOptions;
    // Without a picture to write, the canvas is kept small: the registers are what is asked for.
    RgbaPicture background = output.empty() ? RgbaPicture(1, 1, drawOptions.colours.background)
                                            : makeBackground(drawOptions.colours.background);
    MenuSimulation sim(menu, pictures, registers, engine, std::move(background));
    // PSR 11 is set to the starting page before the page is selected and the simulation starts;
    // its final value is reported below.
    registers.PSR[11] = static_cast<std::uint32_t>(page);
    sim.selectPage(page);
    sim.start();
    for (RunKey key : *keys) {
        // After a cancel the remaining keys are skipped and the run ends with "Step limit reached"
        // on stdout and status 1, with no register dump and no PNG.
        if (sim.runCancelled()) break;
        switch (key) {
            case RunKey::Up: sim.press(MenuKey::Up); break;
            case RunKey::Down: sim.press(MenuKey::Down); break;
            case RunKey::Left: sim.press(MenuKey::Left); break;
            case RunKey::Right: sim.press(MenuKey::Right); break;
            case RunKey::Select: sim.press(MenuKey::Select); break;
            case RunKey::TimeOut: sim.userTimeOutTick(); break;
        }
    }
    if (sim.runCancelled()) {
        std::fputs("Step limit reached\n", stdout);
        return 1;
    }
    log.log("page=" + std::to_string(sim.currentPage()));
    // Only the low 16 bits of PSR 10 are printed, as four hex digits.
    log.log("PSR10=" + hexUpper(registers.PSR[10] & 0xFFFFu, 4));
    log.log("PSR11=" + std::to_string(registers.PSR[11]));
    for (const auto& line : psrDumpLines(registers)) log.log(line);
    for (const auto& line : gprDumpLines(registers)) log.log(line);
    // The canvas is written only when -o was given, so the 1x1 canvas is never written.
    if (!output.empty()) {
        if (const auto written = writePng(output, sim.canvas()); !written) {
            printError(written.error().message);
            return 1;
        }
    }
    return 0;
}

// Creates the output folder, then plays the page's in- or out-effect sequence, writing the canvas
// as a PNG and logging the start time for each frame the callback receives.
int menuEffects(const std::vector<std::string>& args, std::size_t composition, std::size_t page, bool out,
                const std::string& outDir) {
    auto loaded = menuPage(args, composition, page);
    if (const int* status = std::get_if<int>(&loaded)) return *status;
    IgMenu& menu = std::get<PageArgs>(loaded).menu;
    if (auto made = createOutputFolder(outDir); !made) {
        printError(made.error().message);
        return 1;
    }
    CliSink sink(stdout, false, stderr);
    Log log(sink);
    MenuPictures pictures(menu, &log);
    PlayerRegisters registers;
    Engine engine(registers);
    PageDrawOptions drawOptions;
    MenuSimulation sim(menu, pictures, registers, engine, makeBackground(drawOptions.colours.background));
    sim.selectPage(page);
    const TPage& p = menu.composition.pages[page];
    int status = 0;
    sim.playEffects(out ? p.out_effects : p.in_effects, [&](const EffectFrame& f) {
        // The file name pads f.effect to four digits; e.g. effect 7 writes frame_0007.png.
        const fs::path file = fs::path(outDir) / fmt::format("frame_{:04}.png", f.effect);
        if (const auto written = writePng(file.string(), sim.canvas()); !written) {
            printError(written.error().message);
            // A failed write sets status 1, but later frames are still written.
            status = 1;
        }
        // startMs is scaled by 90 before formatting, so a frame at 40 ms is passed as 3600.
        log.log(effectDurationText(f.startMs * 90u));
    });
    return status;
}

}  // namespace

int runShowIg(const std::vector<std::string>& args, std::size_t composition, const CommonOptions& options) {
    return showIg(args, composition, options);
}

// Registers the menu subcommands on app, all writing into one shared Arguments object, and returns
// a dispatcher to call after parsing that runs the parsed subcommand or gives nullopt when none of
// them was parsed.
std::function<std::optional<int>()> addMenuVerbs(CLI::App& app) {
    struct Arguments {
        std::vector<std::string> objectArgs, renderArgs;
        std::string output, background;
        std::size_t page = 0;
        std::size_t composition = 0;
        std::vector<std::string> runArgs, effectArgs, mapArgs;
        std::string keys;
        std::uint64_t maxSteps = 1'000'000;
        bool in = false, out = false;
    };
    // The shared pointer keeps the arguments alive after this function returns, because the
    // options write into them and the returned lambda reads them.
    auto args = std::make_shared<Arguments>();
    auto* menu = app.add_subcommand("menu", "Pictures of a clip's Interactive Graphics menu");
    // Exactly one menu subcommand is required.
    menu->require_subcommand(1);
    auto* object = menu->add_subcommand("object", "Write an object in a palette as an RGBA PNG");
    object->add_option("ARGS", args->objectArgs, "DIR CLIP PID OBJECT PALETTE, or FILE.m2ts PID OBJECT PALETTE (hexadecimal)")
        ->required();
    object->add_option("-o,--output", args->output, "The PNG file to write")->required();
    auto* render = menu->add_subcommand("render", "Write a page as the Menu tab draws it after Start");
    render->add_option("ARGS", args->renderArgs, "DIR CLIP PID, or FILE.m2ts PID")->required();
    // The page index is capped at kMaxIndex8, 254.
    render->add_option("--page", args->page, "Page index, from 0")->required()->check(numberIn(0, kMaxIndex8));
    render->add_option("-o,--output", args->output, "The PNG file to write")->required();
    render->add_option("--background", args->background, "A PNG picture to draw the page on");
    auto* run = menu->add_subcommand("run", "Play a page with keys like a remote control, then dump the registers");
    run->add_option("ARGS", args->runArgs, "DIR CLIP PID, or FILE.m2ts PID")->required();
    run->add_option("--page", args->page, "Page index, from 0")->required()->check(numberIn(0, kMaxIndex8));
    run->add_option("--keys", args->keys, "U D L R (directions), S (select), T (time-out), separated by spaces");
    run->add_option("-o,--output", args->output, "A PNG file for the final page canvas");
    run->add_option("--max-steps", args->maxSteps, "Stop after this many commands")
        ->capture_default_str()
        ->check(numberIn(0, UINT64_MAX));
    auto* effects = menu->add_subcommand("effects", "Write every frame of a page's in- or out-effects as PNGs");
    effects->add_option("ARGS", args->effectArgs, "DIR CLIP PID, or FILE.m2ts PID")->required();
    effects->add_option("--page", args->page, "Page index, from 0")->required()->check(numberIn(0, kMaxIndex8));
    auto* inFlag = effects->add_flag("--in", args->in, "The in-effects");
    // --out excludes --in but neither is required; giving neither is caught in the dispatcher.
    effects->add_flag("--out", args->out, "The out-effects")->excludes(inFlag);
    effects->add_option("-o,--output", args->output, "The folder for frame_0000.png, ...")->required();
    // --composition is added to these four verbs but not to map, so runMenuMap always keeps the
    // first composition.
    for (auto* verb : {object, render, run, effects}) {
        verb->add_option("--composition", args->composition, "Which composition of the stream, from 0 (the first)")
            ->check(numberIn(0, UINT32_MAX));
    }
    auto* map = menu->add_subcommand("map", "Draw the menu's pages, buttons, neighbours and command targets as a graph");
    map->add_option("ARGS", args->mapArgs, "DIR CLIP PID, or FILE.m2ts PID")->required();
    map->add_option("-o,--output", args->output, "FILE.svg, .png, .dot or .json (DOT on standard output when not given)");
    return [args, object, render, run, effects, map]() -> std::optional<int> {
        if (map->parsed()) return runMenuMap(args->mapArgs, args->output);
        if (run->parsed()) {
            return menuRun(args->runArgs, args->composition, args->page, args->keys, args->output, args->maxSteps);
        }
        if (effects->parsed()) {
            // Since the two flags exclude each other, equal values here can only mean neither was
            // given.
            if (args->in == args->out) {
                printError("Choose --in or --out");
                return 2;
            }
            return menuEffects(args->effectArgs, args->composition, args->page, args->out, args->output);
        }
        if (object->parsed()) return menuObject(args->objectArgs, args->composition, args->output);
        if (render->parsed()) return menuRender(args->renderArgs, args->composition, args->page, args->output, args->background);
        return std::nullopt;
    };
}

}  // namespace navelo::cli
