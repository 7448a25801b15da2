#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/EngineGeometry.h"
#include "engine/EngineObject.h"

namespace engine {

class EngineImage;

/// A GL texture with its pixel size, content size, pixel format and alpha kind.
///
/// The pixel size is the size of the GL texture; the content size is the part of it that holds
/// the picture (smaller when an image was padded to powers of two for a GL without NPOT
/// support). Content sizes are given in pixels and reported in points as well (pixels divided
/// by the director's content scale factor). Every texture made by initWithData/initWithImage/
/// initWithString registers with the texture reloader, so that it is re-created after a loss
/// of the GL context.
class EngineTexture : public EngineObject {
  public:
    /// The engine's pixel format codes.
    enum PixelFormat {
        kPixelFormatRGBA8888 = 1,
        kPixelFormatRGB888 = 2,
        kPixelFormatRGB565 = 3,
        kPixelFormatA8 = 4,
        kPixelFormatI8 = 5,
        kPixelFormatAI88 = 6,
        kPixelFormatRGBA4444 = 7,
        kPixelFormatRGB5A1 = 8,
    };

    EngineTexture() = default;
    ~EngineTexture() override;

    /// Creates the GL texture from tightly packed pixels (rows top-down) of the given format and
    /// pixel size, used as the caller gives them. Null data makes an uninitialised texture (a
    /// render target). The content size is in pixels. The texture is not premultiplied unless
    /// setHasPremultipliedAlpha says so. False (after a log line) for an unknown format, a size
    /// the device does not take, or a GL error.
    virtual bool initWithData(const void* data, int pixelFormat, unsigned int pixelsWide,
                              unsigned int pixelsHigh, const EngineSize& contentSizeInPixels);
    /// Creates the texture from an image: the default alpha pixel format when the image has
    /// alpha, RGB888 otherwise; padded to powers of two when the GL lacks NPOT support. The
    /// premultiplied flag comes from the image.
    virtual bool initWithImage(EngineImage* image);

    /// Renders UTF-8 text with a system font (a family name, or a font file) at a size in
    /// points into an A8 texture (coverage only: drawn in the vertex colour) exactly as large
    /// as the text. The size handed to the renderer is fontSize x the content scale factor x
    /// fontScaleBeforeSendToNativeBitmap. False for an empty text, and after a log line when
    /// the font cannot be loaded or the size is not valid.
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize);
    /// The same into fixed dimensions (points; a zero side is taken from the text, a given
    /// width wraps it), placed by one of the nine alignment codes of EngineTextRasterizer
    /// (0x11 top left ... 0x33 middle centre; other codes are centred). An empty text with
    /// both sides given makes a blank texture of that size.
    bool initWithString(const std::string& text, const EngineSize& dimensions, int alignment,
                        const std::string& fontName, float fontSize);
    /// Multiplier of the font size initWithString hands to the text renderer; 1.0 at start.
    static float fontScaleBeforeSendToNativeBitmap;

    /// The format initWithImage uses for images with alpha; RGBA8888 unless changed.
    static void setDefaultAlphaPixelFormat(int pixelFormat);
    static int getDefaultAlphaPixelFormat();
    /// Bits per pixel of a format code; 0 for codes that are not formats.
    static int bitsPerPixelForFormat(int pixelFormat);
    /// Converts RGBA8888 pixels (rows top-down) to a format, packed tightly; false for unknown
    /// formats. 16-bit formats are packed as native 16-bit words.
    static bool convertRGBA8888(const uint8_t* rgba, std::size_t pixelCount, int pixelFormat,
                                uint8_t* out);

    /// GL texture name; 0 before initialisation or when the context that made it is gone.
    unsigned int getName() const { return name_; }
    unsigned int getPixelsWide() const { return pixelsWide_; }
    unsigned int getPixelsHigh() const { return pixelsHigh_; }
    int getPixelFormat() const { return pixelFormat_; }
    const EngineSize& getContentSizeInPixels() const { return contentSizeInPixels_; }
    /// Content size in points.
    EngineSize getContentSize() const;
    /// Texture coordinates of the content's far edges.
    float getMaxS() const { return maxS_; }
    float getMaxT() const { return maxT_; }
    bool hasPremultipliedAlpha() const { return premultipliedAlpha_; }
    void setHasPremultipliedAlpha(bool premultiplied) { premultipliedAlpha_ = premultiplied; }
    /// Every texel of the last upload is fully opaque (a format without alpha, or alpha all
    /// 255): drawn in an opaque colour, the picture is the same with blending or without.
    bool isOpaque() const { return opaque_; }

    /// Linear filtering (the default) or nearest-pixel filtering; kept across reloads.
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    bool isAntiAlias() const { return antiAlias_; }

    /// Draws the whole content with its lower-left corner at the point (points), in the current
    /// GL colour and blend function.
    void drawAtPoint(const EnginePoint& point);
    /// Draws the whole content stretched over the rectangle (points).
    void drawInRect(const EngineRect& rect);

  protected:
    /// Makes a new GL name and fills it; the old name is deleted when it belongs to the current
    /// context. Does not touch the reloader's records.
    bool upload(const void* data, int pixelFormat, unsigned int pixelsWide, unsigned int pixelsHigh,
                const EngineSize& contentSizeInPixels);
    /// Converts the image as initWithImage describes and uploads it; no reloader record. The
    /// uploaded pixels are handed out when asked for.
    bool uploadImage(EngineImage* image, std::vector<uint8_t>* convertedOut = nullptr);
    /// Fills the existing name again with pixels of the texture's own format and size; false
    /// when there is no name or no current GL context.
    bool replacePixels(const void* data);
    /// Forgets the name without deleting it (its context is gone).
    void forgetName() { name_ = 0; }
    void deleteName();
    void applyTexParameters();

  private:
    friend class EngineTextureReloader;

    unsigned int name_ = 0;
    unsigned int generation_ = 0;  // context generation the name belongs to
    unsigned int pixelsWide_ = 0;
    unsigned int pixelsHigh_ = 0;
    int pixelFormat_ = kPixelFormatRGBA8888;
    EngineSize contentSizeInPixels_;
    float maxS_ = 0;
    float maxT_ = 0;
    bool premultipliedAlpha_ = false;
    bool antiAlias_ = true;
    bool opaque_ = false;
};

}  // namespace engine
