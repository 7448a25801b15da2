/*
 * Turns a string into textured triangles from a bitmap font and draws them, one batch for each
 * font page in use. Text, line width and alignment all feed one full rebuild of the batches, so
 * drawing does no layout and just picks colour and blending for the stored triangles. Each batch
 * holds a reference to its page texture, given back when the batches are rebuilt or the label is
 * destroyed.
 */
#include "engine/EngineLabelBMFont.h"

#include <GLES/gl.h>

#include <map>

#include "engine/EngineBMFontConfiguration.h"
#include "engine/EngineDirector.h"
#include "engine/EngineDrawState_private.h"
#include "engine/EngineLog.h"
#include "engine/EngineTexture.h"
#include "engine/EngineTextureCache.h"

namespace engine {

EngineLabelBMFont* EngineLabelBMFont::create(const std::string& text, const std::string& fntFile) {
    return create(text, fntFile, 0, EngineBMFontConfiguration::kAlignLeft);
}

EngineLabelBMFont* EngineLabelBMFont::create(const std::string& text, const std::string& fntFile,
                                             float lineWidth, int alignment) {
    auto* label = new EngineLabelBMFont();
    return autoreleasedOrNull(label, label->initWithString(text, fntFile, lineWidth, alignment));
}

EngineLabelBMFont::~EngineLabelBMFont() {
    releaseBatches();
    if (configuration_ != nullptr) {
        configuration_->release();
    }
}

// The label's own fields are written after the font and all its pages have loaded, so a failed
// call leaves them as they were.
bool EngineLabelBMFont::initWithString(const std::string& text, const std::string& fntFile,
                                       float lineWidth, int alignment) {
    EngineBMFontConfiguration* config = EngineBMFontConfiguration::cachedConfiguration(fntFile);
    if (config == nullptr) {
        return false;
    }
    // Every page is loaded now, so that a missing image fails here and not at some later text.
    EngineTextureCache* cache = EngineTextureCache::sharedTextureCache();
    for (const auto& page : config->getPages()) {
        if (cache->addImage(page.second) == nullptr) {
            engineLog("EngineLabelBMFont: %s: page %d (%s) cannot be loaded", fntFile.c_str(),
                      page.first, page.second.c_str());
            return false;
        }
    }
    assignRetained(configuration_, config);
    fntFile_ = fntFile;
    // The comparison turns a negative width, and NaN as well, into 0, which means no wrapping.
    lineWidth_ = lineWidth > 0 ? lineWidth : 0;
    alignment_ = alignment;
    setAnchorPoint(EnginePoint(0.5f, 0.5f));
    string_ = text;
    relayout();
    return true;
}

void EngineLabelBMFont::setString(const std::string& text) {
    string_ = text;
    relayout();
}

void EngineLabelBMFont::setLineWidth(float lineWidth) {
    lineWidth_ = lineWidth > 0 ? lineWidth : 0;
    relayout();
}

void EngineLabelBMFont::setAlignment(int alignment) {
    alignment_ = alignment;
    relayout();
}

void EngineLabelBMFont::releaseBatches() {
    for (Batch& batch : batches_) {
        if (batch.texture != nullptr) {
            batch.texture->release();
        }
    }
    batches_.clear();
}

// Rebuilds everything from the stored text and settings. Before a font is set it leaves the label
// without glyphs, so setters called that early merely store their values for the first real
// layout.
void EngineLabelBMFont::relayout() {
    releaseBatches();
    glyphCount_ = 0;
    if (configuration_ == nullptr) {
        return;
    }
    EngineBMFontConfiguration::TextLayout layout;
    configuration_->layoutString(string_, lineWidth_, alignment_, layout);
    // The scale factor is read at layout time and baked into the vertices; a later change of it
    // shows after the next rebuild.
    const float f = EngineDirector::sharedDirector()->getContentScaleFactor();
    const auto blockHeight = static_cast<float>(layout.height);
    setContentSize(EngineSize(static_cast<float>(layout.width) / f, blockHeight / f));

    EngineTextureCache* cache = EngineTextureCache::sharedTextureCache();
    // Maps a page number to an index into batches_. An index stays valid when push_back moves the
    // batches, which a pointer would not.
    std::map<int, std::size_t> batchOfPage;
    for (const auto& placed : layout.glyphs) {
        const EngineBMFontChar* g = placed.glyph;
        auto found = batchOfPage.find(g->page);
        if (found == batchOfPage.end()) {
            EngineTexture* texture = cache->addImage(configuration_->getPageFile(g->page));
            if (texture == nullptr || texture->getPixelsWide() == 0 ||
                texture->getPixelsHigh() == 0) {
                // No batch is recorded for the page, so its next glyph asks the cache again.
                // Skipped glyphs are missing from glyphCount_ but still had their room in the
                // layout.
                continue;  // logged by the cache; the glyph is left out
            }
            texture->retain();
            Batch batch;
            batch.texture = texture;
            batches_.push_back(std::move(batch));
            found = batchOfPage.emplace(g->page, batches_.size() - 1).first;
        }
        Batch& batch = batches_[found->second];
        const float w = g->rect.size.width, h = g->rect.size.height;
        // Layout y runs down from the block's top; the node's y runs up from its bottom.
        const float x1 = placed.x / f, x2 = (placed.x + w) / f;
        // With a block 40 pixels high, a glyph 20 high placed at y 10 and a scale factor of 2, the
        // top y2 is (40 - 10) / 2 = 15 and the bottom y1 is (40 - 10 - 20) / 2 = 5.
        const float y2 = (blockHeight - placed.y) / f, y1 = (blockHeight - placed.y - h) / f;
        const float tw = static_cast<float>(batch.texture->getPixelsWide());
        const float th = static_cast<float>(batch.texture->getPixelsHigh());
        // Glyph rectangles are in page pixels and become fractions of the texture: x 64 and width
        // 32 on a page 256 wide give s from 0.25 to 0.375.
        const float s1 = g->rect.origin.x / tw, s2 = (g->rect.origin.x + w) / tw;
        const float t1 = g->rect.origin.y / th, t2 = (g->rect.origin.y + h) / th;
        // The triangles are bottom left, bottom right, top left, then bottom right, top right, top
        // left. Both arrays must keep this same corner order; the bottom y1 goes with t2, the
        // larger texture coordinate, which keeps the glyph upright.
        const float v[12] = {x1, y1, x2, y1, x1, y2, x2, y1, x2, y2, x1, y2};
        const float t[12] = {s1, t2, s2, t2, s1, t1, s2, t2, s2, t1, s1, t1};
        batch.vertices.insert(batch.vertices.end(), v, v + 12);
        batch.texCoords.insert(batch.texCoords.end(), t, t + 12);
        ++glyphCount_;
    }
}

void EngineLabelBMFont::draw() {
    float alpha = getEffectiveAlpha();
    // Clamped before the cast, because converting a float outside the range of uint8_t is
    // undefined. An alpha of 0.5 gives 127.5, stored as 127.
    alpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha);
    opacity_ = static_cast<uint8_t>(alpha * 255);
    for (const Batch& batch : batches_) {
        if (batch.texture->getName() == 0 || batch.vertices.empty()) {
            continue;
        }
        const bool premultiplied = batch.texture->hasPremultipliedAlpha();
        GLubyte r = color_.r, g = color_.g, b = color_.b;
        // Premultiplied texels already carry their alpha and are blended with GL_ONE, so the tint
        // has to be scaled by the opacity here: 200 at opacity 127 becomes 99. Otherwise
        // GL_SRC_ALPHA does that scaling during blending.
        if (premultiplied) {
            r = static_cast<GLubyte>(r * opacity_ / 255);
            g = static_cast<GLubyte>(g * opacity_ / 255);
            b = static_cast<GLubyte>(b * opacity_ / 255);
        }
        const GLubyte rgba[4] = {r, g, b, opacity_};
        detail::drawTexturedTriangles(batch.texture->getName(),
                                      premultiplied ? GL_ONE : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                      batch.vertices, batch.texCoords, rgba);
    }
}

}  // namespace engine
