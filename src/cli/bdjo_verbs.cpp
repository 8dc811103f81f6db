// `show bdjo`: what the BD&JO tab shows after reading one BD-J object.
#include <cstdio>
#include <filesystem>

#include "bdjo/bdjo_file.h"
#include "bdjo/bdjo_json.h"
#include "bdjo/bdjo_rows.h"
#include "cli/grid_output.h"
#include "cli/verbs.h"
#include "core/field_reader.h"

namespace navelo::cli {
namespace fs = std::filesystem;

namespace {
// Renders a flag as "1" or "0" for a label.
std::string tick(bool on) { return on ? "1" : "0"; }
}  // namespace

// Exits with 1 when the file cannot be opened or read, and with 0 otherwise. With the JSON option,
// the whole model is printed and the function returns before any label is built.
int runShowBdjo(const std::string& dir, const std::string& name, const CommonOptions& options) {
    auto in = FieldReader::open(fs::path(dir) / "BDJO" / (name + ".bdjo"));
    if (!in) {
        printError(in.error().message);
        return 1;
    }
    auto read = readBdjo(*in);
    if (!read) {
        printError(read.error().describe());
        return 1;
    }
    const TBDJO& m = *read;
    if (options.json) {
        printJson(bdjoJson(m));
        return 0;
    }

    // Labels and grids are printed in the order they are added here.
    ShowOutput out(options.json);
    out.label("eDefaultFont", defaultFontText(m));
    out.label("heInitHAVi", initialHaviText(m));
    out.label("cbMenuCallMask", tick(menuCallMaskTicked(m)));
    out.label("cbTitleSearchMask", tick(titleSearchMaskTicked(m)));
    out.grid(appCacheGrid(m));
    out.label("cbAccesAll", tick(accessToAllTicked(m)));
    out.label("cbAutostartfPL", tick(autostartFirstPlayListTicked(m)));
    out.grid(accessiblePlayListGrid(m));
    out.grid(applicationGrid(m));
    const auto& apps = m.ApplicationManagementTable.applications;
    for (std::size_t i = 0; i < apps.size(); ++i) {
        // The per-application grids are tagged with the application's index from 0, the same
        // number as in the first column of the application grid.
        out.grid(profileGrid(apps[i]), std::to_string(i));
        out.grid(nameGrid(apps[i]), std::to_string(i));
        out.grid(parameterGrid(apps[i]), std::to_string(i));
    }
    // One label per key box, named by its control name.
    for (const auto& box : kKeyInterestBoxes) out.label(std::string(box.name), tick(keyInterest(m, box)));
    out.label("eDirectoryPath", directoryPathText(m));
    out.print(stdout);
    return 0;
}

}  // namespace navelo::cli
