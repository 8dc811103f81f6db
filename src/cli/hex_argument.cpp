/*
 * Strips an optional 0x or 0X and accepts 1 to maxDigits hex digits. With 4 digits, "0x1011" gives
 * 0x1011, while "10110" and "" are rejected.
 */
#include "cli/hex_argument.h"

#include <cctype>

namespace navelo::cli {

std::optional<std::uint32_t> parseHex(std::string text, std::size_t maxDigits) {
    if (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0) text = text.substr(2);
    if (text.empty() || text.size() > maxDigits) return std::nullopt;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    }
    return static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
}

}  // namespace navelo::cli
