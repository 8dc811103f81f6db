#pragma once
// Reading one PlayList of a disc folder with the log lines a read writes:
// "Reading ...", an ERROR for a file that cannot be opened, is not a PlayList
// or is cut short, the progress texts, and what was found.
#include <optional>
#include <string>

#include "core/log.h"
#include "playlist/playlist_model.h"

namespace navelo {

// folder: the BDMV folder; name: the PlayList without extension. Nothing when
// the file could not be taken in whole (a PlayList cut short could not be
// saved either, so it is not shown in part).
std::optional<TMPLS> readPlayListOf(const std::string& folder, const std::string& name, Log& log);

}  // namespace navelo
