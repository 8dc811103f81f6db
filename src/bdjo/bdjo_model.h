/*
 * Plain value types for a BD-J object as read. TBDJO is the root: it holds the header texts, six
 * start addresses and the TerminalInfo values directly, then one struct per block, down to the
 * per-application profiles, names and parameters. Every type defaults operator==, so two models
 * compare member by member, vectors included. Stored counts and lengths sit beside the decoded
 * containers, and nothing in these types keeps the two in agreement. Comments giving a bit width
 * say how many bits of the file fill a wider integer.
 */
#pragma once
// A BD-J object (BDJO/xxxxx.bdjo): the terminal settings, application cache,
// accessible PlayLists, applications, key interest and file access of a Java
// title. The files are only ever read and shown.
#include <cstdint>
#include <string>
#include <vector>

namespace navelo {

// One application cache entry: an entry type plus a 5-character reference name and a 3-character
// language.
struct TAppCacheEntry {
    std::uint8_t entry_type = 0;
    std::string ref_to_name;    // 5 characters
    std::string language_code;  // 3 characters
    bool operator==(const TAppCacheEntry&) const = default;
};

struct TAppCacheInfo {
    std::uint32_t length = 0;
    // number_of_entries is the count stored in the file; entries holds what was decoded.
    std::uint8_t number_of_entries = 0;
    std::vector<TAppCacheEntry> entries;
    bool operator==(const TAppCacheInfo&) const = default;
};

struct TTableOfAccessiblePlayLists {
    std::uint32_t length = 0;
    // An 11-bit count, so at most 2047 PlayLists.
    std::uint16_t number_of_accessible_PlayLists = 0;  // 11 bits
    std::uint8_t access_to_all_flag = 0;
    std::uint8_t autostart_first_PlayList_flag = 0;
    std::vector<std::string> PlayList_file_names;  // 5 characters each
    bool operator==(const TTableOfAccessiblePlayLists&) const = default;
};

struct Tapplication_profile {
    std::uint16_t application_profile = 0;
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    std::uint8_t micro = 0;
    bool operator==(const Tapplication_profile&) const = default;
};

struct Tapplication_name {
    std::string language_code;  // 3 characters
    std::uint8_t name_length = 0;
    std::string name;
    bool operator==(const Tapplication_name&) const = default;
};

struct Tparameter {
    std::uint8_t length = 0;
    std::string text;
    bool operator==(const Tparameter&) const = default;
};

// One application of the management table, with its descriptor values, profiles, names, locator
// and path texts, and parameters.
struct Tapplication {
    std::uint8_t application_control_code = 0;
    std::uint8_t application_type = 0;
    std::uint32_t organization_id = 0;
    std::uint16_t application_id = 0;
    std::uint8_t descriptor_tag = 0;
    std::uint32_t descriptor_length = 0;
    // With 4 bits, at most 15 profiles can be announced.
    std::uint16_t number_of_profiles = 0;  // 4 bits
    std::vector<Tapplication_profile> profiles;
    std::uint8_t application_priority = 0;
    std::uint8_t application_binding = 0;  // 2 bits
    // The row view shows only the value of bit 2 of this field.
    std::uint8_t visibility = 0;           // 2 bits
    // A length in bytes of the name area, not a number of names.
    std::uint16_t application_names_length = 0;
    std::vector<Tapplication_name> names;
    std::uint8_t icon_locator_length = 0;
    std::string icon_locator;
    std::uint16_t icon_flags = 0;
    std::uint8_t base_directory_length = 0;
    std::string base_directory;
    std::uint8_t classpath_extension_length = 0;
    std::string classpath_extension;
    std::uint8_t initial_class_name_length = 0;
    std::string initial_class_name;
    // A length in bytes of the parameter area; parameters holds the decoded entries.
    std::uint8_t parameters_length = 0;
    std::vector<Tparameter> parameters;
    bool operator==(const Tapplication&) const = default;
};

struct TApplicationManagementTable {
    std::uint32_t length = 0;
    std::uint8_t number_of_applications = 0;
    std::vector<Tapplication> applications;
    bool operator==(const TApplicationManagementTable&) const = default;
};

// FileAccessInfo keeps its paths as one undivided text of the stated 16-bit length.
struct TFilAccesInfo {
    std::uint16_t length = 0;
    std::string directory_paths;
    bool operator==(const TFilAccesInfo&) const = default;
};

struct TBDJO {
    std::string type_indicator;  // "BDJO"
    std::string version_number;  // "0100", "0200" or "0300"
    std::uint32_t TerminalInfo_start_address = 0;  // read, not used: TerminalInfo always follows the header
    std::uint32_t AppCacheInfo_start_address = 0;
    std::uint32_t TableOfAccessiblePlayLists_start_address = 0;
    std::uint32_t ApplicationManagementTable_start_address = 0;
    std::uint32_t KeyInterestTable_start_address = 0;
    std::uint32_t FileAccessInfo_start_address = 0;
    std::uint32_t TerminalInfo_length = 0;
    std::string default_font_file_name;  // 5 characters
    std::uint8_t initial_HAVi_configuration_id = 0;  // 4 bits
    std::uint8_t menu_call_mask = 0;
    std::uint8_t title_search_mask = 0;
    TAppCacheInfo AppCacheInfo;
    TTableOfAccessiblePlayLists TableOfAccessiblePlayLists;
    TApplicationManagementTable ApplicationManagementTable;
    // Bits 31 to 21 map to the eleven key boxes in kKeyInterestBoxes, Play first.
    std::uint32_t KeyInterestTable = 0;  // key flags from bit 31 down
    TFilAccesInfo FileAccessInfo;
    bool operator==(const TBDJO&) const = default;
};

}  // namespace navelo
