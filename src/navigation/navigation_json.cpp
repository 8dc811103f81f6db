/*
 * Builds JSON models of index.bdmv, MovieObject.bdmv and single navigation commands. Each coded
 * field is paired with its text through codedJson and the text tables of navigation_rows.h.
 * indexJson and movieObjectJson walk the models in file order. Titles go through titleJson, and
 * first playback and top menu go through switchedEntryJson, which adds whether the window would
 * show them on. A movie-object count adds object_exists and can turn shown_on off, but it never
 * changes the stored references in the output.
 */
#include "navigation/navigation_json.h"

#include "core/json_model.h"
#include "navigation/navigation_rows.h"

namespace navelo {

namespace {

// "INDX" from the stored word.
std::string fourCharacters(std::uint32_t word) {
    std::string s;
    // Takes the bytes from most to least significant, the order they lie in the file.
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((word >> shift) & 0xFF);
    return textJson(s);
}

// For HDMV the playback code maps straight to its text. For BD-J, codes 2 and 3 use the texts of 0
// and 1. Every other case, including BD-J codes 0 and 1, gets an empty name.
std::string_view playbackTypeName(std::uint8_t objectType, std::uint8_t playback) {
    // BD-J titles number their two playback types 2 and 3.
    if (objectType == 2 && playback >= 2) return playbackTypeText(static_cast<std::uint8_t>(playback - 2));
    return objectType == 1 ? playbackTypeText(playback) : std::string_view{};
}

JsonModel titleJson(const TIndexTitle& e, std::optional<std::size_t> objectCount, bool hasTitleNumber) {
    JsonModel j = {{"object_type", codedJson(e.object_type, objectTypeText(e.object_type))},
                        {"access_type", codedJson(e.access_type, accessTypeText(e.access_type))},
                        {"playback_type", codedJson(e.playback_type, playbackTypeName(e.object_type, e.playback_type))}};
    // First playback and top menu leave title_number out, because the file stores no number for
    // them.
    if (hasTitleNumber) j["title_number"] = e.title_number;
    if (e.isHdmv()) {
        j["mobj_id_ref"] = e.mobj_id_ref;
        // object_exists appears only when a count is known. Example: with 3 objects, reference 2
        // gives true and reference 3 gives false.
        if (objectCount) j["object_exists"] = e.mobj_id_ref < *objectCount;
    } else {
        j["bdjo_file_name"] = textJson(e.bdjo_file_name);
    }
    return j;
}

JsonModel switchedEntryJson(const TIndexTitle& e, std::optional<std::size_t> objectCount) {
    JsonModel j = titleJson(e, objectCount, false);
    // The window shows such an entry switched off; the reference above stays as stored.
    bool on = e.isOn();
    // Example: with 3 loaded objects, an HDMV top menu referring to object 5 passes isOn but is
    // shown off. One referring to kNoObject is already off through isOn.
    if (on && e.isHdmv() && objectCount && e.mobj_id_ref >= *objectCount) on = false;
    j["shown_on"] = on;
    return j;
}

}  // namespace

// The text is the fifth cell of the rendered row. valid and forbidden come from the same
// rendering, so the JSON and the grid agree.
JsonModel commandJson(const NavigationCommand& c, CommandContext context) {
    const RenderedCommand r = renderCommand(c, 0, context);
    return {{"opword", c.opword},
            {"destination", c.destination},
            {"source", c.source},
            {"operand_count", c.operandCount()},
            {"group", codedJson(c.group(), commandGroupName(c.group()))},
            {"sub_group", codedJson(c.subGroup(), commandSubGroupName(c.group(), c.subGroup()))},
            {"option", codedJson(c.option(), commandOptionName(c.group(), c.subGroup(), c.option()))},
            {"immediate_destination", c.immediate1()},
            {"immediate_source", c.immediate2()},
            {"valid", r.valid},
            {"forbidden", r.forbidden},
            {"text", textJson(r.cells[4])}};
}

JsonModel indexJson(const TINDX& m, std::optional<std::size_t> movieObjectCount) {
    JsonModel titles = JsonModel::array();
    for (const auto& t : m.indexes.Titles) titles.push_back(titleJson(t, movieObjectCount, true));
    return {{"navelo_schema", jsonSchemaTag("index")},
            {"type_indicator", fourCharacters(m.type_indicator)},
            {"version_number", fourCharacters(m.version_number)},
            {"Indexes_start_address", m.Indexes_start_address},
            {"ExtensionData_start_address", m.ExtensionData_start_address},
            {"reserved", hexBytes(m.reserved)},
            {"AppInfoBDMV",
             {{"length", m.appinfo_length},
              {"flags", m.AppInfoBDMV_flags},
              {"content_provider_user_data", textJson(m.content_provider_user_data)},
              {"padding", hexBytes(m.appinfo_padding)}}},
            {"Indexes",
             {{"length", m.indexes.length},
              {"FirstPlayback", switchedEntryJson(m.indexes.FirstPlayback, movieObjectCount)},
              {"TopMenu", switchedEntryJson(m.indexes.TopMenu, movieObjectCount)},
              {"number_of_Titles", m.indexes.number_of_Titles},
              {"Titles", std::move(titles)}}},
            {"padding", hexBytes(m.padding)},
            {"ExtensionData", extensionDataJson(m.extension)},
            {"trailing", hexBytes(m.trailing)}};
}

JsonModel movieObjectJson(const TMOBJ& m) {
    JsonModel objects = JsonModel::array();
    for (const auto& o : m.objects.mobjs) {
        JsonModel commands = JsonModel::array();
        for (const auto& c : o.navigation_commands) commands.push_back(commandJson(c, CommandContext::MovieObject));
        // Each flag picks its text by its lowest bit, so a stored value above 1 still finds one of
        // the two texts while the raw value is passed alongside.
        objects.push_back({{"resume_intention_flag", codedJson(o.resume_intention_flag, kResumeItems[o.resume_intention_flag & 1])},
                           {"menu_call_mask", codedJson(o.menu_call_mask, kMaskItems[o.menu_call_mask & 1])},
                           {"title_search_mask", codedJson(o.title_search_mask, kMaskItems[o.title_search_mask & 1])},
                           {"number_of_navigation_commands", o.number_of_navigation_commands},
                           {"navigation_commands", std::move(commands)}});
    }
    return {{"navelo_schema", jsonSchemaTag("movie_object")},
            {"type_indicator", textJson(m.type_indicator)},
            {"version_number", textJson(m.version_number)},
            {"ExtensionData_start_address", m.ExtensionData_start_address},
            {"reserved", hexBytes(m.reserved)},
            {"MovieObjects",
             {{"length", m.objects.length},
              {"reserved", m.objects.reserved},
              {"number_of_mobjs", m.objects.number_of_mobjs},
              {"mobjs", std::move(objects)}}},
            {"padding", hexBytes(m.padding)},
            {"ExtensionData", extensionDataJson(m.extension)},
            {"trailing", hexBytes(m.trailing)}};
}

}  // namespace navelo
