#pragma once
// Loading a clip's IG stream: one transport-stream pass gathers the PID's PES
// data, the segment parser files its segments, and the composition is parsed
// into pages once the whole stream has been read.
#include <cstdint>
#include <filesystem>
#include <optional>

#include "clip/ts_pass.h"
#include "core/error.h"
#include "menu/ig_model.h"
#include "menu/segment_parser.h"

namespace navelo {

// 0x1400..0x14FF.
inline bool isIgPid(std::uint32_t pid) { return (pid >> 8) == 0x14; }

inline constexpr std::uint32_t kMenuBlockPackets = 729;

struct IgLoadResult {
    IgMenu menu;
    TsPassResult pass;
    bool cancelled = false;
};

// The pass over the file; progress once per block of 729 packets. The pages
// (of the first composition) are parsed only when the pass completes (not
// after a cancel). `heldLimit`: see IgSegmentParser.
Expected<IgLoadResult> loadIgStream(const std::filesystem::path& file, std::uint16_t pid, const TsPassCallbacks& callbacks,
                                    std::uint64_t heldLimit = kMaxHeldIgBytes);

}  // namespace navelo
