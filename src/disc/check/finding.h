#pragma once
// One thing the disc check found: how bad it is, which rule found it, where
// it is, and a message naming both ends of a broken reference.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace navelo {

// Error: a player will fail or play the wrong thing. Warning: legal, but
// almost surely a mistake. Info: worth knowing.
enum class Severity { Error, Warning, Info };

struct Finding {
    Severity severity = Severity::Error;
    std::string rule;   // stable id, e.g. "title-object-missing"
    std::string file;   // relative to the BDMV folder, spelled as on disk ("PLAYLIST/00001.mpls")
    std::string where;  // structure path or row ("object 3 command 12"); may be empty
    std::optional<std::uint64_t> offset;  // byte offset inside the file, where there is one
    std::string message;
    bool operator==(const Finding&) const = default;
};

using Findings = std::vector<Finding>;

std::string_view severityName(Severity severity);  // "error", "warning", "info"

// "error  PLAYLIST/00001.mpls  PlayItem 2: clip 00009 has no CLIPINF/00009.clpi  [playitem-clip-missing]"
std::string findingLine(const Finding& finding);

struct FindingCounts {
    std::size_t errors = 0, warnings = 0, infos = 0;
};
FindingCounts countFindings(const Findings& findings);
// "2 errors, 1 warning, 0 info" or "No findings."
std::string findingSummary(const Findings& findings);

}  // namespace navelo
