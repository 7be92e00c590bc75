// The real platform's clock and sleep, as the game's waits use them: one clock in milliseconds and microseconds, and
// a sleep that never ends before its moment.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/system.h"

namespace {

TEST(Clock, TheTickCountIsTheMicrosecondsInWholeMilliseconds)
{
    for (int i = 0; i < 1000; ++i) {
        const uint32_t before = PlatGetTickCount();
        const uint64_t microseconds = PlatGetMicroseconds();
        const uint32_t after = PlatGetTickCount();
        // The unsigned differences survive the count wrapping between the reads.
        const uint32_t tick = static_cast<uint32_t>(microseconds / 1000u);
        ASSERT_LE(tick - before, after - before) << "read " << i;
    }
}

TEST(Clock, ASleepEndsAtItsMomentOrLaterAndAMomentPastReturnsAtOnce)
{
    for (uint64_t ahead : {1500u, 5250u, 20000u}) {
        const uint64_t moment = PlatGetMicroseconds() + ahead;
        PlatSleepUntil(moment);
        EXPECT_GE(PlatGetMicroseconds(), moment) << ahead << " us ahead";
    }
    const uint64_t start = PlatGetMicroseconds();
    PlatSleepUntil(start > 1000000u ? start - 1000000u : 0u);
    PlatSleepUntil(start);
    // A generous bound: the machine may be busy, but a sleep of its own would take a second.
    EXPECT_LT(PlatGetMicroseconds() - start, 500000u);
}

}  // namespace
