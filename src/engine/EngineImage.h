#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/EngineObject.h"

namespace engine {

/// Decoded pixels in memory: always RGBA8888, 4 bytes per pixel, rows top-down.
///
/// Images without alpha keep alpha 255 in every pixel and report hasAlpha() false. PNGs are
/// decoded with premultiplied alpha (the engine blends with ONE, ONE_MINUS_SRC_ALPHA); saving
/// writes straight alpha again, as PNG requires.
class EngineImage : public EngineObject {
  public:
    /// Images larger than this many pixels are refused rather than allocated.
    static constexpr std::size_t kMaxPixels = std::size_t(1) << 28;

    /// An image decoded from a PNG file (read through EngineFileUtils); null after a log line.
    static EngineImage* createWithImageFile(const std::string& path);
    EngineImage() = default;

    /// Reads a PNG file through EngineFileUtils and decodes it.
    bool initWithImageFile(const std::string& path);
    /// Decodes PNG data held in memory (any colour type and bit depth) to premultiplied RGBA.
    bool initWithImageData(const void* data, std::size_t size);
    /// Copies raw 8-bit pixels, rows top-down: RGBA when hasAlpha, else RGB (stored with alpha
    /// 255). The size must be exactly width x height x (4 or 3); bitsPerComponent must be 8.
    bool initWithRawData(const void* data, std::size_t size, int width, int height,
                         int bitsPerComponent, bool hasAlpha, bool premultiplied = false);
    /// Copies RGBA8888 pixels as glReadPixels gives them (bottom row first), turning them
    /// top-down. The image has alpha.
    bool initWithGLPixels(const uint8_t* bottomUpRGBA, int width, int height, bool premultiplied);

    /// Writes a PNG (RGBA when the image has alpha, RGB otherwise) with straight alpha. The path
    /// is used as given. False after a log line when it cannot be written.
    bool saveToFile(const std::string& path) const;

    const uint8_t* getData() const { return data_.data(); }
    uint8_t* getData() { return data_.data(); }
    std::size_t getDataLen() const { return data_.size(); }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    bool hasAlpha() const { return hasAlpha_; }
    int getBitsPerComponent() const { return 8; }
    /// Bytes per pixel of getData(): always 4.
    int getBytesPerPixel() const { return 4; }
    bool isPremultipliedAlpha() const { return premultiplied_; }

  private:
    std::vector<uint8_t> data_;
    int width_ = 0;
    int height_ = 0;
    bool hasAlpha_ = false;
    bool premultiplied_ = false;
};

}  // namespace engine
