#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace clip {

/// An image as straight (not premultiplied) RGBA8888, rows top-down.
///
/// The engine's decoder premultiplies alpha, which would change the bytes of half-transparent
/// pixels on their way into an atlas; the tool keeps them exactly as the PNG holds them.
struct ImageFile {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    /// Any PNG, converted to RGBA8; false with a message naming the file.
    bool load(const std::string& path, std::string& error);
    /// Writes an RGBA PNG; false with a message naming the file.
    bool save(const std::string& path, std::string& error) const;

    const uint8_t* pixel(int x, int y) const { return &pixels[(size_t(y) * width + x) * 4]; }
    uint8_t* pixel(int x, int y) { return &pixels[(size_t(y) * width + x) * 4]; }
};

}  // namespace clip
