#pragma once
// One read of a whole stream file that says what is in it: the packets of
// every PID, the packets lost to wrong sync bytes, and the breaks of each
// PID's continuity counter. The disc check compares it with the clip.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "clip/ts_pass.h"
#include "core/error.h"

namespace navelo {

struct PidSurvey {
    std::uint16_t pid = 0;
    std::uint64_t packets = 0;
    std::uint64_t continuityBreaks = 0;
    std::uint64_t firstBreakOffset = 0;  // the packet that broke it first
};

struct StreamSurvey {
    std::uint64_t fileSize = 0;
    std::uint64_t packets = 0;
    std::uint64_t damagedPackets = 0;  // lost to wrong sync bytes, in 192-byte steps
    std::optional<std::uint64_t> firstDamageOffset;
    std::uint64_t partialBytes = 0;  // a last packet cut short
    bool cancelled = false;
    std::vector<PidSurvey> pids;  // those with packets, by PID
    const PidSurvey* find(std::uint16_t pid) const;
};

// An Error when the file cannot be opened or read (offset where reading stopped).
Expected<StreamSurvey> surveyStream(const std::filesystem::path& file, const TsPassCallbacks& callbacks);

}  // namespace navelo
