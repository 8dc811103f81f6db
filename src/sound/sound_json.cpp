/*
 * Converts the model into a JSON tree, field by field, taking the values as the model holds them.
 * The addresses and lengths therefore reflect the last read or layOutSound, not a fresh layout.
 * The sample bytes appear only as a count, while every held extra byte is given in hex.
 */
#include "sound/sound_json.h"

#include "core/code_tables.h"
#include "core/json_model.h"

namespace navelo {

JsonModel soundJson(const TSND& m) {
    JsonModel entries = JsonModel::array();
    for (const auto& e : m.index.entries) {
        // Only code 1 is given a name for frequency and bits per sample; any other code gets an
        // empty name beside its number.
        entries.push_back({{"channel_configuration", codedJson(e.channel_configuration, soundChannelName(e.channel_configuration))},
                           {"sampling_frequency", codedJson(e.sampling_frequency, e.sampling_frequency == 1 ? "48 kHz" : "")},
                           {"bits_per_sample", codedJson(e.bits_per_sample, e.bits_per_sample == 1 ? "16 bits" : "")},
                           {"reserved", e.reserved},
                           {"sound_data_start_address", e.sound_data_start_address},
                           {"sound_data_length", e.sound_data_length},
                           {"data_bytes", e.data.size()},
                           {"padding", hexBytes(e.padding)}});
    }
    return {{"navelo_schema", jsonSchemaTag("sound")},
            {"type_indicator", textJson(m.type_indicator)},
            {"version_number", textJson(m.version_number)},
            {"SoundData_start_address", m.SoundData_start_address},
            {"ExtensionData_start_address", m.ExtensionData_start_address},
            {"reserved", hexBytes(m.reserved)},
            {"SoundIndex",
             {{"length", m.index.length},
              {"reserved", m.index.reserved},
              {"number_of_sound_entries", m.index.number_of_sound_entries},
              {"entries", std::move(entries)},
              {"tail", hexBytes(m.index.tail)}}},
            {"gap", hexBytes(m.gap)},
            {"lead", hexBytes(m.lead)},
            {"trailing", hexBytes(m.trailing)},
            {"ExtensionData", extensionDataJson(m.extension)}};
}

}  // namespace navelo
