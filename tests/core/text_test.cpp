/*
 * Checks the number, name and encoding helpers of core/text.h against fixed inputs and expected
 * outputs.
 */
#include <gtest/gtest.h>

#include "core/text.h"

using namespace navelo;

TEST(Text, NumberHelpers) {
    EXPECT_EQ(zeroPad(7, 3), "007");
    EXPECT_EQ(zeroPad(12345, 3), "12345");
    EXPECT_EQ(hexUpper(0xab, 8), "000000AB");
    // Characters that are not hex digits are skipped without stopping the read, so $12 ab-Z yields
    // 0x12AB. Text with no hex digit yields 0.
    EXPECT_EQ(readHexLenient("$12 ab-Z"), 0x12ABu);
    EXPECT_EQ(readHexLenient("xyz"), 0u);
    struct Case {
        const char* text;
        std::int64_t value;
    };
    // A sign must touch the digits: " - 5" yields 0, and reading stops at the first non-digit.
    for (const Case c : {Case{"  42abc", 42}, Case{"-7", -7}, Case{"+3", 3}, Case{"abc", 0}, Case{"", 0}, Case{" - 5", 0}}) {
        EXPECT_EQ(readDecimalLenient(c.text), c.value) << c.text;
    }
}

TEST(Text, NamesAndEncodings) {
    EXPECT_EQ(withoutExtension("00001.mpls"), "00001");
    EXPECT_EQ(withoutExtension("a.b.c"), "a.b");
    EXPECT_EQ(withoutExtension("noext"), "noext");
    EXPECT_EQ(latin1ToUtf8("caf\xE9"), "caf\xC3\xA9");
    EXPECT_EQ(utf8ToLatin1("caf\xC3\xA9"), "caf\xE9");
    // A three-byte character outside Latin-1 becomes a single ?.
    EXPECT_EQ(utf8ToLatin1("\xE2\x82\xAC"), "?");
}

TEST(Text, SafeFileNames) {
    struct Case {
        std::string in;
        std::string out;
    };
    // Separators, reserved and control characters each become _, and empty, . and .. become _. In
    // ../up only the slash is replaced, leaving .._up.
    const Case cases[] = {
        {"00001_PID1011_AVC_1080p_23.976_16_9.vis", "00001_PID1011_AVC_1080p_23.976_16_9.vis"},
        {"00006_PID1100_LPCM_Stereo_c_48/96_e_192_kHz_eng.aus", "00006_PID1100_LPCM_Stereo_c_48_96_e_192_kHz_eng.aus"},
        {"a\\b/c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
        {std::string("tab\tnl\ncr\rnul") + '\0' + "del\x7F", "tab_nl_cr_nul_del_"},
        {"caf\xE9 & more-(1)[2]{3}.txt", "caf\xE9 & more-(1)[2]{3}.txt"},  // allowed everywhere
        {"ends with a full stop.", "ends with a full stop."},
        {"", "_"},
        {".", "_"},
        {"..", "_"},
        {"../up", ".._up"},
        {"...", "..."},
    };
    for (const auto& c : cases) EXPECT_EQ(safeFileName(c.in), c.out) << c.in;
}
