#include "app/ZrRandomUtils.h"

#include <cstdlib>
#include <ctime>

namespace velk {

unsigned int ZrRandomUtils::sedRand(unsigned int seed) {
    if (seed == 0) {
        seed = static_cast<unsigned int>(std::time(nullptr));
    }
    std::srand(seed);
    return seed;
}

int ZrRandomUtils::getRandom(int low, int high) {
    // Wide arithmetic: the span of the whole int range does not fit an int.
    long long span = static_cast<long long>(high) - low + 1;
    if (span <= 0) {
        return low;
    }
    return static_cast<int>(low + static_cast<long long>(std::rand()) % span);
}

}  // namespace velk
