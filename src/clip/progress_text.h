#pragma once
// The status texts of long passes over a stream: the progress line and the
// elapsed time, as times of day (HH:mm:ss).
#include <chrono>
#include <cstdint>
#include <string>

namespace navelo {

// 83 seconds -> "00:01:23"; whole seconds, rounded down.
std::string elapsedText(std::chrono::milliseconds elapsed);
// "Packet: 32768/1000000   Elapsed: 00:00:02   Remaining: 00:01:00": the
// remaining time is the whole estimated duration less what has passed, plus
// one second.
std::string progressLine(std::uint64_t done, std::uint64_t total, std::chrono::milliseconds elapsed);

}  // namespace navelo
