/*
 * Tests the KeptByLength cache: each value is kept under a key with a length, and the total length
 * is held to a bound. Keep returns the values it lets go, oldest first. The newest value stays
 * even when it alone is over the bound.
 */
#include "analysis/KeptByLength.h"

#include <gtest/gtest.h>

#include <memory>

TEST(KeptByLength, KeepsWhatWasMadeUntilTheLengthsPassTheBoundThenLetsTheOldestGo) {
    KeptByLength<int, int> kept(100);
    EXPECT_EQ(kept.Find(1), nullptr);
    const auto first = std::make_shared<const int>(10);
    // 60 of the bound of 100 is used, so nothing is released.
    EXPECT_TRUE(kept.Keep(1, 60, first).empty());
    EXPECT_EQ(kept.Find(1), first);

    EXPECT_TRUE(kept.Keep(2, 40, std::make_shared<const int>(20)).empty());  // 100: at the bound
    // 60 + 40 + 30 = 130 is over 100, so key 1 (60) goes, leaving 70.
    const auto released = kept.Keep(3, 30, std::make_shared<const int>(30));
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0], first);
    EXPECT_EQ(kept.Find(1), nullptr);
    EXPECT_EQ(*kept.Find(2), 20);
    EXPECT_EQ(*kept.Find(3), 30);
}

TEST(KeptByLength, KeepsTheNewestEvenBeyondTheBound) {
    KeptByLength<int, int> kept(10);
    kept.Keep(1, 5, std::make_shared<const int>(1));
    // 5 + 50 is over 10; key 1 is released and key 2 stays even though its 50 alone passes the
    // bound.
    EXPECT_EQ(kept.Keep(2, 50, std::make_shared<const int>(2)).size(), 1u);
    EXPECT_EQ(*kept.Find(2), 2);
    // Key 3 pushes out key 2 the same way.
    EXPECT_EQ(kept.Keep(3, 50, std::make_shared<const int>(3)).size(), 1u);
    EXPECT_EQ(kept.Find(2), nullptr);
    EXPECT_EQ(*kept.Find(3), 3);
}
