/*
 * Turns a BD-J object that has already been read into a JSON model that follows the object's own
 * layout, field by field. applicationJson builds one application's object. bdjoJson gathers the
 * application cache entries, the accessible PlayList names and the applications into arrays, then
 * nests them under block names next to the header and TerminalInfo values. Stored counts and
 * lengths are written as read, beside arrays that are built from the decoded vectors. This lets a
 * count that disagrees with its entries show up in the output. Text fields pass through textJson,
 * and numbers are written unchanged.
 */
#include "bdjo/bdjo_json.h"

#include "bdjo/bdjo_rows.h"
#include "core/json_model.h"

namespace navelo {

namespace {

// Builds the profile, name and parameter arrays first, then moves them into the finished object.
// number_of_profiles and application_names_length therefore appear as stored, while the arrays
// hold what was decoded.
JsonModel applicationJson(const Tapplication& a) {
    JsonModel profiles = JsonModel::array();
    for (const auto& p : a.profiles) {
        // Each profile keeps its version as three separate numbers; only the grid joins them as
        // "major.minor.micro".
        profiles.push_back({{"application_profile", p.application_profile}, {"major", p.major}, {"minor", p.minor}, {"micro", p.micro}});
    }
    JsonModel names = JsonModel::array();
    for (const auto& n : a.names) {
        // name_length is the stored byte count of the name, kept next to the decoded text.
        names.push_back({{"language_code", textJson(n.language_code)}, {"name_length", n.name_length}, {"name", textJson(n.name)}});
    }
    JsonModel parameters = JsonModel::array();
    // Each parameter keeps its stored length beside its text.
    for (const auto& p : a.parameters) parameters.push_back({{"length", p.length}, {"text", textJson(p.text)}});
    // Keys repeat the model's field names, so the JSON can be read against the structure of the
    // file.
    return {{"application_control_code", a.application_control_code},
            {"application_type", a.application_type},
            {"organization_id", a.organization_id},
            {"application_id", a.application_id},
            {"descriptor_tag", a.descriptor_tag},
            {"descriptor_length", a.descriptor_length},
            {"number_of_profiles", a.number_of_profiles},
            {"profiles", std::move(profiles)},
            {"application_priority", a.application_priority},
            {"application_binding", a.application_binding},
            {"visibility", a.visibility},
            {"application_names_length", a.application_names_length},
            {"names", std::move(names)},
            {"icon_locator_length", a.icon_locator_length},
            {"icon_locator", textJson(a.icon_locator)},
            {"icon_flags", a.icon_flags},
            {"base_directory_length", a.base_directory_length},
            {"base_directory", textJson(a.base_directory)},
            {"classpath_extension_length", a.classpath_extension_length},
            {"classpath_extension", textJson(a.classpath_extension)},
            {"initial_class_name_length", a.initial_class_name_length},
            {"initial_class_name", textJson(a.initial_class_name)},
            {"parameters_length", a.parameters_length},
            {"parameters", std::move(parameters)}};
}

}  // namespace

// The key interest part is derived, not stored: the raw word is kept and also split into one
// boolean per key box.
JsonModel bdjoJson(const TBDJO& m) {
    JsonModel cache = JsonModel::array();
    // Cache entries are written in file order, with their reference name and language as text.
    for (const auto& e : m.AppCacheInfo.entries) {
        cache.push_back({{"entry_type", e.entry_type}, {"ref_to_name", textJson(e.ref_to_name)}, {"language_code", textJson(e.language_code)}});
    }
    JsonModel playLists = JsonModel::array();
    // PlayList names become a plain array of texts, with no numbering; their position is their
    // index.
    for (const auto& n : m.TableOfAccessiblePlayLists.PlayList_file_names) playLists.push_back(textJson(n));
    JsonModel apps = JsonModel::array();
    for (const auto& a : m.ApplicationManagementTable.applications) apps.push_back(applicationJson(a));
    // keys maps each box caption to its bit of KeyInterestTable. For example, a word of 0x80000000
    // gives "Play" true and every other caption false. Only bits 31 down to 21 have a box, so
    // lower bits are visible only in "word".
    JsonModel keys = JsonModel::object();
    for (const auto& box : kKeyInterestBoxes) keys[textJson(box.caption)] = keyInterest(m, box);
    // The start addresses are the raw values from the header. The TerminalInfo values are flat
    // members of TBDJO and are grouped into one object here.
    return {{"navelo_schema", jsonSchemaTag("bdjo")},
            {"type_indicator", textJson(m.type_indicator)},
            {"version_number", textJson(m.version_number)},
            {"TerminalInfo_start_address", m.TerminalInfo_start_address},
            {"AppCacheInfo_start_address", m.AppCacheInfo_start_address},
            {"TableOfAccessiblePlayLists_start_address", m.TableOfAccessiblePlayLists_start_address},
            {"ApplicationManagementTable_start_address", m.ApplicationManagementTable_start_address},
            {"KeyInterestTable_start_address", m.KeyInterestTable_start_address},
            {"FileAccessInfo_start_address", m.FileAccessInfo_start_address},
            {"TerminalInfo",
             {{"length", m.TerminalInfo_length},
              {"default_font_file_name", textJson(m.default_font_file_name)},
              {"initial_HAVi_configuration_id", m.initial_HAVi_configuration_id},
              {"menu_call_mask", m.menu_call_mask},
              {"title_search_mask", m.title_search_mask}}},
            {"AppCacheInfo", {{"length", m.AppCacheInfo.length}, {"number_of_entries", m.AppCacheInfo.number_of_entries}, {"entries", std::move(cache)}}},
            {"TableOfAccessiblePlayLists",
             {{"length", m.TableOfAccessiblePlayLists.length},
              {"number_of_accessible_PlayLists", m.TableOfAccessiblePlayLists.number_of_accessible_PlayLists},
              {"access_to_all_flag", m.TableOfAccessiblePlayLists.access_to_all_flag},
              {"autostart_first_PlayList_flag", m.TableOfAccessiblePlayLists.autostart_first_PlayList_flag},
              {"PlayList_file_names", std::move(playLists)}}},
            {"ApplicationManagementTable",
             {{"length", m.ApplicationManagementTable.length},
              {"number_of_applications", m.ApplicationManagementTable.number_of_applications},
              {"applications", std::move(apps)}}},
            {"KeyInterestTable", {{"word", m.KeyInterestTable}, {"keys", std::move(keys)}}},
            {"FileAccessInfo", {{"length", m.FileAccessInfo.length}, {"directory_paths", textJson(m.FileAccessInfo.directory_paths)}}}};
}

}  // namespace navelo
