/*
 * Builds a CLI11 validator that reads decimal text digit by digit, so overflow and negative values
 * are caught before any conversion. It returns an empty string to accept the text or a message
 * naming the range to reject it.
 */
#include "cli/number_argument.h"

#include <cctype>
#include <string>

namespace navelo::cli {

CLI::Validator numberIn(std::int64_t min, std::uint64_t max) {
    const std::string range = std::to_string(min) + " to " + std::to_string(max);
    return CLI::Validator(
        [min, max, range](std::string& text) -> std::string {
            const std::string wanted = "a whole number from " + range;
            std::size_t at = 0;
            const bool negative = !text.empty() && text[0] == '-';
            if (negative) ++at;
            if (at == text.size()) return "'" + text + "' is not " + wanted;
            std::uint64_t value = 0;
            for (; at < text.size(); ++at) {
                const unsigned char c = static_cast<unsigned char>(text[at]);
                if (!std::isdigit(c)) return "'" + text + "' is not " + wanted;
                const unsigned digit = c - '0';
                // Stops before value * 10 + digit would pass UINT64_MAX.
                if (value > (UINT64_MAX - digit) / 10) return text + " is out of range: " + wanted;
                value = value * 10 + digit;
            }
            // -(min + 1) + 1 gives the size of a negative min without overflowing at INT64_MIN;
            // e.g. min -5 gives 5, so "-6" is below. With min 0 or more any negative text is
            // below, "-0" included.
            const bool below = negative ? (min >= 0 || value > static_cast<std::uint64_t>(-(min + 1)) + 1)
                                        : (min > 0 && value < static_cast<std::uint64_t>(min));
            if (below || (!negative && value > max)) return text + " is out of range: " + wanted;
            return {};
        },
        "INT in " + range);
}

}  // namespace navelo::cli
