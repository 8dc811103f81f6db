/*
 * Renders a BD-J object as the texts of the BD&JO tab: single field texts, check box states and
 * GridText tables. Every grid starts from a header whose first cell is empty, and its first column
 * numbers the rows. The top-level grids number from 0, while the per-application profile, name and
 * parameter grids number from 1. Disc texts are converted from Latin-1 to UTF-8 before they are
 * shown, and identifiers appear as fixed-width upper-case hexadecimal.
 */
#include "bdjo/bdjo_rows.h"

#include <fmt/format.h>

#include "core/text.h"

namespace navelo {

namespace {

// Copies the header array into the grid's header vector and leaves rows empty for the caller to
// fill; name is the grid's control name.
template <std::size_t N>
GridText gridOf(const char* name, const std::array<std::string_view, N>& header) {
    return GridText{name, std::vector<std::string>(header.begin(), header.end()), {}};
}

// Disc texts are bytes; the views show them as UTF-8.
std::string shown(const std::string& text) { return latin1ToUtf8(text); }

}  // namespace

// Shifts the word right by the box's bit and keeps the lowest bit. For example, a word of
// 0x40000000 sets Stop (bit 30) and leaves Play (bit 31) unset.
bool keyInterest(const TBDJO& m, const KeyInterestBox& box) { return ((m.KeyInterestTable >> box.bit) & 1) != 0; }

std::string defaultFontText(const TBDJO& m) { return shown(m.default_font_file_name); }
// The field has 4 bits, so one digit always suffices; for example, 10 shows as "A".
std::string initialHaviText(const TBDJO& m) { return hexUpper(m.initial_HAVi_configuration_id, 1); }
// These masks and flags count as ticked only when the value is exactly 1; any other non-zero value
// shows as unticked.
bool menuCallMaskTicked(const TBDJO& m) { return m.menu_call_mask == 1; }
bool titleSearchMaskTicked(const TBDJO& m) { return m.title_search_mask == 1; }
bool accessToAllTicked(const TBDJO& m) { return m.TableOfAccessiblePlayLists.access_to_all_flag == 1; }
bool autostartFirstPlayListTicked(const TBDJO& m) { return m.TableOfAccessiblePlayLists.autostart_first_PlayList_flag == 1; }
std::string directoryPathText(const TBDJO& m) { return shown(m.FileAccessInfo.directory_paths); }

std::vector<std::string> appCacheRow(std::size_t index, const TAppCacheEntry& e) {
    return {std::to_string(index), std::to_string(e.entry_type), shown(e.ref_to_name), shown(e.language_code)};
}

// Gives 16 cells in the order of kApplicationGridHeader. visibility & 2 yields "0" or "2", never
// "1": for example, 3 shows as "2" and 1 shows as "0". The last three cells are the sizes of the
// decoded vectors, not the stored counts.
std::vector<std::string> applicationRow(std::size_t index, const Tapplication& a) {
    return {std::to_string(index),
            std::to_string(a.application_control_code),
            std::to_string(a.application_type),
            hexUpper(a.organization_id, 8),
            hexUpper(a.application_id, 4),
            hexUpper(a.descriptor_tag, 2),
            std::to_string(a.application_priority),
            std::to_string(a.application_binding),
            // Only the bit that makes an application visible to the user counts here.
            std::to_string(a.visibility & 2),
            shown(a.icon_locator),
            shown(a.base_directory),
            shown(a.classpath_extension),
            shown(a.initial_class_name),
            std::to_string(a.profiles.size()),
            std::to_string(a.names.size()),
            std::to_string(a.parameters.size())};
}

// The version is joined from its three numbers, so major 1, minor 0, micro 0 shows as "1.0.0".
std::vector<std::string> profileRow(std::size_t index, const Tapplication_profile& p) {
    return {std::to_string(index + 1), hexUpper(p.application_profile, 4), fmt::format("{}.{}.{}", p.major, p.minor, p.micro)};
}

// Cache rows are numbered from 0, in file order.
GridText appCacheGrid(const TBDJO& m) {
    GridText g = gridOf("sgAppCacheInf", kAppCacheGridHeader);
    const auto& entries = m.AppCacheInfo.entries;
    for (std::size_t i = 0; i < entries.size(); ++i) g.rows.push_back(appCacheRow(i, entries[i]));
    return g;
}

GridText accessiblePlayListGrid(const TBDJO& m) {
    GridText g = gridOf("sgAccPLs", kAccessiblePlayListGridHeader);
    const auto& names = m.TableOfAccessiblePlayLists.PlayList_file_names;
    // Each PlayList row has only the number and the name.
    for (std::size_t i = 0; i < names.size(); ++i) g.rows.push_back({std::to_string(i), shown(names[i])});
    return g;
}

GridText applicationGrid(const TBDJO& m) {
    GridText g = gridOf("sgAppManage", kApplicationGridHeader);
    const auto& apps = m.ApplicationManagementTable.applications;
    for (std::size_t i = 0; i < apps.size(); ++i) g.rows.push_back(applicationRow(i, apps[i]));
    return g;
}

GridText profileGrid(const Tapplication& a) {
    GridText g = gridOf("sgProfiles", kProfileGridHeader);
    for (std::size_t i = 0; i < a.profiles.size(); ++i) g.rows.push_back(profileRow(i, a.profiles[i]));
    return g;
}

GridText nameGrid(const Tapplication& a) {
    GridText g = gridOf("sgNames", kNameGridHeader);
    for (std::size_t i = 0; i < a.names.size(); ++i) {
        // Names are numbered from 1; name_length is not shown.
        g.rows.push_back({std::to_string(i + 1), shown(a.names[i].language_code), shown(a.names[i].name)});
    }
    return g;
}

GridText parameterGrid(const Tapplication& a) {
    GridText g = gridOf("sgParams", kParameterGridHeader);
    // Parameters are numbered from 1, and their stored lengths are left out.
    for (std::size_t i = 0; i < a.parameters.size(); ++i) g.rows.push_back({std::to_string(i + 1), shown(a.parameters[i].text)});
    return g;
}

}  // namespace navelo
