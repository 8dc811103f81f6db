// The pieces dump is made of fast: jsonObject builds what JsonModel's braces
// build, and appendCompactJson prints what dump(-1) prints.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/json_model.h"

using namespace navelo;

namespace {

// Uses the library's compact dump with no indent and ASCII escaping off. Invalid UTF-8 is replaced
// with U+FFFD instead of throwing, which is the output appendCompactJson must reproduce.
std::string libraryText(const JsonModel& value) { return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

std::string appended(const JsonModel& value) {
    std::string out = "prefix ";
    appendCompactJson(out, value);
    // rfind with position 0 only tests whether the string starts with the prefix, which shows the
    // text was appended rather than overwritten.
    EXPECT_EQ(out.rfind("prefix ", 0), 0u) << "appends, keeps what was there";
    return out.substr(7);
}

}  // namespace

// The long key is there to exceed the short-string length, and values are moved in as well as
// copied.
TEST(JsonModel, JsonObjectEqualsTheBracesInOrderAndValues) {
    JsonModel list = JsonModel::array({1, 2, 3});
    JsonModel inner = {{"a", 1}, {"b", "two"}};
    const JsonModel braces = {{"z_first", 7u},
                              {"a_second", -3},
                              {"a key well past the short-string length", true},
                              {"inner", inner},
                              {"list", list},
                              {"empty", JsonModel::object()},
                              {"null", nullptr}};
    const JsonModel built = jsonObject({{"z_first", 7u},
                                        {"a_second", -3},
                                        {"a key well past the short-string length", true},
                                        {"inner", jsonObject({{"a", 1}, {"b", "two"}})},
                                        {"list", std::move(list)},
                                        {"empty", JsonModel::object()},
                                        {"null", nullptr}});
    EXPECT_TRUE(built == braces);
    EXPECT_EQ(libraryText(built), libraryText(braces)) << "same key order";
    // An empty initializer list must give an empty object, not null or an array.
    EXPECT_TRUE(jsonObject({}).is_object());
    EXPECT_TRUE(jsonObject({}).empty());
}

TEST(JsonModel, AppendCompactJsonPrintsWhatDumpPrints) {
    // The cases reach the edges of printing: the extreme 64-bit integers, each control character
    // class including 0x7F, valid and invalid UTF-8, a fraction, empty containers, and nested keys
    // that need escaping.
    const std::vector<JsonModel> cases = {
        nullptr,
        true,
        false,
        0,
        -1,
        std::numeric_limits<std::int64_t>::min(),
        std::numeric_limits<std::uint64_t>::max(),
        std::uint32_t{4294967295u},
        "",
        "plain text 00001.mpls",
        "quote \" and backslash \\",
        "control \b\f\n\r\t and \x01 \x1f and delete \x7f",
        "UTF-8 \xC3\xA9\xE2\x82\xAC",
        "bad UTF-8 \xC3 \xFF end",
        1.5,
        JsonModel::array(),
        JsonModel::object(),
        JsonModel::array({1, "two", JsonModel::array({3}), JsonModel::object()}),
        {{"z", 1}, {"a", {{"nested \"key\"", JsonModel::array({true, nullptr})}}}, {"k\xC3\xA9y", "v"}},
    };
    for (const auto& value : cases) EXPECT_EQ(appended(value), libraryText(value)) << libraryText(value);
}
