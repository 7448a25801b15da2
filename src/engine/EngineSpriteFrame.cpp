/*
 * Builds frames that hold each measure in pixels and in points. Both factories end in
 * initWithPixels, which stores the pixel values and divides them by the director's scale factor at
 * that moment. A later change of the factor does not reach existing frames.
 */
#include "engine/EngineSpriteFrame.h"

#include "engine/EngineDirector.h"
#include "engine/EngineTexture.h"

namespace engine {

EngineSpriteFrame* EngineSpriteFrame::create(EngineTexture* texture, const EngineRect& rect) {
    float f = EngineDirector::sharedDirector()->getContentScaleFactor();
    // Converted to pixels here and divided back in initWithPixels: at factor 2, a width of 10
    // points becomes 20 pixels and is stored as both.
    EngineRect px(rect.origin.x * f, rect.origin.y * f, rect.size.width * f, rect.size.height * f);
    // A zero offset and an original size equal to the rectangle's mean that nothing was trimmed.
    return createWithPixels(texture, px, false, EnginePoint(), px.size);
}

EngineSpriteFrame* EngineSpriteFrame::createWithPixels(EngineTexture* texture,
                                                       const EngineRect& rectInPixels, bool rotated,
                                                       const EnginePoint& offsetInPixels,
                                                       const EngineSize& originalSizeInPixels) {
    auto* frame = new EngineSpriteFrame();
    return autoreleasedOrNull(frame, frame->initWithPixels(texture, rectInPixels, rotated,
                                                           offsetInPixels, originalSizeInPixels));
}

EngineSpriteFrame::~EngineSpriteFrame() {
    // Assigning null gives up the reference the frame holds on its texture.
    setTexture(nullptr);
}

bool EngineSpriteFrame::initWithPixels(EngineTexture* texture, const EngineRect& rectInPixels,
                                       bool rotated, const EnginePoint& offsetInPixels,
                                       const EngineSize& originalSizeInPixels) {
    // A frame without texture is refused before any field is set, and createWithPixels then
    // returns null.
    if (texture == nullptr) {
        return false;
    }
    setTexture(texture);
    float f = EngineDirector::sharedDirector()->getContentScaleFactor();
    rectInPixels_ = rectInPixels;
    rect_ = EngineRect(rectInPixels.origin.x / f, rectInPixels.origin.y / f,
                       rectInPixels.size.width / f, rectInPixels.size.height / f);
    rotated_ = rotated;
    offsetInPixels_ = offsetInPixels;
    offset_ = offsetInPixels * (1.0f / f);
    originalSizeInPixels_ = originalSizeInPixels;
    originalSize_ = EngineSize(originalSizeInPixels.width / f, originalSizeInPixels.height / f);
    return true;
}

void EngineSpriteFrame::setTexture(EngineTexture* texture) {
    assignRetained(texture_, texture);
}

}  // namespace engine
