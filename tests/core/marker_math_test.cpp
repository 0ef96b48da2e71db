// Pointer offsets and typed numbers turned into setting changes: the trigger-position scale with
// its truncation towards zero, and values kept inside the 16-bit range instead of wrapping.

#include "app/MarkerMath.h"

#include <gtest/gtest.h>

namespace {

TEST(MarkerMath, TrigPosOffsetTruncatesTowardsZero) {
    struct Case {
        int Pixels;
        int Percent;
    };
    for (const Case c : {Case{0, 0}, Case{2, 0}, Case{-2, 0}, Case{3, 1}, Case{-3, -1}, Case{12, 5},
                         Case{-12, -5}, Case{240, 100}, Case{-241, -100}}) {
        EXPECT_EQ(TrigPosPercent(c.Pixels), c.Percent) << c.Pixels << " pixels";
    }
}

TEST(MarkerMath, MovesStopAtTheEndsOfThe16BitRange) {
    EXPECT_EQ(MovedBy(100, 30), 130);
    EXPECT_EQ(MovedBy(-50, -10), -60);
    EXPECT_EQ(MovedBy(32000, 1000), 32767);
    EXPECT_EQ(MovedBy(-32000, -1000), -32768);
    EXPECT_EQ(ClampToInt16(65531), 32767);  // not -5, which would put a huge entry at the minimum
    EXPECT_EQ(ClampToInt16(-2147483648LL), -32768);
}

}  // namespace
