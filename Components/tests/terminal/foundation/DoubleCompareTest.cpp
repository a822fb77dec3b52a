/*
 * Runs pairs through both comparisons, whose allowed gap grows with the values: at 1e9 a gap of 5
 * is equal and 20 is not, while near zero 5e-9 is equal and 2e-8 is not.
 */
#include "terminal/foundation/DoubleCompare.h"

#include <gtest/gtest.h>

TEST(DoubleCompare, ForgivesTheLastBitsRelativeToTheLargerValueOrOne) {
    const struct {
        double a, b;
        bool equal, greater;
    } cases[] = {
        {1.0, 1.0 + 5e-9, true, false},   {1.0 + 2e-8, 1.0, false, true}, {1e9, 1e9 + 5, true, false},
        {1e9 + 20, 1e9, false, true},     {0.5e-8, 0.0, true, false},     {2e-8, 0.0, false, true},
        {-1.0, -1.0 - 2e-8, false, true}, {0.0, 2e-8, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsDoubleEqual(c.a, c.b), c.equal) << c.a << " " << c.b;
        EXPECT_EQ(IsDoubleGreater(c.a, c.b), c.greater) << c.a << " " << c.b;
    }
}
