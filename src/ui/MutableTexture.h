#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/EngineColor.h"
#include "engine/EngineGeometry.h"
#include "engine/EngineTexture.h"

namespace engine {
class EngineImage;
}

namespace velk {

/// A texture that keeps a copy of its pixels in memory, so that they can be read, written and
/// uploaded again.
///
/// Pixel (x, y) counts from the top-left corner of the content in pixels. Reads and writes
/// handle RGBA8888, RGB888 (alpha reads 255), RGB565, A8 (colour reads white), RGBA4444 and
/// RGB5A1; other formats are held but their pixels read transparent and refuse writes. Writes
/// reach the screen at the next apply(). After a loss of the GL context the texture is
/// re-created from the pixels as they are then.
class MutableTexture : public engine::EngineTexture {
  public:
    MutableTexture() = default;
    ~MutableTexture() override;

    /// Pads the image to powers of two (transparent beyond the content) and keeps its pixels in
    /// the default alpha format, RGB888 for an image without alpha. False after a log line for
    /// a missing image or one the device cannot hold.
    bool initWithImage(engine::EngineImage* image) override;
    bool initWithImage(engine::EngineImage* image, int resolutionType);
    /// Uploads a copy of the pixels and keeps it; the caller keeps its buffer. Null data keeps
    /// transparent pixels. False after a log line for an unknown format, a zero size or one the
    /// device does not take.
    bool initWithData(const void* data, int pixelFormat, unsigned int pixelsWide,
                      unsigned int pixelsHigh,
                      const engine::EngineSize& contentSizeInPixels) override;

    /// The colour at the pixel; transparent outside the content or for formats without reads.
    engine::EngineColor4B pixelAt(const engine::EnginePoint& point) const;
    /// False outside the content or for formats without writes.
    bool setPixelAt(const engine::EnginePoint& point, const engine::EngineColor4B& color);
    void fill(const engine::EngineColor4B& color);
    /// Writes source pixel (x, y) to (x + offset.x, y + offset.y) for every (x, y) of this
    /// texture's content.
    void copy(MutableTexture* source, const engine::EnginePoint& offset);
    /// A new texture with the same pixels, autoreleased; null after a log line on failure.
    MutableTexture* copy();
    /// As a MutableTexture, or as a plain texture that keeps no pixels.
    engine::EngineTexture* copyMutable(bool asMutable);
    /// Uploads the pixels again.
    void apply();
    /// Every pixel to its luminance (0.3 r + 0.59 g + 0.11 b, truncated), alpha kept; applied.
    void greyScale();

    void* getTexData() const { return pixels_; }
    /// Adopts a malloc'ed buffer of pixelsWide x pixelsHigh x bytes per pixel; the old buffer is
    /// freed.
    void setTexData(void* buffer);
    /// A malloc'ed copy of the bytes; the caller frees it.
    static void* keepData(const void* data, std::size_t size);
    /// Kept for scripts written against textures that drop their pixels; the pixels stay.
    void releaseData(void* data) { (void)data; }
    void restore() {}

    int getBytesPerPixel() const { return bytesPerPixel_; }
    bool isDirty() const { return dirty_; }
    int getResolutionType() const { return resolutionType_; }

  private:
    /// Takes the malloc'ed buffer (freed here on failure) and uploads it.
    bool adoptData(uint8_t* buffer, int pixelFormat, unsigned int pixelsWide,
                   unsigned int pixelsHigh, const engine::EngineSize& contentSizeInPixels);
    /// The buffer offset of the pixel; false outside the content and the buffer.
    bool offsetOf(const engine::EnginePoint& point, std::size_t& offset) const;
    bool reload();

    uint8_t* pixels_ = nullptr;  // malloc'ed
    int bytesPerPixel_ = 0;
    bool dirty_ = false;
    int resolutionType_ = 0;
};

}  // namespace velk
