#pragma once

#include <string>

namespace velk {

/// One notification record as the scripts handed it over: two numbers and two texts, in the
/// order given.
struct ZrNotification {
    int firstInt = 0;
    std::string firstText;
    int secondInt = 1;
    std::string secondText;
};

}  // namespace velk
