#include "clip/progress_text.h"

#include <fmt/format.h>

namespace navelo {

std::string elapsedText(std::chrono::milliseconds elapsed) {
    const long long total = std::max<long long>(0, elapsed.count() / 1000);
    // A time of day: past a day the hours start again.
    const long long seconds = total % 86400;
    return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

std::string progressLine(std::uint64_t done, std::uint64_t total, std::chrono::milliseconds elapsed) {
    std::chrono::milliseconds remaining{0};
    if (done > 0) {
        const double whole = static_cast<double>(elapsed.count()) * static_cast<double>(total) / static_cast<double>(done);
        remaining = std::chrono::milliseconds(static_cast<long long>(whole) - elapsed.count() + 1000);
    }
    return fmt::format("Packet: {}/{}   Elapsed: {}   Remaining: {}", done, total, elapsedText(elapsed),
                       elapsedText(remaining));
}

}  // namespace navelo
