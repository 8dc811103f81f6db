/*
 * Formats findings as text lines and tallies them by severity for a one-line summary.
 */
#include "disc/check/finding.h"

#include <fmt/format.h>

namespace navelo {

std::string_view severityName(Severity severity) {
    switch (severity) {
        case Severity::Error: return "error";
        case Severity::Warning: return "warning";
        case Severity::Info: return "info";
    }
    // Reached only for a value outside the three enumerators, which then reads as an error.
    return "error";
}

std::string findingLine(const Finding& f) {
    // An empty where leaves just the message, with no ": " before it.
    std::string text = f.where.empty() ? f.message : f.where + ": " + f.message;
    return fmt::format("{}  {}  {}  [{}]", severityName(f.severity), f.file, text, f.rule);
}

FindingCounts countFindings(const Findings& findings) {
    FindingCounts c;
    for (const auto& f : findings) {
        switch (f.severity) {
            case Severity::Error: ++c.errors; break;
            case Severity::Warning: ++c.warnings; break;
            case Severity::Info: ++c.infos; break;
        }
    }
    return c;
}

std::string findingSummary(const Findings& findings) {
    if (findings.empty()) return "No findings.";
    const auto c = countFindings(findings);
    // "info" takes no plural: 1 error and 2 warnings give "1 error, 2 warnings, 0 info".
    return fmt::format("{} error{}, {} warning{}, {} info", c.errors, c.errors == 1 ? "" : "s", c.warnings,
                       c.warnings == 1 ? "" : "s", c.infos);
}

}  // namespace navelo
