#pragma once
// The status texts of long passes over a stream: the progress line and the
// elapsed time, as times of day (HH:mm:ss).
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace navelo {

// 83 seconds -> "00:01:23"; whole seconds, rounded down.
std::string elapsedText(std::chrono::milliseconds elapsed);
// "Packet: 32768/1000000   Elapsed: 00:00:02   Remaining: 00:01:00": the
// remaining time is the whole estimated duration less what has passed, plus
// one second.
std::string progressLine(std::uint64_t done, std::uint64_t total, std::chrono::milliseconds elapsed);

// The time since a pass started, on a monotonic clock (a change of the
// wall clock during a pass changes nothing). Tests hand in their own clock.
class PassTimer {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    explicit PassTimer(Clock clock = {});

    void setClock(Clock clock);
    // The pass starts now.
    void start();
    // Zero before start().
    std::chrono::milliseconds elapsed() const;
    std::string progressLine(std::uint64_t done, std::uint64_t total) const;
    std::string elapsedText() const;

private:
    std::chrono::steady_clock::time_point now() const;
    Clock clock_;
    std::chrono::steady_clock::time_point start_{};
    bool started_ = false;
};

}  // namespace navelo
