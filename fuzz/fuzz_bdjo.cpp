// BD-J object: the reader and the row texts of what it read.
#include "bdjo/bdjo_file.h"
#include "bdjo/bdjo_rows.h"
#include "fuzz_check.h"

using namespace navelo;

// Input readBdjo rejects ends the run with 0; every text and grid of the model is built and
// discarded, so only a crash or sanitizer report counts as a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto in = fuzz::readerOf("00000.bdjo", data, size);
    auto read = readBdjo(in);
    if (!read) return 0;
    const TBDJO& model = *read;
    (void)defaultFontText(model);
    (void)initialHaviText(model);
    (void)directoryPathText(model);
    (void)appCacheGrid(model);
    (void)accessiblePlayListGrid(model);
    (void)applicationGrid(model);
    // The three per-application grids run for every application the table holds.
    for (const auto& application : model.ApplicationManagementTable.applications) {
        (void)profileGrid(application);
        (void)nameGrid(application);
        (void)parameterGrid(application);
    }
    return 0;
}
