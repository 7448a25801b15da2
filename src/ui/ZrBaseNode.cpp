/*
 * Gives a scene node a lazily made event dispatcher and map, scissor clipping and a grey overlay.
 * On a visit the clip rect, held in node space, is refreshed from the mask node if there is one,
 * turned into a pixel box and set on the GL view around the base class's drawing. Nested clipping
 * nodes share one static flag and rect, so an inner node narrows the box of an outer one and puts
 * it back afterwards. The overlay is made on the first greying, then kept and merely shown or
 * hidden until cleanGrey() drops it.
 */
#include "ui/ZrBaseNode.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/EngineDirector.h"
#include "engine/EngineGLView.h"
#include "engine/EngineLog.h"
#include "engine/EngineSprite.h"
#include "framework/ZrBaseEventDispatcher.h"
#include "framework/ZrEventMap.h"
#include "framework/ZrObjectEventDispathcerCenter.h"
#include "ui/MutableTexture.h"
#include "ui/ZrDrawTexture.h"
#include "ui/ZrMovieClipFactory.h"

namespace velk {

using engine::EngineNode;
using engine::EnginePoint;
using engine::EngineRect;

bool ZrBaseNode::isNotUseRenderGrey = false;
// Static because the GL view has one scissor box for all nodes: a clipping node learns from this
// flag and the rect below whether an ancestor is already clipping.
bool ZrBaseNode::isSissorActive = false;
EngineRect ZrBaseNode::activeScissorRect;

namespace {

// The greatest z order but one: the overlay stays above every ordinary child.
constexpr int kGreyMaskZOrder = 2147483646;

// The translucent picture laid over a node whose look cannot be drawn; it is 8 x 8 points.
constexpr const char* kGreyMaskBitmapName = "GreyMaskForBtn.png";
// One eighth, since the bitmap is 8 points wide: a node 40 points wide gets scale 5, and 8 * 5
// covers its 40 points.
constexpr float kGreyMaskBitmapScale = 0.125f;

EngineNode* greyMaskBitmap() {
    EngineNode* bitmap = ZrMovieClipFactory::getBimapDisplayByName(kGreyMaskBitmapName);
    if (bitmap == nullptr) {
        engine::engineLog("ui: ZrBaseNode: %s: no such frame in the loaded atlases; no grey look",
                          kGreyMaskBitmapName);
    }
    return bitmap;
}

// The node drawn grey in its own space: its scale, rotation, skew and alpha are left out for
// the drawing, because the overlay, as its child, takes them again.
MutableTexture* drawGreyCopy(EngineNode* node) {
    // These values are put back below even when no texture comes out, so the node looks the same
    // after the call. The position is not saved here because ZrDrawTexture moves and restores it
    // itself.
    float scaleX = node->getScaleX(), scaleY = node->getScaleY();
    float rotation = node->getRotation();
    float skewX = node->getSkewX(), skewY = node->getSkewY();
    bool ignoreAlpha = node->getIgnoreAlpha();
    node->setScaleX(1);
    node->setScaleY(1);
    node->setRotation(0);
    node->setSkewX(0);
    node->setSkewY(0);
    node->setIgnoreAlpha(true);
    MutableTexture* texture = ZrDrawTexture::drawTexture2DMutableFromNode(node, nullptr);
    node->setScaleX(scaleX);
    node->setScaleY(scaleY);
    node->setRotation(rotation);
    node->setSkewX(skewX);
    node->setSkewY(skewY);
    node->setIgnoreAlpha(ignoreAlpha);
    if (texture != nullptr) {
        texture->greyScale();
    }
    return texture;
}

}  // namespace

ZrBaseNode* ZrBaseNode::node() {
    auto* node = new ZrBaseNode();
    return engine::autoreleasedOrNull(node, node->init());
}

ZrBaseNode::~ZrBaseNode() {
    // The map first: it removes its listeners from the dispatcher, which is still registered
    // for this node until the base destructor drops the entry.
    if (eventMap != nullptr) {
        // The member is cleared before the release, so code that runs during the release finds
        // null here and not a pointer to a dying map.
        ZrEventMap* map = eventMap;
        eventMap = nullptr;
        map->release();
    }
    if (eventDispatcher != nullptr) {
        ZrBaseEventDispatcher* dispatcher = eventDispatcher;
        eventDispatcher = nullptr;
        dispatcher->release();
    }
    engine::assignRetained(greyMask, static_cast<EngineNode*>(nullptr));
    engine::assignRetained(scissorMaskNode, static_cast<EngineNode*>(nullptr));
}

// The node holds its own reference, given back in the destructor. If the center returns null
// nothing is stored, and the next call asks again.
ZrBaseEventDispatcher* ZrBaseNode::getEventDispatcher() {
    if (eventDispatcher == nullptr) {
        eventDispatcher =
            ZrObjectEventDispathcerCenter::instance()->createOrGetEventDispatcherByNode(this);
        if (eventDispatcher != nullptr) {
            eventDispatcher->retain();
        }
    }
    return eventDispatcher;
}

ZrEventMap* ZrBaseNode::getEventMap() {
    if (eventMap == nullptr) {
        // The reference from new belongs to this node and is released in the destructor, so no
        // retain is needed. Creating the map also creates the node's dispatcher.
        eventMap = new ZrEventMap(getEventDispatcher());
    }
    return eventMap;
}

void ZrBaseNode::mapEventListener(IZrEventDispatcher* dispatcher, int type,
                                  engine::EngineObject* target, ZrEventSelector selector,
                                  int priority) {
    getEventMap()->mapListener(dispatcher, type, target, selector, priority);
}

void ZrBaseNode::unmapEventListener(IZrEventDispatcher* dispatcher, int type,
                                    engine::EngineObject* target, ZrEventSelector selector) {
    getEventMap()->unmapListener(dispatcher, type, target, selector);
}

// --- scissor clipping

void ZrBaseNode::setScissorRect(const EngineRect& rect) {
    scissorRect = rect;
    haveScissorRect = true;
    freshScissorBoxRect();
}

bool ZrBaseNode::getScissorRect(EngineRect& out) const {
    if (!haveScissorRect) {
        return false;
    }
    out = scissorRect;
    return true;
}

void ZrBaseNode::setScissorMaskNode(EngineNode* node) {
    if (node == scissorMaskNode) {
        return;
    }
    engine::assignRetained(scissorMaskNode, node);
    // Null lets go of the mask node but leaves the last rect in force: clipping goes on with it
    // until setHaveScissorRect(false).
    if (node != nullptr) {
        setScissorRect(node->getBoundRect(true));
    }
}

void ZrBaseNode::freshScissorBoxRect() {
    float scale = engine::EngineDirector::sharedDirector()->getContentScaleFactor();
    EnginePoint corner =
        scissorRect.origin + EnginePoint(scissorRect.size.width, scissorRect.size.height);
    // Example: origin (10, 20), size 100 x 50, content scale 2 and a node without any transform
    // give a = (20, 40) and b = (220, 140), hence a box at (20, 40) of 200 x 100 pixels.
    EnginePoint a = convertToWorldSpace(scissorRect.origin) * scale;
    EnginePoint b = convertToWorldSpace(corner) * scale;
    // Rotation is not followed, but a turned or mirrored node may map its corner below or left
    // of its origin: the box spans both points either way instead of collapsing to nothing.
    scissorBoxRect = EngineRect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                                std::abs(b.y - a.y));
}

