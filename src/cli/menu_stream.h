#pragma once
// The IG stream a menu verb names: DIR CLIP PID or FILE.m2ts PID, and its load.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "menu/ig_model.h"

namespace navelo::cli {

struct StreamArgs {
    std::filesystem::path file;
    std::string pidText;
    std::string clip;  // empty for FILE.m2ts PID
};

// The stream named by the leading arguments; `used` is how many they were.
std::optional<StreamArgs> streamArgs(const std::vector<std::string>& args, std::size_t& used);

// The load, or nullopt after the message on stderr. A stream in which no IG
// segment was found (no such PID in it, not a transport stream, too short for
// one packet) is "Not an IGS", as a PID outside 0x14xx is; a file or clip
// that is not there says so.
// composition: the one of the stream to make the menu's own (0: the first);
// one that does not exist is an error.
std::optional<IgMenu> loadMenu(const StreamArgs& s, std::size_t composition = 0);

}  // namespace navelo::cli
