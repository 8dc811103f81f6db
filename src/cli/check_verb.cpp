// `check`: the disc check, one finding a line or as one JSON object.
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/verbs.h"
#include "disc/check/disc_check.h"

namespace navelo::cli {

// Exits with 1 when there is at least one error finding; warnings alone still give 0. The counts
// are taken once and used for both the JSON totals and the exit code.
int runCheck(const std::string& dir, bool json, bool streams) {
    CheckOptions options;
    options.streams = streams;
    const Findings findings = checkDisc(dir, options);
    const FindingCounts counts = countFindings(findings);
    if (json) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& f : findings) {
            // A finding without an offset gets JSON null rather than a number.
            list.push_back({{"severity", severityName(f.severity)},
                            {"rule", f.rule},
                            {"file", f.file},
                            {"where", f.where},
                            {"offset", f.offset ? nlohmann::json(*f.offset) : nlohmann::json(nullptr)},
                            {"message", f.message}});
        }
        const nlohmann::json out = {{"findings", list}, {"errors", counts.errors}, {"warnings", counts.warnings}};
        std::printf("%s\n", out.dump(2).c_str());
    } else {
        // The plain form prints one line per finding, followed by a summary line.
        for (const auto& f : findings) std::printf("%s\n", findingLine(f).c_str());
        std::printf("%s\n", findingSummary(findings).c_str());
    }
    return counts.errors > 0 ? 1 : 0;
}

}  // namespace navelo::cli
