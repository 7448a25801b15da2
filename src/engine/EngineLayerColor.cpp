/*
 * Draws a single-coloured rectangle as a four-vertex triangle strip. Creation and the change
 * functions all end in setContentSize(), which keeps vertices_ in step with the content size, so
 * draw() has no geometry to compute. Colour, opacity and blend function are read afresh at each
 * draw.
 */
#include "engine/EngineLayerColor.h"

#include <GLES/gl.h>

#include "engine/EngineDirector.h"
#include "engine/EngineDrawState_private.h"

namespace engine {

EngineLayerColor* EngineLayerColor::create(const EngineColor4B& color) {
    EngineSize size = EngineDirector::sharedDirector()->getWinSize();
    return create(color, size.width, size.height);
}

EngineLayerColor* EngineLayerColor::create(const EngineColor4B& color, float width, float height) {
    auto* layer = new EngineLayerColor();
    return autoreleasedOrNull(layer, layer->initWithColor(color, width, height));
}

bool EngineLayerColor::init() {
    EngineSize size = EngineDirector::sharedDirector()->getWinSize();
    return initWithColor(EngineColor4B{0, 0, 0, 0}, size.width, size.height);
}

bool EngineLayerColor::initWithColor(const EngineColor4B& color, float width, float height) {
    // The qualified call matters: a plain init() would dispatch to EngineLayerColor::init(), which
    // calls this method again without end.
    if (!EngineLayer::init()) {
        return false;
    }
    color_ = EngineColor3B{color.r, color.g, color.b};
    opacity_ = color.a;
    blendFunc_ = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    setContentSize(EngineSize(width, height));
    return true;
}

void EngineLayerColor::setContentSize(const EngineSize& size) {
    EngineLayer::setContentSize(size);
    // Corners in strip order: (0, 0), (w, 0), (0, h), (w, h). Swapping the last two would no
    // longer cover the rectangle.
    const float v[8] = {0, 0, size.width, 0, 0, size.height, size.width, size.height};
    for (int i = 0; i < 8; ++i) {
        vertices_[i] = v[i];
    }
}

void EngineLayerColor::changeWidth(float width) {
    setContentSize(EngineSize(width, contentSize_.height));
}

void EngineLayerColor::changeHeight(float height) {
    setContentSize(EngineSize(contentSize_.width, height));
}

void EngineLayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize(EngineSize(width, height));
}

void EngineLayerColor::draw() {
    float alpha = getEffectiveAlpha();
    // Clamped to 0..1 so that the product below stays within a byte.
    alpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha);
    displayedOpacity_ = static_cast<uint8_t>(opacity_ * alpha);
    detail::useUntexturedDraw();
    detail::applyBlend(blendFunc_.src, blendFunc_.dst);
    GLubyte o = displayedOpacity_;
    // A source factor of GL_ONE does not apply alpha, so the colour is multiplied here. With red
    // 200, opacity 128 and effective alpha 0.5, o is 64 and red becomes 200 * 64 / 255 = 50.
    if (blendFunc_.src == GL_ONE) {
        detail::color4ub(static_cast<GLubyte>(color_.r * o / 255),
                         static_cast<GLubyte>(color_.g * o / 255),
                         static_cast<GLubyte>(color_.b * o / 255), o);
    } else {
        detail::color4ub(color_.r, color_.g, color_.b, o);
    }
    glVertexPointer(2, GL_FLOAT, 0, vertices_);
    detail::drawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace engine
