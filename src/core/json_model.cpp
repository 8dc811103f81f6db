#include "core/json_model.h"

#include "core/text.h"

namespace navelo {

std::string jsonSchemaTag(std::string_view kind) { return std::string(kind) + "/" + std::to_string(kJsonModelVersion); }

JsonModel codedJson(std::uint32_t value, std::string_view name) {
    return {{"value", value}, {"name", latin1ToUtf8(name)}};
}

std::string hexBytes(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        s += kDigits[b >> 4];
        s += kDigits[b & 15];
    }
    return s;
}

std::string textJson(std::string_view latin1) { return latin1ToUtf8(latin1); }

JsonModel extensionDataJson(const TExtensionData& block) {
    JsonModel entries = JsonModel::array();
    for (const auto& e : block.entries) {
        entries.push_back({{"ID1", e.ID1},
                           {"ID2", e.ID2},
                           {"ext_data_start_address", e.ext_data_start_address},
                           {"ext_data_length", e.ext_data_length}});
    }
    return {{"length", block.length},
            {"data_block_start_address", block.data_block_start_address},
            {"number_of_ext_data_entries", block.number_of_ext_data_entries},
            {"entries", std::move(entries)},
            {"data", hexBytes(block.data)}};
}

}  // namespace navelo
