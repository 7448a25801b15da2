/*
 * Turns a texture rectangle into a quad and draws it. The factories and init methods lead to
 * initWithTexture, which resets the look and then sets texture and rectangle; a frame adds its
 * offset and untrimmed size through setDisplayFrame. Changes to the rectangle or the flips
 * recompute the cached vertices and texture coordinates at once, so draw only works out the colour
 * and passes the arrays on, to the current batch or straight to GL. Rectangles are in points and
 * become pixels just for the texture coordinates.
 */
#include "engine/EngineSprite.h"

#include <GLES/gl.h>

#include <algorithm>
#include <utility>

#include "engine/EngineDirector.h"
#include "engine/EngineDrawState_private.h"
#include "engine/EngineLog.h"
#include "engine/EngineSpriteFrame.h"
#include "engine/EngineSpriteFrameCache.h"
#include "engine/EngineTexture.h"
#include "engine/EngineTextureCache.h"

namespace engine {

namespace {

// A null texture gives an empty rectangle, so createWithTexture can call this before its overload
// has checked for null.
EngineRect wholeTexture(EngineTexture* texture) {
    return texture != nullptr ? EngineRect(EnginePoint(), texture->getContentSize()) : EngineRect();
}

}  // namespace

EngineSprite* EngineSprite::create() {
    auto* s = new EngineSprite();
    return autoreleasedOrNull(s, s->init());
}

EngineSprite* EngineSprite::create(const std::string& file) {
    auto* s = new EngineSprite();
    return autoreleasedOrNull(s, s->initWithFile(file));
}

EngineSprite* EngineSprite::create(const std::string& file, const EngineRect& rect) {
    // The texture is loaded before the sprite is allocated, so a failed load leaves nothing to
    // clean up.
    EngineTexture* texture = EngineTextureCache::sharedTextureCache()->addImage(file);
    if (texture == nullptr) {
        return nullptr;
    }
    auto* s = new EngineSprite();
    return autoreleasedOrNull(s, s->initWithTexture(texture, rect));
}

EngineSprite* EngineSprite::createWithTexture(EngineTexture* texture) {
    return createWithTexture(texture, wholeTexture(texture));
}

EngineSprite* EngineSprite::createWithTexture(EngineTexture* texture, const EngineRect& rect) {
    if (texture == nullptr) {
        return nullptr;
    }
    auto* s = new EngineSprite();
    return autoreleasedOrNull(s, s->initWithTexture(texture, rect));
}

EngineSprite* EngineSprite::createWithSpriteFrame(EngineSpriteFrame* frame) {
    auto* s = new EngineSprite();
    return autoreleasedOrNull(s, s->initWithSpriteFrame(frame));
}

EngineSprite* EngineSprite::createWithSpriteFrameName(const std::string& name) {
    EngineSpriteFrame* frame =
        EngineSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
    if (frame == nullptr) {
        engineLog("EngineSprite: %s: no sprite frame of that name", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

EngineSprite::EngineSprite() {
    // Needed for a sprite without texture: init() passes null to setTexture, which returns early
    // because texture_ is already null and so never sets a blend function.
    blendFunc_ = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

EngineSprite::~EngineSprite() {
    if (texture_ != nullptr) {
        texture_->release();
    }
}

bool EngineSprite::init() {
    return initWithTexture(nullptr, EngineRect());
}

bool EngineSprite::initWithTexture(EngineTexture* texture, const EngineRect& rect, bool rotated) {
    setAnchorPoint(EnginePoint(0.5f, 0.5f));
    flipX_ = flipY_ = false;
    color_ = EngineColor3B();
    opacity_ = 255;
    // The offset and the flips are reset before setTextureRect, because the vertices and texture
    // coordinates computed there read them.
    unflippedOffset_ = EnginePoint();
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool EngineSprite::initWithFile(const std::string& file) {
    EngineTexture* texture = EngineTextureCache::sharedTextureCache()->addImage(file);
    if (texture == nullptr) {
        return false;
    }
    return initWithTexture(texture, wholeTexture(texture));
}

bool EngineSprite::initWithSpriteFrame(EngineSpriteFrame* frame) {
    if (frame == nullptr) {
        return false;
    }
    // This first step resets the look, and leaves a zero offset and the trimmed size as content
    // size. setDisplayFrame then puts in the frame's own offset and original size.
    initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated());
    setDisplayFrame(frame);
    return true;
}

void EngineSprite::setTexture(EngineTexture* texture) {
    // Setting the same texture again changes nothing, so a blend function chosen by the caller
    // survives it.
    if (texture == texture_) {
        return;
    }
    assignRetained(texture_, texture);
    bool premultiplied = texture != nullptr && texture->hasPremultipliedAlpha();
    opacityModifyRGB_ = premultiplied;
    // Premultiplied colours already contain their alpha, so the source factor is GL_ONE;
    // GL_SRC_ALPHA would apply alpha twice and darken soft edges.
    blendFunc_ = premultiplied ? EngineBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}
                               : EngineBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    // The coordinates are fractions of the texture's size, so the same rectangle needs new ones in
    // a texture of another size.
    updateTextureCoords();
}

void EngineSprite::setTextureRect(const EngineRect& rect) {
    setTextureRect(rect, false, rect.size);
}

void EngineSprite::setTextureRect(const EngineRect& rect, bool rotated,
                                  const EngineSize& untrimmedSize) {
    rect_ = rect;
    rectRotated_ = rotated;
    // The content size has to be set before updateVertices, which centres the rectangle in it.
    setContentSize(untrimmedSize);
    updateTextureCoords();
    updateVertices();
}

void EngineSprite::updateVertices() {
    EnginePoint offset = unflippedOffset_;
    if (flipX_) {
        offset.x = -offset.x;
    }
    if (flipY_) {
        offset.y = -offset.y;
    }
    // The offset runs from centre to centre, and this turns it into a lower-left corner. With
    // content 100 x 80, rectangle 60 x 40 and offset (5, -10), the corner is (5 + 20, -10 + 20) =
    // (25, 10) and the quad spans x 25 to 85. With flipX the offset becomes -5 and the span 15 to
    // 75, its mirror image within the 100.
    offsetPosition_ = EnginePoint(offset.x + (contentSize_.width - rect_.size.width) / 2,
                                  offset.y + (contentSize_.height - rect_.size.height) / 2);
    float x1 = offsetPosition_.x, y1 = offsetPosition_.y;
    float x2 = x1 + rect_.size.width, y2 = y1 + rect_.size.height;
    const float v[8] = {x1, y1, x2, y1, x1, y2, x2, y2};
    std::copy(v, v + 8, vertices_);
}

void EngineSprite::updateTextureCoords() {
    // A zero size would mean dividing by zero below; the previous coordinates stay in place
    // instead.
    if (texture_ == nullptr || texture_->getPixelsWide() == 0 || texture_->getPixelsHigh() == 0) {
        return;
    }
    float f = EngineDirector::sharedDirector()->getContentScaleFactor();
    float w = static_cast<float>(texture_->getPixelsWide());
    float h = static_cast<float>(texture_->getPixelsHigh());
    float x = rect_.origin.x * f, y = rect_.origin.y * f;
    float rw = rect_.size.width * f, rh = rect_.size.height * f;
    // Texture row 0 is the top of the picture, so "top" is the smaller t.
    if (rectRotated_) {
        // The stored picture lies on its side, so its height runs along the texture's x and its
        // width along y. At scale 1, a 60 x 40 rectangle at the origin of a 256 x 256 texture ends
        // at right = 40/256 and bottom = 60/256.
        float left = x / w, right = (x + rh) / w, top = y / h, bottom = (y + rw) / h;
        // Moving across the shown picture means moving down the texture, so a horizontal flip
        // swaps top and bottom here, and a vertical one swaps left and right.
        if (flipX_) {
            std::swap(top, bottom);
        }
        if (flipY_) {
            std::swap(left, right);
        }
        // The pairs follow the vertex order: the quad's bottom-left corner takes (left, top) and
        // its bottom-right (left, bottom), which turns the picture upright.
        const float t[8] = {left, top, left, bottom, right, top, right, bottom};
        std::copy(t, t + 8, texCoords_);
    } else {
        float left = x / w, right = (x + rw) / w, top = y / h, bottom = (y + rh) / h;
        if (flipX_) {
            std::swap(left, right);
        }
        if (flipY_) {
            std::swap(top, bottom);
        }
        const float t[8] = {left, bottom, right, bottom, left, top, right, top};
        std::copy(t, t + 8, texCoords_);
    }
}

void EngineSprite::setDisplayFrame(EngineSpriteFrame* frame) {
    if (frame == nullptr) {
        return;
    }
    // Set first, because setTextureRect ends by computing the vertices from this offset.
    unflippedOffset_ = frame->getOffset();
    setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

bool EngineSprite::isFrameDisplayed(EngineSpriteFrame* frame) const {
    return frame != nullptr && frame->getTexture() == texture_ && frame->getRect() == rect_ &&
           frame->isRotated() == rectRotated_ && frame->getOffset() == unflippedOffset_;
}

EngineSpriteFrame* EngineSprite::displayFrame() const {
    if (texture_ == nullptr) {
        return nullptr;
    }
    float f = EngineDirector::sharedDirector()->getContentScaleFactor();
    // Goes back from points to pixels, since createWithPixels expects pixels and divides by the
    // same scale factor again.
    EngineRect px(rect_.origin.x * f, rect_.origin.y * f, rect_.size.width * f,
                  rect_.size.height * f);
    return EngineSpriteFrame::createWithPixels(
        texture_, px, rectRotated_, unflippedOffset_ * f,
        EngineSize(contentSize_.width * f, contentSize_.height * f));
}

void EngineSprite::setFlipX(bool flip) {
    if (flipX_ != flip) {
        flipX_ = flip;
        updateTextureCoords();
        // The vertices change too, because a trimmed picture's offset is mirrored along with its
        // image.
        updateVertices();
    }
}

void EngineSprite::setFlipY(bool flip) {
    if (flipY_ != flip) {
        flipY_ = flip;
        updateTextureCoords();
        updateVertices();
    }
}

void EngineSprite::draw() {
    float alpha = getEffectiveAlpha();
    alpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha);  // out-of-range alphas must not wrap the byte
    // Done before the texture check, so getOpacity follows the cascade even when nothing is drawn.
    // An alpha of 0.5 gives 127.5, cut to 127.
    opacity_ = static_cast<uint8_t>(alpha * 255);
    if (texture_ == nullptr || texture_->getName() == 0) {
        return;
    }
    GLubyte r = color_.r, g = color_.g, b = color_.b;
    if (opacityModifyRGB_) {
        // The product is computed as int, so it cannot overflow a byte: 200 at opacity 127 is
        // 25400 / 255, cut to 99.
        r = static_cast<GLubyte>(r * opacity_ / 255);
        g = static_cast<GLubyte>(g * opacity_ / 255);
        b = static_cast<GLubyte>(b * opacity_ / 255);
    }
    if (detail::batching()) {
        const GLubyte rgba[4] = {r, g, b, opacity_};
        // The quad counts as opaque only when the sprite is at full opacity and the texture itself
        // is opaque.
        detail::EngineDrawState::shared().appendQuad(texture_->getName(), blendFunc_.src,
                                                     blendFunc_.dst, vertices_, texCoords_, rgba,
                                                     opacity_ == 255 && texture_->isOpaque());
        return;
    }
    detail::useTexturedQuad(texture_->getName());
    detail::applyBlend(blendFunc_.src, blendFunc_.dst);
    detail::color4ub(r, g, b, opacity_);
    // GL keeps just the pointers and reads the member arrays during the draw call; the four
    // corners form two triangles as a strip.
    glVertexPointer(2, GL_FLOAT, 0, vertices_);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords_);
    detail::drawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace engine