// Tests in node space against scissorRect and not against the pixel box, so it does not depend on
// the box last drawn. Without clipping the answer is false, which leaves the decision to the
// caller's other tests.
bool ZrBaseNode::isSureTouchNotInSelf(const EnginePoint& glPoint) {
    return haveScissorRect && !scissorRect.containsPoint(convertToNodeSpace(glPoint));
}

void ZrBaseNode::visit() {
    if (!visible_) {
        return;
    }
    // Read again on each visible visit, so that a mask node that was moved or resized since the
    // last frame takes the clipping with it.
    if (scissorMaskNode != nullptr) {
        setScissorRect(scissorMaskNode->getBoundRect(true));
    }
    if (!haveScissorRect) {
        EngineNode::visit();
        return;
    }
    visitClipped();
}

void ZrBaseNode::visitClipped() {
    // The box depends on the world transform, which may have changed since the rect was set, so it
    // is computed anew before drawing.
    freshScissorBoxRect();
    engine::EngineGLView* view = engine::EngineDirector::sharedDirector()->getOpenGLView();
    if (view == nullptr) {
        EngineNode::visit();
        return;
    }
    const EngineRect& box = scissorBoxRect;
    // Outermost clipping node: it switches the scissor test on, and off again after its subtree.
    // The flag must be set before the subtree is visited, or a clipping descendant would take
    // itself for the outermost and switch the test off too early.
    if (!isSissorActive) {
        view->setScissorEnabled(true);
        activeScissorRect = box;
        view->setScissorInPixels(box.origin.x, box.origin.y, box.size.width, box.size.height);
        isSissorActive = true;
        EngineNode::visit();
        view->setScissorEnabled(false);
        isSissorActive = false;
        return;
    }
    // Inside a clipping ancestor: draw only where both boxes overlap.
    EngineRect saved = activeScissorRect;
    // The overlap of both boxes. Example in x: own box 0 to 100 inside an ancestor's 50 to 150
    // gives left 50 and right 100, a width of 50.
    float left = std::max(box.getMinX(), saved.getMinX());
    float bottom = std::max(box.getMinY(), saved.getMinY());
    float right = std::min(box.getMaxX(), saved.getMaxX());
    float top = std::min(box.getMaxY(), saved.getMaxY());
    activeScissorRect = EngineRect(left, bottom, right - left, top - bottom);
    // Boxes that do not overlap give a zero or negative size, and GL refuses a negative one. An
    // empty box hides the subtree, which is still visited.
    if (right <= left || top <= bottom) {
        view->setScissorInPixels(0, 0, 0, 0);
    } else {
        view->setScissorInPixels(left, bottom, right - left, top - bottom);
    }
    EngineNode::visit();
    // Later siblings are still inside the ancestor, so both the shared rect and the view's box
    // must return to its values.
    activeScissorRect = saved;
    view->setScissorInPixels(saved.origin.x, saved.origin.y, saved.size.width, saved.size.height);
}

