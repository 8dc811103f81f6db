/*
 * Formats the durations of a long pass as HH:mm:ss and builds the progress line with an estimate
 * of the remaining time. PassTimer records when a pass started and reports the time since then,
 * using an injected clock when one is set and steady_clock otherwise.
 */
#include "clip/progress_text.h"

#include <algorithm>

#include <fmt/format.h>

namespace navelo {

std::string elapsedText(std::chrono::milliseconds elapsed) {
    // Negative durations become 0, and integer division drops the milliseconds.
    const long long total = std::max<long long>(0, elapsed.count() / 1000);
    // A time of day: past a day the hours start again.
    const long long seconds = total % 86400;
    // For 90061 s the remainder is 3661, which gives "01:01:01".
    return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

std::string progressLine(std::uint64_t done, std::uint64_t total, std::chrono::milliseconds elapsed) {
    std::chrono::milliseconds remaining{0};
    if (done > 0) {
        // The whole duration is extrapolated as elapsed * total / done. With 2000 ms for 32768 of
        // 1000000 packets that is about 61035 ms, so the remaining time is 61035 - 2000 + 1000 =
        // 60035 ms, shown as "00:01:00". With done = 0 the remaining time stays 0.
        const double whole = static_cast<double>(elapsed.count()) * static_cast<double>(total) / static_cast<double>(done);
        remaining = std::chrono::milliseconds(static_cast<long long>(whole) - elapsed.count() + 1000);
    }
    return fmt::format("Packet: {}/{}   Elapsed: {}   Remaining: {}", done, total, elapsedText(elapsed),
                       elapsedText(remaining));
}

}  // namespace navelo

namespace navelo {

PassTimer::PassTimer(Clock clock) : clock_(std::move(clock)) {}

void PassTimer::setClock(Clock clock) { clock_ = std::move(clock); }

std::chrono::steady_clock::time_point PassTimer::now() const {
    return clock_ ? clock_() : std::chrono::steady_clock::now();
}

void PassTimer::start() {
    start_ = now();
    started_ = true;
}

std::chrono::milliseconds PassTimer::elapsed() const {
    if (!started_) return std::chrono::milliseconds{0};
    // Clamped so that an injected clock earlier than the start time gives 0.
    return std::max(std::chrono::milliseconds{0}, std::chrono::duration_cast<std::chrono::milliseconds>(now() - start_));
}

std::string PassTimer::progressLine(std::uint64_t done, std::uint64_t total) const {
    return navelo::progressLine(done, total, elapsed());
}

std::string PassTimer::elapsedText() const { return navelo::elapsedText(elapsed()); }

}  // namespace navelo
