// The one float-to-int cut that iso geometry, the path finder and the script handles share.
#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "engine/EngineSaturatingInt_private.h"

namespace {

TEST(SaturatingInt, CutsTowardZeroAndHoldsEveryNumberInsideIntsRange) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        int expected;
    } cases[] = {
        {0.0, 0},
        {3.9, 3},
        {-3.9, -3},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {inf, INT_MAX},
        {-inf, INT_MIN},
        {1e30, INT_MAX},
        {-1e30, INT_MIN},
        {2147483647.0, INT_MAX},
        {2147483647.5, INT_MAX},
        {2147483648.0, INT_MAX},
        {-2147483648.0, INT_MIN},
        {-2147483648.5, INT_MIN},
        {-2147483647.5, -2147483647},
        // The largest float below 2^31 fits and is kept as it is.
        {static_cast<double>(2147483520.0f), 2147483520},
        {static_cast<double>(std::numeric_limits<float>::max()), INT_MAX},
        {static_cast<double>(std::numeric_limits<float>::lowest()), INT_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::saturatingInt(c.value), c.expected) << c.value;
    }
}

}  // namespace
