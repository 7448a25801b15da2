#pragma once

#include "engine/EngineGeometry.h"
#include "engine/EngineObject.h"

namespace engine {

class EngineTexture;

/// A picture inside a texture: the rectangle it occupies, whether it is stored rotated, and
/// where the trimmed picture sits inside its original (untrimmed) size.
///
/// Every geometric value is kept in pixels and in points (pixels / the director's content
/// scale factor at creation). The rectangle is the picture's size as shown; a rotated frame
/// occupies it turned 90 degrees clockwise in the texture, that is height x width pixels from
/// the rectangle's origin. The offset is the trimmed picture's centre relative to the centre
/// of the original size, y up.
class EngineSpriteFrame : public EngineObject {
  public:
    /// A frame of a texture region in points, not rotated, untrimmed.
    static EngineSpriteFrame* create(EngineTexture* texture, const EngineRect& rect);
    /// A frame of a region in pixels, as sprite sheets describe it.
    static EngineSpriteFrame* createWithPixels(EngineTexture* texture,
                                               const EngineRect& rectInPixels, bool rotated,
                                               const EnginePoint& offsetInPixels,
                                               const EngineSize& originalSizeInPixels);
    ~EngineSpriteFrame() override;

    bool initWithPixels(EngineTexture* texture, const EngineRect& rectInPixels, bool rotated,
                        const EnginePoint& offsetInPixels, const EngineSize& originalSizeInPixels);

    EngineTexture* getTexture() const { return texture_; }
    void setTexture(EngineTexture* texture);
    const EngineRect& getRect() const { return rect_; }
    const EngineRect& getRectInPixels() const { return rectInPixels_; }
    bool isRotated() const { return rotated_; }
    const EnginePoint& getOffset() const { return offset_; }
    const EnginePoint& getOffsetInPixels() const { return offsetInPixels_; }
    const EngineSize& getOriginalSize() const { return originalSize_; }
    const EngineSize& getOriginalSizeInPixels() const { return originalSizeInPixels_; }

  private:
    EngineTexture* texture_ = nullptr;  // retained
    EngineRect rect_;
    EngineRect rectInPixels_;
    bool rotated_ = false;
    EnginePoint offset_;
    EnginePoint offsetInPixels_;
    EngineSize originalSize_;
    EngineSize originalSizeInPixels_;
};

}  // namespace engine
