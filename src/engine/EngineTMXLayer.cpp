/*
 * Builds the triangles of one map layer once, at initialisation, and then draws them from memory.
 * Each cell's GID leads to a tileset, the tileset to a batch with its texture, and addTile appends
 * the cell's corners to that batch. Sizes from the map are in pixels and are divided by the
 * content scale factor to give points. Drawing goes batch by batch, in the order in which the
 * tilesets first occur in the cells.
 */
#include "engine/EngineTMXLayer.h"

#include <GLES/gl.h>

#include <algorithm>
#include <map>
#include <utility>

#include "engine/EngineDirector.h"
#include "engine/EngineDrawState_private.h"
#include "engine/EngineLog.h"
#include "engine/EngineTexture.h"
#include "engine/EngineTextureCache.h"

namespace engine {

EngineTMXLayer* EngineTMXLayer::create(EngineTMXMapInfo* mapInfo, std::size_t index) {
    auto* layer = new EngineTMXLayer();
    return autoreleasedOrNull(layer, layer->initWithMapInfo(mapInfo, index));
}

EngineTMXLayer::~EngineTMXLayer() {
    for (Batch& batch : batches_) {
        batch.texture->release();
    }
}

EngineSize EngineTMXLayer::getLayerSize() const {
    return EngineSize(static_cast<float>(info_.width), static_cast<float>(info_.height));
}

bool EngineTMXLayer::initWithMapInfo(EngineTMXMapInfo* mapInfo, std::size_t index) {
    if (mapInfo == nullptr || index >= mapInfo->getLayers().size()) {
        engineLog("EngineTMXLayer: no layer %zu in the map", index);
        return false;
    }
    // The layer description is copied, so setOpacity changes this node and leaves the map info as
    // it was.
    info_ = mapInfo->getLayers()[index];
    orientation_ = mapInfo->getOrientation();
    mapSize_ = mapInfo->getMapSize();
    tileSize_ = mapInfo->getTileSize();
    const float f = EngineDirector::sharedDirector()->getContentScaleFactor();
    setContentSize(
        EngineSize(mapSize_.width * tileSize_.width / f, mapSize_.height * tileSize_.height / f));
    // The file's offset runs down; the node's y runs up.
    setPosition(info_.offset.x / f, -info_.offset.y / f);
    setVisible(info_.visible);

    EngineTextureCache* cache = EngineTextureCache::sharedTextureCache();
    // Holds indexes instead of pointers to batches, because push_back may move the batches in
    // memory.
    std::map<const EngineTMXTilesetInfo*, std::size_t> batchOfSet;
    std::size_t outside = 0;
    for (int y = 0; y < info_.height; ++y) {
        for (int x = 0; x < info_.width; ++x) {
            const uint32_t gid = info_.gidAt(x, y);
            // Null for an empty cell and for a GID below the first tileset; neither counts as a
            // tile outside its image.
            const EngineTMXTilesetInfo* tileset = mapInfo->tilesetForGID(gid);
            if (tileset == nullptr) {
                continue;
            }
            auto found = batchOfSet.find(tileset);
            if (found == batchOfSet.end()) {
                EngineTexture* texture = cache->addImage(tileset->imageSource);
                if (texture == nullptr) {
                    engineLog("EngineTMXLayer: %s: tileset %s: the image %s cannot be loaded",
                              info_.name.c_str(), tileset->name.c_str(),
                              tileset->imageSource.c_str());
                    // Textures retained for earlier tilesets are already in batches_, so the
                    // destructor releases them when the layer is discarded.
                    return false;
                }
                // Neighbouring tiles of the sheet must not bleed into the edges.
                texture->setAliasTexParameters();
                texture->retain();
                Batch batch;
                batch.texture = texture;
                batches_.push_back(std::move(batch));
                found = batchOfSet.emplace(tileset, batches_.size() - 1).first;
            }
            // positionAt answers in points, but addTile adds the tileset's pixel offset, so the
            // cell goes back to pixels here and is divided by the factor again there.
            const EnginePoint cell = positionAt(x, y);
            if (!addTile(batches_[found->second], *tileset, gid,
                         EnginePoint(cell.x * f, cell.y * f))) {
                ++outside;
            }
        }
    }
    if (outside > 0) {
        engineLog("EngineTMXLayer: %s: %zu tiles lie outside their tileset's image; not drawn",
                  info_.name.c_str(), outside);
    }
    return true;
}

EnginePoint EngineTMXLayer::positionAt(int x, int y) const {
    const float f = EngineDirector::sharedDirector()->getContentScaleFactor();
    const float tw = tileSize_.width, th = tileSize_.height;
    const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
    if (orientation_ == EngineTMXMapInfo::kOrientationIsometric) {
        // On a 2 by 2 map with tiles of 64 by 32 and factor 1, cell (0,0) lands at (32,32) and
        // cell (1,1) at (32,0). The first one's top corner is then (64,64), the top centre of the
        // map.
        return EnginePoint(tw / 2 * (mapSize_.width + fx - fy - 1) / f,
                           th / 2 * (2 * mapSize_.height - fx - fy - 2) / f);
    }
    // Row 0 is the top row while y runs up: with 10 rows of 32 pixels and factor 1 it starts at y
    // = 288, and row 9 at 0.
    return EnginePoint(fx * tw / f, (mapSize_.height - fy - 1) * th / f);
}

bool EngineTMXLayer::addTile(Batch& batch, const EngineTMXTilesetInfo& tileset, uint32_t gid,
                             const EnginePoint& cell) {
    const float f = EngineDirector::sharedDirector()->getContentScaleFactor();
    // The content size limits where a tile may lie; the texture coordinates below are divided by
    // the texture's own pixel size instead, since the two need not be equal.
    const EngineSize& image = batch.texture->getContentSizeInPixels();
    const EngineRect rect = tileset.rectForGID(gid, image.width);
    if (rect.getMinX() < 0 || rect.getMinY() < 0 || rect.getMaxX() > image.width ||
        rect.getMaxY() > image.height || rect.size.width <= 0 || rect.size.height <= 0) {
        return false;
    }
    const float texW = static_cast<float>(batch.texture->getPixelsWide());
    const float texH = static_cast<float>(batch.texture->getPixelsHigh());
    const float w = tileset.tileSize.width, h = tileset.tileSize.height;
    const float x1 = (cell.x + tileset.tileOffset.x) / f, x2 = x1 + w / f;
    // The tile offset's y runs down in the file, hence the subtraction. Tiles larger than the cell
    // grow up and to the right from the cell's lower left corner.
    const float y1 = (cell.y - tileset.tileOffset.y) / f, y2 = y1 + h / f;

    // Corners of the tile in the texture: top left, top right, bottom left, bottom right.
    float s[4] = {rect.getMinX() / texW, rect.getMaxX() / texW, rect.getMinX() / texW,
                  rect.getMaxX() / texW};
    float t[4] = {rect.getMinY() / texH, rect.getMinY() / texH, rect.getMaxY() / texH,
                  rect.getMaxY() / texH};
    auto swapCorners = [&](int a, int b) {
        std::swap(s[a], s[b]);
        std::swap(t[a], t[b]);
    };
    // The file's order: the diagonal flip (a transpose) first, then horizontal, then vertical.
    if ((gid & EngineTMXMapInfo::kFlippedDiagonally) != 0) {
        // Transposing leaves top left and bottom right in place and exchanges the other two.
        // Together with the horizontal flip this is a quarter turn clockwise: the picture's bottom
        // left corner ends up at the top left. Another order of the flips would turn it the other
        // way.
        swapCorners(1, 2);
    }
    if ((gid & EngineTMXMapInfo::kFlippedHorizontally) != 0) {
        swapCorners(0, 1);
        swapCorners(2, 3);
    }
    if ((gid & EngineTMXMapInfo::kFlippedVertically) != 0) {
        swapCorners(0, 2);
        swapCorners(1, 3);
    }
    // Two triangles: bottom left, bottom right, top left; bottom right, top right, top left.
    const float v[12] = {x1, y1, x2, y1, x1, y2, x2, y1, x2, y2, x1, y2};
    // Must follow the same corner order as the positions above: indexes 2, 3, 0 and then 3, 1, 0.
    const float c[12] = {s[2], t[2], s[3], t[3], s[0], t[0], s[3], t[3], s[1], t[1], s[0], t[0]};
    batch.vertices.insert(batch.vertices.end(), v, v + 12);
    batch.texCoords.insert(batch.texCoords.end(), c, c + 12);
    ++tileCount_;
    return true;
}

void EngineTMXLayer::draw() {
    float alpha = getEffectiveAlpha() * static_cast<float>(info_.opacity) / 255.0f;
    // Clamped before the conversion, as a value outside the range of GLubyte would not convert
    // sensibly. An alpha of 0.5 gives 127, because the fraction is cut off.
    alpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha);
    const auto opacity = static_cast<GLubyte>(alpha * 255);
    for (const Batch& batch : batches_) {
        // A batch can be empty when all tiles of its tileset lay outside the image.
        if (batch.texture->getName() == 0 || batch.vertices.empty()) {
            continue;
        }
        const bool premultiplied = batch.texture->hasPremultipliedAlpha();
        // Premultiplied texels already contain their alpha, so fading must scale the colour too,
        // and the source factor becomes GL_ONE. Otherwise GL_SRC_ALPHA applies the opacity and the
        // colour stays at 255.
        const GLubyte rgb = premultiplied ? opacity : 255;
        const GLubyte rgba[4] = {rgb, rgb, rgb, opacity};
        detail::drawTexturedTriangles(batch.texture->getName(),
                                      premultiplied ? GL_ONE : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                      batch.vertices, batch.texCoords, rgba);
    }
}

}  // namespace engine
