/*
 * Two helpers that refuse odd numbers, one giving a value and a place, the other neither, supply
 * the successes and failures whose contents the test reads back.
 */
#include "platform/foundation/Outcome.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

Outcome<int> half(int number)
{
    if (number % 2)
        return failure(std::to_string(number) + " is odd", InputPosition { 3, 4, 20 });
    return number / 2;
}

Outcome<void> even(int number)
{
    if (number % 2)
        return failure("odd");
    return {};
}

}

TEST(Outcome, HoldsTheValueOrTheFailureWithItsReasonAndPlace)
{
    auto halved = half(8);
    ASSERT_TRUE(halved);
    EXPECT_EQ(*halved, 4);
    EXPECT_EQ(half(8).valueOr(-1), 4);

    auto refused = half(7);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.valueOr(-1), -1);
    EXPECT_EQ(refused.reason(), "7 is odd");
    ASSERT_TRUE(refused.failure().position);
    // With a first number of 3 the text names that line alone; with 0, as below, it gives the
    // third number as a byte.
    EXPECT_EQ(refused.failure().position->text(), "line 3");
    EXPECT_EQ(InputPosition({ 0, 0, 40 }).text(), "byte 40");

    EXPECT_TRUE(even(2));
    ASSERT_FALSE(even(3));
    EXPECT_EQ(even(3).reason(), "odd");
    EXPECT_FALSE(even(3).failure().position);
}
