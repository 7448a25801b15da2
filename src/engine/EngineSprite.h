#pragma once

#include <string>

#include "engine/EngineColor.h"
#include "engine/EngineNode.h"
#include "engine/EngineRGBAProtocol.h"

namespace engine {

class EngineSpriteFrame;
class EngineTexture;

/// A node that shows a rectangle of a texture.
///
/// The texture rectangle is in points; a rotated rectangle (from a sprite sheet) is stored
/// turned 90 degrees clockwise in the texture. The content size is the untrimmed size of the
/// picture, and the quad sits inside it where the frame's offset puts it. The anchor point is
/// the centre.
///
/// Opacity follows the node alpha cascade: every draw sets the opacity to the effective alpha
/// x 255 (truncated), so a directly set opacity lasts only until the next draw. With a
/// premultiplied texture the vertex colour is premultiplied by that opacity.
class EngineSprite : public EngineNode, public EngineRGBAProtocol {
  public:
    /// A sprite without texture (draws nothing until it gets one).
    static EngineSprite* create();
    /// The whole picture of an image file, through the texture cache; null when it cannot be
    /// loaded.
    static EngineSprite* create(const std::string& file);
    static EngineSprite* create(const std::string& file, const EngineRect& rect);
    static EngineSprite* createWithTexture(EngineTexture* texture);
    static EngineSprite* createWithTexture(EngineTexture* texture, const EngineRect& rect);
    static EngineSprite* createWithSpriteFrame(EngineSpriteFrame* frame);
    /// The frame of that name from the sprite-frame cache; null (after a log line) when absent.
    static EngineSprite* createWithSpriteFrameName(const std::string& name);

    EngineSprite();
    ~EngineSprite() override;
    bool init() override;
    virtual bool initWithTexture(EngineTexture* texture, const EngineRect& rect,
                                 bool rotated = false);
    bool initWithFile(const std::string& file);
    bool initWithSpriteFrame(EngineSpriteFrame* frame);

    // --- texture and rectangle
    /// Also resets the blend function and the colour premultiplication to the texture's kind.
    virtual void setTexture(EngineTexture* texture);
    EngineTexture* getTexture() const { return texture_; }
    /// A rectangle in points, not rotated; the content size becomes its size.
    void setTextureRect(const EngineRect& rect);
    void setTextureRect(const EngineRect& rect, bool rotated, const EngineSize& untrimmedSize);
    const EngineRect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }
    /// Lower-left corner of the drawn quad in the node's space (points).
    const EnginePoint& getOffsetPosition() const { return offsetPosition_; }

    // --- frames
    /// Shows the frame: its texture, rectangle, rotation, offset and original size.
    void setDisplayFrame(EngineSpriteFrame* frame);
    bool isFrameDisplayed(EngineSpriteFrame* frame) const;
    /// The frame shown now, autoreleased; null without texture.
    EngineSpriteFrame* displayFrame() const;

    // --- look
    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    void setColor(const EngineColor3B& color) override { color_ = color; }
    EngineColor3B getColor() const override { return color_; }
    void setOpacity(uint8_t opacity) override { opacity_ = opacity; }
    uint8_t getOpacity() const override { return opacity_; }
    /// Whether the vertex colour is premultiplied by the opacity (set from the texture).
    void setOpacityModifyRGB(bool modify) { opacityModifyRGB_ = modify; }
    bool isOpacityModifyRGB() const { return opacityModifyRGB_; }
    void setBlendFunc(const EngineBlendFunc& blendFunc) { blendFunc_ = blendFunc; }
    const EngineBlendFunc& getBlendFunc() const { return blendFunc_; }

    void draw() override;

  private:
    void updateTextureCoords();
    void updateVertices();

    EngineTexture* texture_ = nullptr;  // retained
    EngineRect rect_;
    bool rectRotated_ = false;
    EnginePoint unflippedOffset_;  // the frame's offset, points
    EnginePoint offsetPosition_;
    bool flipX_ = false;
    bool flipY_ = false;
    EngineColor3B color_;
    uint8_t opacity_ = 255;
    bool opacityModifyRGB_ = false;
    EngineBlendFunc blendFunc_;
    float vertices_[8] = {};  // bottom-left, bottom-right, top-left, top-right
    float texCoords_[8] = {};
};

}  // namespace engine
