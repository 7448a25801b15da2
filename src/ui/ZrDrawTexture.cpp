#include "ui/ZrDrawTexture.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineImage.h"
#include "engine/EngineLog.h"
#include "engine/EngineNode.h"
#include "engine/EngineRenderTexture.h"
#include "ui/MutableTexture.h"

namespace velk {

using engine::EngineNode;
using engine::EnginePoint;
using engine::EngineRect;

namespace {

// A render texture of the area, the node drawn into it; null when none can be made.
engine::EngineImage* drawArea(EngineNode* node, const EngineRect& area) {
    if (!(area.size.width > 0 && area.size.height > 0)) {
        engine::engineLog("ui: ZrDrawTexture: node %u: area %gx%g: nothing to draw", node->uniqueId,
                          area.size.width, area.size.height);
        return nullptr;
    }
    // Whole pixels that cover the area (a fraction must not cut the edge off); an absurd size
    // is kept within int for the render texture to refuse.
    constexpr float kLargest = 1 << 24;
    int width = static_cast<int>(std::ceil(std::min(area.size.width, kLargest)));
    int height = static_cast<int>(std::ceil(std::min(area.size.height, kLargest)));
    engine::EngineRenderTexture* target = engine::EngineRenderTexture::create(width, height);
    if (target == nullptr) {
        engine::engineLog("ui: ZrDrawTexture: node %u: no %dx%d render texture", node->uniqueId,
                          width, height);
        return nullptr;
    }
    target->beginWithClear(0, 0, 0, 0);
    node->visit();
    target->end();
    return target->newImage();
}

}  // namespace

MutableTexture* ZrDrawTexture::drawTexture2DMutableFromNode(EngineNode* node,
                                                            const EngineRect* rect) {
    if (node == nullptr) {
        engine::engineLog("ui: ZrDrawTexture: no node to draw");
        return nullptr;
    }
    EnginePoint position = node->getPosition();
    node->setPosition(0, 0);
    EngineRect area;
    if (rect != nullptr) {
        area = *rect;
    } else {
        node->getBoundRectInParent(area, true);
    }
    node->setPosition(-area.origin.x, -area.origin.y);
    engine::EngineImage* image = drawArea(node, area);
    node->setPosition(position);
    if (image == nullptr) {
        return nullptr;
    }
    auto* texture = new MutableTexture();
    bool ok = texture->initWithImage(image);
    image->release();
    return engine::autoreleasedOrNull(texture, ok);
}

}  // namespace velk
