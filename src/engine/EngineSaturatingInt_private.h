#pragma once

#include <climits>
#include <cmath>

namespace engine {

/// A number cut toward zero to an int, held inside int's range (NaN gives 0), so that no outside
/// number (a script's, a file's, a far-off coordinate) can make the conversion undefined.
/// Double holds every float and every int exactly, so one function serves both.
inline int saturatingInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (value <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

}  // namespace engine
