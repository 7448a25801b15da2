/*
 * Keeps a tree of reference-counted nodes and carries life cycle, drawing, transforms and bounds
 * through it. The children array holds a reference to each child, while parent_ is a plain back
 * pointer, set on attaching and cleared on detaching. running_ ties the parts together: onEnter
 * and onExit switch it down the tree, and schedules or actions added while it is false start
 * paused until onEnter resumes them. A visit goes from parent to child, because a child's alpha
 * and world space build on what its parent has just computed. Geometry is stored in points, and
 * the pixel variants convert with the director's content scale factor.
 */
#include "engine/EngineNode.h"

#include <GLES/gl.h>

#include <cmath>

#include "engine/EngineAction.h"
#include "engine/EngineActionManager.h"
#include "engine/EngineDirector.h"
#include "engine/EngineDrawState_private.h"
#include "engine/EngineLog.h"
#include "engine/EngineScheduler.h"

namespace engine {

namespace {
// 90 degrees become about 1.5708 radians.
constexpr float kDegToRad = 0.01745329252f;

// Handlers may add or remove children while they are notified: walk a retained copy.
EngineArray* retainedCopy(const EngineArray* items) {
    // The caller must release this array; until then it keeps the listed children alive, even one
    // that a handler removes.
    EngineArray* copy = new EngineArray();
    for (EngineObject* o : *items) {
        copy->addObject(o);
    }
    return copy;
}
}  // namespace

EngineNode* EngineNode::node() {
    auto* n = new EngineNode();
    return autoreleasedOrNull(n, n->init());
}

EngineNode::EngineNode() : children_(new EngineArray()) {}

EngineNode::~EngineNode() {
    // Nothing may keep calling a node that is gone.
    EngineScheduler::sharedScheduler()->forgetTarget(this);
    EngineActionManager::sharedManager()->removeAllActionsFromTarget(this);
    // Children held elsewhere outlive this node, so their back pointer is cleared before it would
    // dangle.
    for (EngineObject* o : *children_) {
        static_cast<EngineNode*>(o)->parent_ = nullptr;
    }
    children_->release();
    if (userObject_ != nullptr) {
        userObject_->release();
    }
}

void EngineNode::setUserObject(EngineObject* object) {
    // The new object is retained before the old one is released, so setting the object already
    // held does not destroy it.
    assignRetained(userObject_, object);
}

// --- hierarchy

void EngineNode::addChild(EngineNode* child) {
    // Null is passed on with a stand-by z order, because the check for it sits in the
    // three-argument overload, where both short forms end up.
    addChild(child, child != nullptr ? child->zOrder_ : 0);
}

void EngineNode::addChild(EngineNode* child, int zOrder) {
    addChild(child, zOrder, child != nullptr ? child->tag_ : kInvalidTag);
}

void EngineNode::addChild(EngineNode* child, int zOrder, int tag) {
    if (child == nullptr) {
        return;
    }
    if (child->parent_ != nullptr) {
        // A node has one parent; adding it twice would corrupt both trees.
        engineLog(
            "EngineNode: addChild: node %u refused under %u: it is still a child of %u "
            "(remove it there first)",
            child->uniqueId, uniqueId, child->parent_->uniqueId);
        return;
    }
    // A node under itself would make the tree a cycle that every walk follows forever.
    for (const EngineNode* up = this; up != nullptr; up = up->parent_) {
        // The walk starts at this node, so adding a node to itself is caught on the first step.
        if (up == child) {
            engineLog("EngineNode: addChild: node %u refused under %u: it is %s", child->uniqueId,
                      uniqueId, child == this ? "the node itself" : "an ancestor of the parent");
            return;
        }
    }
    insertChild(child, zOrder);
    child->tag_ = tag;
    child->parent_ = this;
    // Under a parent that is not running the child enters later, with the parent's own onEnter.
    // The extra reference keeps the child readable for the check below, even if its onEnter
    // removed it from the tree.
    if (running_) {
        child->retain();
        child->onEnter();
        // Its onEnter may have taken it out again; then it has already left.
        if (child->parent_ == this && child->running_) {
            child->onEnterTransitionDidFinish();
        }
        child->release();
    }
}

void EngineNode::insertChild(EngineNode* child, int zOrder) {
    child->zOrder_ = zOrder;
    const auto& items = children_->data();
    unsigned int index = children_->count();
    // Steps back only over strictly greater z orders, so equals keep their order. With z orders 0,
    // 1, 1, 5 and a new 1, index goes from 4 to 3 and stops there, behind both ones.
    while (index > 0 && static_cast<EngineNode*>(items[index - 1])->zOrder_ > zOrder) {
        --index;
    }
    children_->insertObject(child, index);
}

void EngineNode::removeChild(EngineNode* child, bool cleanup) {
    if (child == nullptr || child->parent_ != this) {
        return;
    }
    detachChild(child, cleanup);
}

void EngineNode::detachChild(EngineNode* child, bool cleanup) {
    child->retain();  // onExit and cleanup may drop other references
    // Out of the tree before any handler runs: a nested removal then finds nothing to do, and
    // this node is not touched again, so a handler may even drop its last reference.
    children_->removeObject(child);
    child->parent_ = nullptr;
    if (child->running_) {
        child->onExit();
    }
    // Without cleanup, actions and schedules stay registered but paused, and resume when the child
    // enters a running tree again.
    if (cleanup) {
        child->cleanup();
    }
    child->release();
}

void EngineNode::removeChildByTag(int tag, bool cleanup) {
    if (EngineNode* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void EngineNode::removeAllChildrenWithCleanup(bool cleanup) {
    retain();  // a leaving child may drop the last reference to this node
    // Read the array afresh each time: handlers may remove siblings or add children, which
    // leave as well.
    while (auto* child = static_cast<EngineNode*>(children_->lastObject())) {
        // Takes the last child first. It calls detachChild directly, so an overridden removeChild
        // does not see these removals.
        detachChild(child, cleanup);
    }
    release();
}

void EngineNode::removeFromParentAndCleanup(bool cleanup) {
    if (parent_ != nullptr) {
        // The parent may hold the last reference, so this node can be gone when the call returns;
        // nothing here may touch a member after it.
        parent_->removeChild(this, cleanup);
    }
}

void EngineNode::reorderChild(EngineNode* child, int zOrder) {
    if (child == nullptr || child->parent_ != this) {
        return;
    }
    // The array may hold the last reference, and removal would then destroy the child before it is
    // inserted again.
    child->retain();
    children_->removeObject(child);
    // The child neither exits nor enters, and parent_ stays as it is. Given the z order it already
    // has, it moves behind its equals and is drawn after them.
    insertChild(child, zOrder);
    child->release();
}

EngineNode* EngineNode::getChildByTag(int tag) const {
    for (EngineObject* o : *children_) {
        auto* child = static_cast<EngineNode*>(o);
        // The first match in z order wins when tags repeat. Asking for kInvalidTag finds the first
        // child that was never given a tag.
        if (child->tag_ == tag) {
            return child;
        }
    }
    return nullptr;
}

// --- geometry

void EngineNode::setPosition(const EnginePoint& position) {
    position_ = position;
}

void EngineNode::setPositionInPixels(const EnginePoint& position) {
    // At a scale factor of 2, pixel 100 is stored as point 50.
    setPosition(position * (1.0f / EngineDirector::sharedDirector()->getContentScaleFactor()));
}

EnginePoint EngineNode::getPositionInPixels() const {
    return position_ * EngineDirector::sharedDirector()->getContentScaleFactor();
}

void EngineNode::setAnchorPoint(const EnginePoint& anchor) {
    anchorPoint_ = anchor;
    // This offset is cached for the transforms, so it must follow both the anchor and the size;
    // setContentSize updates it too. A size of 200 x 100 with anchor (0.5, 0.5) gives (100, 50).
    anchorPointInPoints_ =
        EnginePoint(contentSize_.width * anchor.x, contentSize_.height * anchor.y);
}

void EngineNode::setContentSize(const EngineSize& size) {
    contentSize_ = size;
    anchorPointInPoints_ = EnginePoint(size.width * anchorPoint_.x, size.height * anchorPoint_.y);
}

EngineSize EngineNode::getContentSizeInPixels() const {
    float f = EngineDirector::sharedDirector()->getContentScaleFactor();
    return EngineSize(contentSize_.width * f, contentSize_.height * f);
}

void EngineNode::setScale(float scale) {
    scaleX_ = scaleY_ = scale;
}
void EngineNode::setScaleX(float scale) {
    scaleX_ = scale;
}
void EngineNode::setScaleY(float scale) {
    scaleY_ = scale;
}
void EngineNode::setRotation(float degrees) {
    rotation_ = degrees;
}
void EngineNode::setSkewX(float degrees) {
    skewX_ = degrees;
}
void EngineNode::setSkewY(float degrees) {
    skewY_ = degrees;
}
void EngineNode::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorPointForPosition_ = ignore;
}

EngineRect EngineNode::boundingBox() const {
    // Covers the node's own content size and leaves children out, unlike getBoundRect.
    return nodeToParentTransform().applyToRect(
        EngineRect(0, 0, contentSize_.width, contentSize_.height));
}

// --- transforms

EngineAffineTransform EngineNode::nodeToParentTransform() const {
    // parent <- translate(position) <- rotate <- skew <- scale <- translate(-anchor)
    EngineAffineTransform t = EngineAffineTransform::identity().translate(position_.x, position_.y);
    if (ignoreAnchorPointForPosition_) {
        // Cancels the closing translate(-anchor), so the position places the node's origin while
        // rotation and scale still turn around the anchor. At position (10, 20) with an anchor
        // offset of (100, 50) and no scaling, the origin lands on (10, 20) instead of (-90, -30).
        t = t.translate(anchorPointInPoints_.x, anchorPointInPoints_.y);
    }
    if (rotation_ != 0) {
        t = t.rotate(-rotation_ * kDegToRad);  // clockwise in degrees
    }
    if (skewX_ != 0 || skewY_ != 0) {
        // A skew of 45 degrees gives a factor of 1. The tangent grows without bound towards 90, so
        // angles have to stay clear of it.
        t = t.concat(EngineAffineTransform::make(1, std::tan(skewY_ * kDegToRad),
                                                 std::tan(skewX_ * kDegToRad), 1, 0, 0));
    }
    if (scaleX_ != 1 || scaleY_ != 1) {
        t = t.scale(scaleX_, scaleY_);
    }
    return t.translate(-anchorPointInPoints_.x, -anchorPointInPoints_.y);
}

EngineAffineTransform EngineNode::nodeToWorldTransform() const {
    EngineAffineTransform t = nodeToParentTransform();
    for (const EngineNode* p = parent_; p != nullptr; p = p->parent_) {
        // The ancestor goes on the left, so the transform gathered so far applies first. Nothing
        // is cached: a moved ancestor counts at once, and the cost grows with depth.
        t = p->nodeToParentTransform().concat(t);
    }
    return t;
}

EnginePoint EngineNode::convertToNodeSpace(const EnginePoint& worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

EnginePoint EngineNode::convertToWorldSpace(const EnginePoint& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

EnginePoint EngineNode::convertToNodeSpaceAR(const EnginePoint& worldPoint) const {
    // A world point lying exactly on the anchor comes out as (0, 0).
    return convertToNodeSpace(worldPoint) - anchorPointInPoints_;
}

EnginePoint EngineNode::convertToWorldSpaceAR(const EnginePoint& nodePoint) const {
    return convertToWorldSpace(nodePoint + anchorPointInPoints_);
}

// --- life cycle

void EngineNode::onEnter() {
    // Set before the children are told, because addChild reads it: a child that a handler adds now
    // enters through addChild and is not in the snapshot.
    running_ = true;
    // A child added meanwhile has entered already; one taken out before its turn never enters.
    EngineArray* snapshot = retainedCopy(children_);
    for (EngineObject* o : *snapshot) {
        auto* child = static_cast<EngineNode*>(o);
        if (child->parent_ == this && !child->running_) {
            child->onEnter();
        }
    }
    snapshot->release();
    resumeSchedulerAndActions();
}

void EngineNode::onEnterTransitionDidFinish() {
    EngineArray* snapshot = retainedCopy(children_);
    for (EngineObject* o : *snapshot) {
        auto* child = static_cast<EngineNode*>(o);
        if (child->parent_ == this) {
            child->onEnterTransitionDidFinish();
        }
    }
    snapshot->release();
}

void EngineNode::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children leave, so a child that a handler adds during the exit is not
    // entered.
    running_ = false;
    // A child taken out meanwhile has left already, when it was removed.
    EngineArray* snapshot = retainedCopy(children_);
    for (EngineObject* o : *snapshot) {
        auto* child = static_cast<EngineNode*>(o);
        if (child->parent_ == this && child->running_) {
            child->onExit();
        }
    }
    snapshot->release();
}

void EngineNode::cleanup() {
    // This removes where onExit only pauses, so entering the tree again brings none of it back.
    // The children stay attached.
    stopAllActions();
    unscheduleAllSelectors();
    unscheduleUpdate();
    EngineArray* snapshot = retainedCopy(children_);
    for (EngineObject* o : *snapshot) {
        auto* child = static_cast<EngineNode*>(o);
        if (child->parent_ == this) {
            child->cleanup();
        }
    }
    snapshot->release();
}

// --- drawing

void EngineNode::updateEffectiveAlpha() {
    // Ignoring alpha also sets aside the node's own alpha_, and its children start again from 1.
    // Otherwise 0.5 under a parent at 0.5 gives 0.25, which is current only if the parent was
    // updated first.
    if (ignoreAlpha_) {
        effectiveAlpha_ = 1.0f;
    } else if (parent_ != nullptr) {
        effectiveAlpha_ = alpha_ * parent_->effectiveAlpha_;
    } else {
        effectiveAlpha_ = alpha_;
    }
}

void EngineNode::transform() {
    float m[16];
    nodeToParentTransform().toGLMatrix(m);
    // Multiplies into the current GL matrix, so the caller has to save and restore it.
    glMultMatrixf(m);
}

void EngineNode::visit() {
    if (!visible_) {
        return;
    }
    updateEffectiveAlpha();
    detail::EngineDrawState& state = detail::EngineDrawState::shared();
    // Paired with leaveVisit below; the return for hidden nodes comes earlier, so it cannot leave
    // the pair open.
    state.enterVisit();
    if (state.isBatching()) {
        visitBatched(state);
    } else {
        visitWithGLMatrix();
    }
    state.leaveVisit();
}

void EngineNode::visitWithGLMatrix() {
    glPushMatrix();
    transform();
    const auto& items = children_->data();
    // Both loops share this index. Children at z -1, 0 and 2 are drawn as -1, then the node
    // itself, then 0 and 2, which relies on the array being sorted.
    std::size_t i = 0;
    // Children may not change during drawing; the index loop keeps that cheap and defined.
    for (; i < items.size() && static_cast<EngineNode*>(items[i])->zOrder_ < 0; ++i) {
        static_cast<EngineNode*>(items[i])->visit();
    }
    draw();
    for (; i < items.size(); ++i) {
        static_cast<EngineNode*>(items[i])->visit();
    }
    glPopMatrix();
}

// The node's space is kept on the CPU: batched draws transform their vertices with it, and a
// draw that is not batched gets it as GL's matrix only when it draws.
void EngineNode::visitBatched(detail::EngineDrawState& state) {
    // Kept as a copy, since setWorld replaces the shared value; putting it back at the end lets
    // the next sibling start from the parent's space.
    const EngineAffineTransform parent = state.world();
    const EngineAffineTransform own = parent.concat(nodeToParentTransform());
    state.setWorld(own);
    const auto& items = children_->data();
    std::size_t i = 0;
    for (; i < items.size() && static_cast<EngineNode*>(items[i])->zOrder_ < 0; ++i) {
        static_cast<EngineNode*>(items[i])->visit();  // puts our space back when done
    }
    draw();
    for (; i < items.size(); ++i) {
        static_cast<EngineNode*>(items[i])->visit();
    }
    state.setWorld(parent);
}

// --- scheduling

void EngineNode::scheduleUpdateWithPriority(int priority) {
    // The last argument starts the update paused while the node is outside a running tree; onEnter
    // resumes it.
    EngineScheduler::sharedScheduler()->scheduleUpdateForTarget(this, priority, !running_);
}

void EngineNode::unscheduleUpdate() {
    EngineScheduler::sharedScheduler()->unscheduleUpdateForTarget(this);
}

void EngineNode::schedule(EngineSelectorSchedule selector, float interval) {
    EngineScheduler::sharedScheduler()->scheduleSelector(selector, this, interval, !running_);
}

void EngineNode::scheduleOnce(EngineSelectorSchedule selector, float delay) {
    // An interval of 0 with 0 repeats makes the selector fire a single time, after the delay.
    EngineScheduler::sharedScheduler()->scheduleSelector(selector, this, 0, !running_, 0, delay);
}

void EngineNode::unschedule(EngineSelectorSchedule selector) {
    EngineScheduler::sharedScheduler()->unscheduleSelector(selector, this);
}

void EngineNode::unscheduleAllSelectors() {
    EngineScheduler::sharedScheduler()->unscheduleAllSelectorsForTarget(this);
}

void EngineNode::resumeSchedulerAndActions() {
    EngineScheduler::sharedScheduler()->resumeTarget(this);
    EngineActionManager::sharedManager()->resumeTarget(this);
}

void EngineNode::pauseSchedulerAndActions() {
    EngineScheduler::sharedScheduler()->pauseTarget(this);
    EngineActionManager::sharedManager()->pauseTarget(this);
}

// --- actions

EngineAction* EngineNode::runAction(EngineAction* action) {
    EngineActionManager::sharedManager()->addAction(action, this, !running_);
    return action;
}

void EngineNode::stopAllActions() {
    EngineActionManager::sharedManager()->removeAllActionsFromTarget(this);
}

void EngineNode::stopAction(EngineAction* action) {
    // Unlike the tag variants, this does not pass the node along, so the action alone identifies
    // what is removed.
    EngineActionManager::sharedManager()->removeAction(action);
}

void EngineNode::stopActionByTag(int tag) {
    EngineActionManager::sharedManager()->removeActionByTag(tag, this);
}

EngineAction* EngineNode::getActionByTag(int tag) {
    return EngineActionManager::sharedManager()->getActionByTag(tag, this);
}

unsigned int EngineNode::numberOfRunningActions() {
    return EngineActionManager::sharedManager()->numberOfRunningActionsInTarget(this);
}

// --- hit tests and bound rectangles

bool EngineNode::isTouchHitSelf(const EnginePoint& glPoint) {
    // Testing in node space lets a plain rectangle check cover rotation and scale. For a 100 x 50
    // node at scale 2, a point 150 right and 80 up from its corner becomes (75, 40) and hits.
    EnginePoint p = convertToNodeSpace(glPoint);
    return isContextSizeAsActualContextSize() && p.x >= 0 && p.y >= 0 &&
           p.x <= contentSize_.width && p.y <= contentSize_.height;
}

bool EngineNode::boundUnionInPixels(EngineRect& out, bool onlyVisible) {
    bool any = false;
    EngineRect acc;
    EngineSize px = getContentSizeInPixels();
    // A node without area adds nothing, so an empty container is bounded by its children alone and
    // its own origin does not stretch the result.
    if (contentSize_.width > 0 && contentSize_.height > 0) {
        acc = EngineRect(0, 0, px.width, px.height);
        any = true;
    }
    const auto& items = children_->data();
    // Counts down with an unsigned index: the test reads i before lowering it, so three items give
    // 2, 1, 0 and an empty array gives no pass.
    for (std::size_t i = items.size(); i-- > 0;) {
        auto* child = static_cast<EngineNode*>(items[i]);
        if (onlyVisible && !child->visible_) {
            continue;
        }
        EngineRect r;
        if (!child->boundUnionInPixels(r, true)) {
            continue;
        }
        // The child reports its rectangle in its own space, which has to be mapped into this one
        // before the two can be joined.
        r = child->nodeToParentTransformInPixels().applyToRect(r);
        acc = any ? acc.unionWith(r) : r;
        any = true;
    }
    // out is written even when nothing contributed, so callers may ignore the returned flag.
    out = any ? acc : EngineRect();
    return any;
}

void EngineNode::getBoundRectSelfInPixels(EngineRect& out, bool onlyVisible) {
    boundUnionInPixels(out, onlyVisible);
}

void EngineNode::getBoundRecInParentInPixels(EngineRect& out, bool onlyVisible) {
    EngineRect self;
    if (!boundUnionInPixels(self, onlyVisible)) {
        // Transforming an empty rectangle could still give it the node's position, so the default
        // one is returned instead.
        out = EngineRect();
        return;
    }
    out = nodeToParentTransformInPixels().applyToRect(self);
}

void EngineNode::getBoundRectInParent(EngineRect& out, bool onlyVisible) {
    getBoundRecInParentInPixels(out, onlyVisible);
    float f = EngineDirector::sharedDirector()->getContentScaleFactor();
    out = EngineRect(out.origin.x / f, out.origin.y / f, out.size.width / f, out.size.height / f);
}

void EngineNode::getBoundRectSelf(EngineRect& out, bool onlyVisible) {
    getBoundRectSelfInPixels(out, onlyVisible);
    float f = EngineDirector::sharedDirector()->getContentScaleFactor();
    out = EngineRect(out.origin.x / f, out.origin.y / f, out.size.width / f, out.size.height / f);
}

EngineRect EngineNode::getBoundRect(bool onlyVisible) {
    EngineRect r;
    getBoundRectInParent(r, onlyVisible);
    return r;
}

EngineRect EngineNode::getBoundRectAsSelf(bool onlyVisible) {
    EngineRect r;
    getBoundRectSelf(r, onlyVisible);
    return r;
}

EngineAffineTransform EngineNode::nodeToParentTransformInPixels() const {
    // The same transform acting on pixel coordinates: only the translation scales.
    EngineAffineTransform t = nodeToParentTransform();
    float f = EngineDirector::sharedDirector()->getContentScaleFactor();
    // Scale, rotation and skew are ratios and hold in either unit. At a factor of 2, a translation
    // of (10, 20) points becomes (20, 40) pixels.
    t.tx *= f;
    t.ty *= f;
    return t;
}

}  // namespace engine
