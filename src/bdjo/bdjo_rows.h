#pragma once
// The exact cell and field texts of the BD&JO tab.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bdjo/bdjo_model.h"
#include "navigation/navigation_rows.h"

namespace navelo {

// The first column of every BD-J grid is a number without a header.
inline constexpr std::array<std::string_view, 4> kAppCacheGridHeader = {"", "entry type", "ref to name", "language"};
inline constexpr std::array<std::string_view, 2> kAccessiblePlayListGridHeader = {"", "PlayList"};
inline constexpr std::array<std::string_view, 16> kApplicationGridHeader = {
    "", "ctrl", "type", "orgID", "appID", "tag", "prior", "bind", "visib",
    "icon_loc", "base_dir", "classpath_ext", "init_classn.", "pr.", "na.", "pa."};
inline constexpr std::array<std::string_view, 3> kProfileGridHeader = {"", "profile", "version"};
inline constexpr std::array<std::string_view, 3> kNameGridHeader = {"", "lang", "name"};
inline constexpr std::array<std::string_view, 2> kParameterGridHeader = {"", "parameter"};

// The eleven key check boxes: control name, caption and the bit of the KeyInterestTable word.
struct KeyInterestBox {
    std::string_view name;
    std::string_view caption;
    int bit;
};
inline constexpr std::array<KeyInterestBox, 11> kKeyInterestBoxes = {{
    {"cbVK_Play", "Play", 31},
    {"cbVK_Stop", "Stop", 30},
    {"cbVK_Ffw", "FFW", 29},
    {"cbVK_Rew", "REW", 28},
    {"cbVK_Next", "Next", 27},
    {"cbVK_Prev", "Prev.", 26},
    {"cbVK_Pause", "Pause", 25},
    {"cbVK_Stilloff", "Still off", 24},
    {"cbVK_sAudio", "sec.audio", 23},
    {"cbVK_sVideo", "sec.video", 22},
    {"cbVK_PGtext", "PG TextST", 21},
}};
bool keyInterest(const TBDJO& model, const KeyInterestBox& box);

// ---- Fields ----
std::string defaultFontText(const TBDJO& model);   // eDefaultFont
std::string initialHaviText(const TBDJO& model);   // heInitHAVi: one hexadecimal digit
bool menuCallMaskTicked(const TBDJO& model);       // cbMenuCallMask
bool titleSearchMaskTicked(const TBDJO& model);    // cbTitleSearchMask
bool accessToAllTicked(const TBDJO& model);        // cbAccesAll
bool autostartFirstPlayListTicked(const TBDJO& model);  // cbAutostartfPL
std::string directoryPathText(const TBDJO& model);  // eDirectoryPath

// ---- Rows and grids ----
std::vector<std::string> appCacheRow(std::size_t index, const TAppCacheEntry& entry);
std::vector<std::string> applicationRow(std::size_t index, const Tapplication& application);
std::vector<std::string> profileRow(std::size_t index, const Tapplication_profile& profile);

GridText appCacheGrid(const TBDJO& model);            // sgAppCacheInf
GridText accessiblePlayListGrid(const TBDJO& model);  // sgAccPLs
GridText applicationGrid(const TBDJO& model);         // sgAppManage
GridText profileGrid(const Tapplication& application);    // sgProfiles
GridText nameGrid(const Tapplication& application);       // sgNames
GridText parameterGrid(const Tapplication& application);  // sgParams

}  // namespace navelo
