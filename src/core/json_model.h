#pragma once
// Pieces shared by the JSON models of every file kind: numbers stay numbers
// in the units the file stores, a coded field carries its number and its
// name, kept bytes are upper-case hexadecimal text, and the ExtensionData()
// block is printed like any other structure of its file.
#include <cstdint>
#include <initializer_list>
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

// One member of jsonObject({...}).
struct JsonMember {
    JsonMember(std::string_view k, JsonModel v) : key(k), value(std::move(v)) {}
    std::string_view key;
    mutable JsonModel value;  // moved out of the list, whose elements are const
};

// The object of the members given, in their order; each key given once.
// JsonModel's own braces make each member a two-element array first and grow
// the object member by member, and an ordered object that grows copies every
// member it holds, subtrees and all: this takes the room first and moves
// each value in.
JsonModel jsonObject(std::initializer_list<JsonMember> members);

// Appends `value` to `out` exactly as value.dump(-1, ' ', false, replace)
// gives it (compact, bad UTF-8 replaced), without the serializer's
// character-by-character output: the text of `dump`, where it is the cost.
void appendCompactJson(std::string& out, const JsonModel& value);

// {"value": 27, "name": "AVC"}; the name is "" for a code without one.
JsonModel codedJson(std::uint32_t value, std::string_view name);
// "00FF1A"; "" for no bytes.
std::string hexBytes(std::span<const std::uint8_t> bytes);
// An 8-bit text of the file as UTF-8.
std::string textJson(std::string_view latin1);
// The whole block: header, entry table and every byte after it.
JsonModel extensionDataJson(const TExtensionData& block);

}  // namespace navelo
