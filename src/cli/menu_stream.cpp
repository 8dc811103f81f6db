/*
 * Turns a menu verb's leading arguments into a stream file, a PID text and a clip name, then loads
 * the IG menu from that file and prints each problem the load reports on stderr. streamArgs is
 * called first, and its count of used arguments lets the caller reject extra or missing ones.
 * loadMenu then checks the file and PID, reads the stream, and can switch to a later composition.
 */
#include "cli/menu_stream.h"

#include <cstdio>
#include <system_error>

#include "cli/hex_argument.h"
#include "cli/verbs.h"
#include "menu/composition_parser.h"
#include "menu/ig_loader.h"

namespace navelo::cli {
namespace fs = std::filesystem;

std::optional<StreamArgs> streamArgs(const std::vector<std::string>& args, std::size_t& used) {
    // Three or more arguments mean DIR CLIP PID unless the first is longer than ".m2ts" and ends
    // in it; e.g. "DISC 00001 1400" names DISC/STREAM/00001.m2ts with clip "00001".
    if (args.size() >= 3 && !(args[0].size() > 5 && fs::path(args[0]).extension() == ".m2ts")) {
        used = 3;
        return StreamArgs{fs::path(args[0]) / "STREAM" / (args[1] + ".m2ts"), args[2], args[1]};
    }
    if (args.size() >= 2) {
        used = 2;
        return StreamArgs{fs::path(args[0]), args[1], {}};
    }
    return std::nullopt;
}

std::optional<IgMenu> loadMenu(const StreamArgs& s, std::size_t composition) {
    std::error_code ec;
    if (!fs::exists(s.file, ec)) {
        printError(s.clip.empty() ? "The file " + s.file.string() + " does not exist"
                                  : "Clip " + s.clip + " is missing: " + s.file.string() + " does not exist");
        return std::nullopt;
    }
    const auto pid = parseHex(s.pidText, 4);
    // A file that is not regular, is empty, or whose size cannot be read is treated like a wrong
    // PID.
    const bool usable = fs::is_regular_file(s.file, ec) && fs::file_size(s.file, ec) > 0 && !ec;
    if (!pid || !isIgPid(*pid) || !usable) {
        printError("Not an IGS");
        return std::nullopt;
    }
    auto loaded = loadIgStream(s.file, static_cast<std::uint16_t>(*pid), {});
    if (!loaded) {
        printError(loaded.error().message);
        return std::nullopt;
    }
    for (const auto& p : loaded->menu.problems) std::fprintf(stderr, "%s\n", p.c_str());
    const IgMenu& m = loaded->menu;
    if (m.compositions.empty() && m.objects.empty() && m.palettes.empty()) {
        printError("Not an IGS");
        return std::nullopt;
    }
    // Composition 0 keeps the load as it is; for another one, only the problems added by the
    // switch are printed, counted from the size taken before it.
    if (composition != 0) {
        const std::size_t before = loaded->menu.problems.size();
        if (!chooseComposition(loaded->menu, composition)) {
            const std::size_t count = m.compositions.size();
            printError("Composition " + std::to_string(composition) + " does not exist (" + std::to_string(count) +
                       (count == 1 ? " composition)" : " compositions)"));
            return std::nullopt;
        }
        for (std::size_t i = before; i < m.problems.size(); ++i) std::fprintf(stderr, "%s\n", m.problems[i].c_str());
    }
    return std::move(loaded->menu);
}

}  // namespace navelo::cli
