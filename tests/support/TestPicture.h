#pragma once

// Pictures a program wrote (screenshots of the player, the examples), read back for checks.

#include <cstdint>
#include <string>
#include <vector>

namespace zrtest {

/// An RGBA picture, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    int getWidth() const { return width; }
    int getHeight() const { return height; }

    /// The PNG file through the engine's own reader; an empty picture, and a failed test, when
    /// it cannot be read.
    static Picture load(const std::string& path);
};

}  // namespace zrtest
