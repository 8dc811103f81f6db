/*
 * Builds the JSON values that the file models share and prints them compactly. jsonObject reserves
 * the object's room and moves each member in. appendCompactJson walks a value recursively and
 * writes objects, arrays, booleans, null, integers and plain ASCII strings itself. It hands every
 * other string and type to the library's dump with bad UTF-8 replaced, so both paths give the same
 * text. codedJson, textJson and extensionDataJson turn the files' 8-bit text and coded fields into
 * UTF-8 strings and objects, and hexBytes prints kept bytes.
 */
#include "core/json_model.h"

#include <charconv>

#include "core/text.h"

namespace navelo {

std::string jsonSchemaTag(std::string_view kind) { return std::string(kind) + "/" + std::to_string(kJsonModelVersion); }

JsonModel jsonObject(std::initializer_list<JsonMember> members) {
    JsonModel j = JsonModel::object();
    auto& object = j.get_ref<JsonModel::object_t&>();
    object.reserve(members.size());
    // value is a mutable member, so it can be moved out of the const list element; the key is only
    // a view and is copied into an owned string.
    for (const auto& member : members) object.emplace_back(std::string(member.key), std::move(member.value));
    return j;
}

namespace {

// Text that prints as it is: printable ASCII without a quote or a backslash.
bool plainText(std::string_view text) {
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // Any byte from 0x80 up fails, so every non-ASCII string, valid UTF-8 or not, goes to the
        // library, which escapes it and replaces bad sequences.
        if (b < 0x20 || b > 0x7E || c == '"' || c == '\\') return false;
    }
    return true;
}

void appendString(std::string& out, const std::string& text) {
    if (!plainText(text)) {
        // Escapes and the replacement of bad UTF-8 are the library's to get right.
        out += JsonModel(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

template <class Number>
void appendNumber(std::string& out, Number n) {
    // 24 chars hold the longest integer: the 20 digits of the largest uint64, or a minus sign and
    // 19 digits. to_chars writes no terminator, so only [digits, end) is appended.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

}  // namespace

void appendCompactJson(std::string& out, const JsonModel& value) {
    switch (value.type()) {
    case JsonModel::value_t::object: {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : value.get_ref<const JsonModel::object_t&>()) {
            if (!first) out += ',';
            first = false;
            appendString(out, key);
            out += ':';
            appendCompactJson(out, member);
        }
        out += '}';
        return;
    }
    case JsonModel::value_t::array: {
        out += '[';
        bool first = true;
        for (const auto& element : value.get_ref<const JsonModel::array_t&>()) {
            if (!first) out += ',';
            first = false;
            appendCompactJson(out, element);
        }
        out += ']';
        return;
    }
    case JsonModel::value_t::string: return appendString(out, value.get_ref<const std::string&>());
    case JsonModel::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
    // Unsigned and signed integers are read as their own types, so a value above the int64 range,
    // such as 18446744073709551615, prints whole.
    case JsonModel::value_t::number_unsigned: return appendNumber(out, value.get<std::uint64_t>());
    case JsonModel::value_t::number_integer: return appendNumber(out, value.get<std::int64_t>());
    case JsonModel::value_t::null: out += "null"; return;
    default:
        // Floating point, binary and discarded values: none in the models; the library prints them.
        out += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
    }
}

JsonModel codedJson(std::uint32_t value, std::string_view name) {
    return jsonObject({{"value", value}, {"name", latin1ToUtf8(name)}});
}

std::string hexBytes(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        // High nibble first: 0x1A gives kDigits[1] then kDigits[10], "1A".
        s += kDigits[b >> 4];
        s += kDigits[b & 15];
    }
    return s;
}

std::string textJson(std::string_view latin1) { return latin1ToUtf8(latin1); }

JsonModel extensionDataJson(const TExtensionData& block) {
    JsonModel entries = JsonModel::array();
    for (const auto& e : block.entries) {
        entries.push_back(jsonObject({{"ID1", e.ID1},
                                      {"ID2", e.ID2},
                                      {"ext_data_start_address", e.ext_data_start_address},
                                      {"ext_data_length", e.ext_data_length}}));
    }
    return jsonObject({{"length", block.length},
                       {"data_block_start_address", block.data_block_start_address},
                       {"number_of_ext_data_entries", block.number_of_ext_data_entries},
                       {"entries", std::move(entries)},
                       {"data", hexBytes(block.data)}});
}

}  // namespace navelo
