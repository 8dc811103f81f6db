#pragma once
// Pieces shared by the JSON models of every file kind: numbers stay numbers
// in the units the file stores, a coded field carries its number and its
// name, kept bytes are upper-case hexadecimal text, and the ExtensionData()
// block is printed like any other structure of its file.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/extension_data.h"

namespace navelo {

// Keys keep the order the file has its fields in.
using JsonModel = nlohmann::ordered_json;

// Bump a kind's version when a field changes meaning or goes away.
inline constexpr int kJsonModelVersion = 1;
// "playlist/1".
std::string jsonSchemaTag(std::string_view kind);

// {"value": 27, "name": "AVC"}; the name is "" for a code without one.
JsonModel codedJson(std::uint32_t value, std::string_view name);
// "00FF1A"; "" for no bytes.
std::string hexBytes(std::span<const std::uint8_t> bytes);
// An 8-bit text of the file as UTF-8.
std::string textJson(std::string_view latin1);
// The whole block: header, entry table and every byte after it.
JsonModel extensionDataJson(const TExtensionData& block);

}  // namespace navelo
