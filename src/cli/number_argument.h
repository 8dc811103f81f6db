#pragma once
// Whole-number command-line arguments: a value outside its range (a negative
// one for a count or an index among them) is a usage error naming the
// argument and the range, never a number wrapped round.
#include <cstdint>

#include <CLI/CLI.hpp>

namespace navelo::cli {

// Decimal digits only, optionally after a minus sign when min is negative,
// with a value from min to max.
CLI::Validator numberIn(std::int64_t min, std::uint64_t max);

// The largest index of a list whose count is an 8-bit or 16-bit field.
inline constexpr std::uint64_t kMaxIndex8 = 254;
inline constexpr std::uint64_t kMaxIndex16 = 65534;

}  // namespace navelo::cli
