#include <gtest/gtest.h>

#include "clip/progress_text.h"

namespace navelo {
namespace {

using namespace std::chrono_literals;

// A clock the test moves by hand, far from the clock's epoch so that a time
// taken from a start that was never noted would show.
struct HandClock {
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point{} + 1000h;
    PassTimer::Clock fn() {
        return [this] { return now; };
    }
};

TEST(PassTimer, ElapsedAndRemainingCountFromTheStartOfThePass) {
    HandClock clock;
    PassTimer timer(clock.fn());
    // Not started: nothing has passed.
    EXPECT_EQ(timer.elapsed(), 0ms);
    EXPECT_EQ(timer.elapsedText(), "00:00:00");
    clock.now += 5min;  // time before the pass does not count
    timer.start();
    EXPECT_EQ(timer.progressLine(1, 1000), "Packet: 1/1000   Elapsed: 00:00:00   Remaining: 00:00:01");
    clock.now += 2s;
    EXPECT_EQ(timer.progressLine(32768, 1000000), "Packet: 32768/1000000   Elapsed: 00:00:02   Remaining: 00:01:00");
    clock.now += 81s;
    EXPECT_EQ(timer.elapsedText(), "00:01:23");
    // A new pass starts from zero again.
    timer.start();
    clock.now += 1500ms;
    EXPECT_EQ(timer.elapsed(), 1500ms);
    EXPECT_EQ(timer.elapsedText(), "00:00:01");
}

}  // namespace
}  // namespace navelo
