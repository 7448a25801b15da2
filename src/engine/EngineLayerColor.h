#pragma once

#include "engine/EngineColor.h"
#include "engine/EngineLayer.h"
#include "engine/EngineRGBAProtocol.h"

namespace engine {

/// A layer filled with one colour over its content size.
///
/// The colour's alpha is the layer's opacity. Drawing follows the node alpha cascade: the
/// quad is drawn with opacity x the effective alpha (truncated), so a fully opaque layer is
/// drawn exactly with the effective alpha x 255 and a half-transparent one stays half as
/// strong. The default blend function is ONE, ONE_MINUS_SRC_ALPHA with the colour premultiplied
/// by the opacity, which also gives correct alpha when the layer is drawn into a render
/// texture; with any other source factor the colour is passed straight.
class EngineLayerColor : public EngineLayer, public EngineRGBAProtocol {
  public:
    /// A layer of the window's size.
    static EngineLayerColor* create(const EngineColor4B& color);
    static EngineLayerColor* create(const EngineColor4B& color, float width, float height);

    /// Transparent black of the window's size.
    bool init() override;
    virtual bool initWithColor(const EngineColor4B& color, float width, float height);

    void setContentSize(const EngineSize& size) override;
    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    void setColor(const EngineColor3B& color) override { color_ = color; }
    EngineColor3B getColor() const override { return color_; }
    void setOpacity(uint8_t opacity) override { opacity_ = opacity; }
    uint8_t getOpacity() const override { return opacity_; }
    void setBlendFunc(const EngineBlendFunc& blendFunc) { blendFunc_ = blendFunc; }
    const EngineBlendFunc& getBlendFunc() const { return blendFunc_; }
    /// The opacity of the last draw (opacity x effective alpha).
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }

    void draw() override;

  private:
    EngineColor3B color_;
    uint8_t opacity_ = 0;
    uint8_t displayedOpacity_ = 0;
    EngineBlendFunc blendFunc_ = {1, 0x0303};  // GL_ONE, GL_ONE_MINUS_SRC_ALPHA
    float vertices_[8] = {};
};

}  // namespace engine