// --- grey overlay

void ZrBaseNode::setIsGrey(bool flag) {
    if (flag == isGrey) {
        return;
    }
    isGrey = flag;
    if (flag) {
        // Must come before addChild: the picture is drawn from this node, and an overlay already
        // attached would be drawn into it. With no overlay available the node still counts as
        // grey.
        EngineNode* mask = getOrCreateSelfGreyMask();
        if (mask == nullptr) {
            return;
        }
        if (mask->getParent() == nullptr) {
            addChild(mask, kGreyMaskZOrder);
        }
        mask->setVisible(true);
    } else if (greyMask != nullptr) {
        greyMask->setVisible(false);
    }
}

void ZrBaseNode::cleanGrey() {
    if (greyMask == nullptr || greyMask->getParent() != this) {
        return;
    }
    // The member is cleared first, and the retained reference keeps the overlay alive while it is
    // removed; the release at the end then gives that reference up.
    EngineNode* mask = greyMask;
    greyMask = nullptr;
    removeChild(mask, true);
    mask->release();
}

// Tries a grey rendering of the node first and falls back to the stretched bitmap when rendering
// is switched off or fails. The result is cached, so a rendering is a snapshot: later changes to
// the node's content do not show in it until cleanGrey() has dropped it.
EngineNode* ZrBaseNode::getOrCreateSelfGreyMask() {
    if (greyMask != nullptr) {
        return greyMask;
    }
    EngineRect bound;
    getBoundRectSelf(bound, true);
    MutableTexture* texture = isNotUseRenderGrey ? nullptr : drawGreyCopy(this);
    EngineNode* mask = nullptr;
    if (texture != nullptr) {
        engine::EngineSprite* sprite = engine::EngineSprite::createWithTexture(texture);
        if (sprite != nullptr) {
            sprite->setBlendFunc(engine::EngineBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
        }
        mask = sprite;
    }
    if (mask == nullptr) {
        mask = greyMaskBitmap();
        if (mask == nullptr) {
            return nullptr;
        }
        mask->setAlpha(0.5f);
        mask->setScaleX(bound.size.width * kGreyMaskBitmapScale);
        mask->setScaleY(bound.size.height * kGreyMaskBitmapScale);
    }
    // Anchored at its lower left corner and placed at the bound's origin, the overlay covers the
    // node's extent even where that does not start at (0, 0).
    mask->setAnchorPoint(EnginePoint(0, 0));
    mask->setPosition(bound.origin);
    mask->isTouchChildren = false;
    engine::assignRetained(greyMask, mask);
    return greyMask;
}

}  // namespace velk
