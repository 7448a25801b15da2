// EngineTexture's text-to-texture operation, apart from the image and data paths.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/EngineDirector.h"
#include "engine/EngineGLInfo.h"
#include "engine/EngineLog.h"
#include "engine/EngineTextRasterizer.h"
#include "engine/EngineTexture.h"
#include "engine/EngineTextureReloader.h"
#include "engine/EngineTextureSize_private.h"

namespace engine {

// Read once per initWithString call and folded into the recipe's font size, so a later change
// affects neither the textures already made nor their reload.
float EngineTexture::fontScaleBeforeSendToNativeBitmap = 1.0f;

namespace {

// Everything needed to render the text again after a context loss, in pixels.
struct TextRecipe {
    std::string text;
    std::string fontName;
    float pixelFontSize = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    int alignment = EngineTextRasterizer::kAlignCenter;
};

// Rounds to whole pixels: 100.3 points at factor 2 give 200.6, hence 201, while 0.2 points give
// 0.4, hence 0, which later means a side taken from the text.
unsigned int toPixels(float points, float factor) {
    float px = std::round(points * factor);
    // Written as a negation so that NaN ends up here too, along with zero and negative sizes.
    if (!(px > 0)) {
        return 0;
    }
    // Larger than any texture: the renderer refuses it with its own log line.
    return px > 1e6f ? 1000000u : static_cast<unsigned int>(px);
}

// A8 pixels of the text, padded to powers of two when the GL needs it.
bool renderRecipe(const TextRecipe& r, std::vector<uint8_t>& pixels, unsigned int& pw,
                  unsigned int& ph, EngineSize& content) {
    EngineTextBitmap bitmap;
    if (!EngineTextRasterizer::sharedRasterizer()->renderText(
            r.text, r.fontName, r.pixelFontSize, r.width, r.height, r.alignment,
            EngineTextBitmap::kFormatA8, bitmap)) {
        return false;
    }
    if (bitmap.width == 0 || bitmap.height == 0) {
        // With a side left open there is no size to fall back on, so this fails, silently for an
        // empty text. With both sides fixed, a blank bitmap of that size is used instead.
        if (r.width == 0 || r.height == 0) {
            if (!r.text.empty()) {
                engineLog("EngineTexture: text \"%s\": nothing to draw", r.text.c_str());
            }
            return false;
        }
        bitmap.width = r.width;
        bitmap.height = r.height;
        bitmap.pixels.assign(static_cast<std::size_t>(r.width) * r.height, 0);
    }
    const unsigned int w = bitmap.width, h = bitmap.height;
    detail::textureSizeFor(w, h, pw, ph);
    if (pw == w && ph == h) {
        pixels.swap(bitmap.pixels);
    } else {
        // Zero means no coverage, so the padding stays invisible. Rows are copied one by one
        // because the row length changes: a 100 x 30 text becomes 128 x 32, or 4096 bytes, and row
        // 2 moves from offset 200 to 256.
        pixels.assign(static_cast<std::size_t>(pw) * ph, 0);
        for (unsigned int y = 0; y < h; ++y) {
            std::memcpy(&pixels[static_cast<std::size_t>(y) * pw],
                        &bitmap.pixels[static_cast<std::size_t>(y) * w], w);
        }
    }
    // The size without padding, which marks the part of the texture that holds the text.
    content = EngineSize(static_cast<float>(w), static_cast<float>(h));
    return true;
}

}  // namespace

bool EngineTexture::initWithString(const std::string& text, const std::string& fontName,
                                   float fontSize) {
    return initWithString(text, EngineSize(), EngineTextRasterizer::kAlignCenter, fontName,
                          fontSize);
}

bool EngineTexture::initWithString(const std::string& text, const EngineSize& dimensions,
                                   int alignment, const std::string& fontName, float fontSize) {
    const float factor = EngineDirector::sharedDirector()->getContentScaleFactor();
    TextRecipe recipe;
    recipe.text = text;
    recipe.fontName = fontName;
    // For example, 12 points at content scale 2 and font scale 1 are rendered at 24 pixels.
    recipe.pixelFontSize = fontSize * factor * fontScaleBeforeSendToNativeBitmap;
    recipe.width = toPixels(dimensions.width, factor);
    recipe.height = toPixels(dimensions.height, factor);
    recipe.alignment = alignment;

    std::vector<uint8_t> pixels;
    unsigned int pw = 0, ph = 0;
    EngineSize content;
    // The reloader is told only after both steps have worked; a failure leaves its records as they
    // were.
    if (!renderRecipe(recipe, pixels, pw, ph, content) ||
        !upload(pixels.data(), kPixelFormatA8, pw, ph, content)) {
        return false;
    }
    premultipliedAlpha_ = false;
    // Rendering again costs less than keeping a copy of every label's pixels.
    EngineTextureReloader::sharedReloader()->registerCustomTexture(
        this, "text", [recipe](EngineTexture* texture) {
            // The recipe was captured by value, so it lives as long as the reloader's record. The
            // padded size is worked out again here and not remembered from the first upload.
            std::vector<uint8_t> again;
            unsigned int w = 0, h = 0;
            EngineSize size;
            return renderRecipe(recipe, again, w, h, size) &&
                   texture->upload(again.data(), kPixelFormatA8, w, h, size);
        });
    return true;
}

}  // namespace engine
