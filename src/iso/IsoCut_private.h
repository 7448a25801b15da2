#pragma once

#include <climits>
#include <cmath>

namespace iso_detail {

/// A float cut toward zero to an int, held inside int's range (NaN gives 0), so that no
/// outside number can make the conversion undefined.
inline int cutToInt(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<float>(INT_MAX)) {
        return INT_MAX;
    }
    if (value <= static_cast<float>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

}  // namespace iso_detail
