#pragma once
// Hexadecimal command-line arguments: "1400" and "0x1400" alike.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace navelo::cli {

// At most maxDigits digits after an optional "0x"; nullopt for anything else.
std::optional<std::uint32_t> parseHex(std::string text, std::size_t maxDigits);

}  // namespace navelo::cli
