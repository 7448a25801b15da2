#pragma once

#include <string>

#include "engine/EngineNode.h"
#include "engine/EngineTexture.h"

namespace engine {

class EngineImage;
class EngineSprite;

/// A texture that nodes are drawn into, over a GL_OES_framebuffer_object framebuffer.
///
/// Between begin() and end() every draw goes to the texture: GL points map to texture pixels
/// with the content scale factor, the origin at the texture's lower-left corner, a flat
/// projection of the texture's size, and no scissor test. end() restores the framebuffer,
/// viewport, projection, model-view matrix and scissor test that were in force at begin(), so
/// render textures nest. The node shows the texture through its sprite, centred on the node.
class EngineRenderTexture : public EngineNode {
  public:
    /// A texture of width x height points (pixels = points x the content scale factor) in one of
    /// the colour-renderable formats (RGBA8888, RGB888, RGB565, RGBA4444, RGB5A1). Null after a
    /// log line when framebuffer objects are missing, the size exceeds the device's maximum, or
    /// the GL refuses the framebuffer.
    static EngineRenderTexture* create(int width, int height,
                                       int pixelFormat = EngineTexture::kPixelFormatRGBA8888);
    ~EngineRenderTexture() override;
    bool initWithWidthAndHeight(int width, int height, int pixelFormat);

    void begin();
    /// begin() and a clear of the whole texture to the colour (components 0 to 1).
    void beginWithClear(float r, float g, float b, float a);
    void end();
    /// Clears the whole texture outside of a begin/end pair.
    void clear(float r, float g, float b, float a);
    bool isDrawing() const { return drawing_; }

    /// Shows the texture the right way up (the framebuffer's rows run bottom-up).
    EngineSprite* getSprite() const { return sprite_; }
    EngineTexture* getTexture() const { return texture_; }

    /// The drawn pixels (content size in pixels, rows top-down, premultiplied alpha). The
    /// caller owns the returned reference. Null when nothing can be read.
    EngineImage* newImage();
    /// Writes the pixels as a PNG. Relative paths are relative to the writable folder.
    bool saveToFile(const std::string& path);

  private:
    EngineRenderTexture() = default;
    bool ensureFramebuffer();

    EngineTexture* texture_ = nullptr;  // retained
    EngineSprite* sprite_ = nullptr;    // a child
    unsigned int framebuffer_ = 0;
    unsigned int framebufferGeneration_ = 0;
    unsigned int attachedName_ = 0;
    unsigned int pixelsWide_ = 0;  // drawn content, pixels
    unsigned int pixelsHigh_ = 0;
    bool drawing_ = false;

    // state saved by begin()
    unsigned int oldFramebuffer_ = 0;
    int oldViewport_[4] = {};
    float oldProjection_[16] = {};
    float oldModelView_[16] = {};
    int oldMatrixMode_ = 0;
    bool oldScissor_ = false;
};

}  // namespace engine
