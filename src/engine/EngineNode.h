#pragma once

#include <string>

#include "engine/EngineAffineTransform.h"
#include "engine/EngineArray.h"
#include "engine/EngineGeometry.h"
#include "engine/EngineObject.h"
#include "engine/EngineSelectors.h"

namespace engine {

class EngineAction;
namespace detail {
class EngineDrawState;
}

/// A node of the scene graph.
///
/// Children are kept ordered by z order; equal z orders keep the order in which they were added
/// or last reordered. Position, rotation (degrees, clockwise), scale and skew make the
/// node-to-parent transform around the anchor point. Every node also carries the touch flags,
/// hit tests, bound rectangles and alpha cascade that the widget toolkit builds on.
class EngineNode : public EngineObject {
  public:
    static constexpr int kInvalidTag = -1;

    static EngineNode* node();
    EngineNode();
    ~EngineNode() override;
    virtual bool init() { return true; }

    // --- hierarchy
    virtual void addChild(EngineNode* child);
    virtual void addChild(EngineNode* child, int zOrder);
    virtual void addChild(EngineNode* child, int zOrder, int tag);
    /// Detaches the child; with cleanup its actions and schedules stop.
    virtual void removeChild(EngineNode* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup = true);
    void removeFromParentAndCleanup(bool cleanup = true);
    /// Moves the child to the end of the run of children with the new z order.
    virtual void reorderChild(EngineNode* child, int zOrder);
    EngineNode* getChildByTag(int tag) const;
    /// Ordered by z order; may be empty, never null.
    EngineArray* getChildren() const { return children_; }
    unsigned int getChildrenCount() const { return children_->count(); }
    EngineNode* getParent() const { return parent_; }
    void setParent(EngineNode* parent) { parent_ = parent; }
    int getZOrder() const { return zOrder_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    EngineObject* getUserObject() const { return userObject_; }
    void setUserObject(EngineObject* object);

    // --- geometry
    virtual void setPosition(const EnginePoint& position);
    void setPosition(float x, float y) { setPosition(EnginePoint(x, y)); }
    const EnginePoint& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    /// Pixels = points x the director's content scale factor.
    void setPositionInPixels(const EnginePoint& position);
    EnginePoint getPositionInPixels() const;
    virtual void setAnchorPoint(const EnginePoint& anchor);
    const EnginePoint& getAnchorPoint() const { return anchorPoint_; }
    const EnginePoint& getAnchorPointInPoints() const { return anchorPointInPoints_; }
    virtual void setContentSize(const EngineSize& size);
    const EngineSize& getContentSize() const { return contentSize_; }
    EngineSize getContentSizeInPixels() const;
    virtual void setScale(float scale);
    virtual float getScale() const { return scaleX_; }
    virtual void setScaleX(float scale);
    virtual void setScaleY(float scale);
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return skewX_; }
    float getSkewY() const { return skewY_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    /// When set, the anchor point does not move the node (layers and scenes).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }
    /// The node's bounding box in its parent's space.
    EngineRect boundingBox() const;

    // --- transforms
    virtual EngineAffineTransform nodeToParentTransform() const;
    /// The node-to-parent transform acting on pixel coordinates.
    EngineAffineTransform nodeToParentTransformInPixels() const;
    EngineAffineTransform parentToNodeTransform() const { return nodeToParentTransform().invert(); }
    EngineAffineTransform nodeToWorldTransform() const;
    EngineAffineTransform worldToNodeTransform() const { return nodeToWorldTransform().invert(); }
    EnginePoint convertToNodeSpace(const EnginePoint& worldPoint) const;
    EnginePoint convertToWorldSpace(const EnginePoint& nodePoint) const;
    /// Relative to the anchor point.
    EnginePoint convertToNodeSpaceAR(const EnginePoint& worldPoint) const;
    EnginePoint convertToWorldSpaceAR(const EnginePoint& nodePoint) const;

    // --- life cycle
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    /// Stops the node's actions and schedules, and those of its children.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // --- drawing
    /// Draws the node and its children: children below z 0, the node, then the rest.
    virtual void visit();
    /// Draws the node itself in its own space. Nothing for a plain node.
    virtual void draw() {}
    /// Applies the node-to-parent transform to the GL model-view matrix.
    void transform();

    // --- scheduling
    /// Calls update(dt) every frame; lower priorities run first.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void update(float dt) override { (void)dt; }
    /// Calls the selector every `interval` seconds (0 = every frame).
    void schedule(EngineSelectorSchedule selector, float interval = 0);
    void scheduleOnce(EngineSelectorSchedule selector, float delay);
    void unschedule(EngineSelectorSchedule selector);
    void unscheduleAllSelectors();
    void resumeSchedulerAndActions();
    void pauseSchedulerAndActions();

    // --- actions
    EngineAction* runAction(EngineAction* action);
    void stopAllActions();
    void stopAction(EngineAction* action);
    void stopActionByTag(int tag);
    EngineAction* getActionByTag(int tag);
    unsigned int numberOfRunningActions();

    // --- touch flags and hit tests used by the widget toolkit
    /// False takes the node and its subtree out of hit testing.
    bool isTouchEnable = true;
    /// False makes a hit on any descendant count as a hit on this node.
    bool isTouchChildren = true;
    /// The content size is the node's real extent.
    virtual bool isContextSizeAsActualContextSize() { return true; }
    /// True when the GL point (points) lies in (0, 0, content size), edges included.
    virtual bool isTouchHitSelf(const EnginePoint& glPoint);
    /// True makes hit testing skip the node and its subtree.
    virtual bool isSureTouchNotInSelf(const EnginePoint& glPoint) {
        (void)glPoint;
        return false;
    }

    // --- bound rectangles (union of the node's own rectangle and its children's)
    void getBoundRecInParentInPixels(EngineRect& out, bool onlyVisible);
    void getBoundRectSelfInPixels(EngineRect& out, bool onlyVisible);
    void getBoundRectInParent(EngineRect& out, bool onlyVisible);
    void getBoundRectSelf(EngineRect& out, bool onlyVisible);
    EngineRect getBoundRect(bool onlyVisible);
    EngineRect getBoundRectAsSelf(bool onlyVisible);

    // --- alpha cascade
    float getAlpha() const { return alpha_; }
    void setAlpha(float alpha) { alpha_ = alpha; }
    bool getIgnoreAlpha() const { return ignoreAlpha_; }
    void setIgnoreAlpha(bool ignore) { ignoreAlpha_ = ignore; }
    /// Own alpha x the parent's effective alpha, as computed at the last visit.
    float getEffectiveAlpha() const { return effectiveAlpha_; }
    /// Recomputes the effective alpha from the parent's; visit() calls it.
    void updateEffectiveAlpha();

  protected:
    void visitWithGLMatrix();
    void visitBatched(detail::EngineDrawState& state);
    /// Inserts into the children array after the last child whose z order is not greater.
    void insertChild(EngineNode* child, int zOrder);
    /// Takes the child out of the tree, then tells it: onExit when it runs, then cleanup.
    void detachChild(EngineNode* child, bool cleanup);
    /// Content-space union without the final transform; false when nothing contributed.
    bool boundUnionInPixels(EngineRect& out, bool onlyVisible);

    EngineArray* children_;
    EngineNode* parent_ = nullptr;
    int zOrder_ = 0;
    int tag_ = kInvalidTag;
    EngineObject* userObject_ = nullptr;

    EnginePoint position_;
    EnginePoint anchorPoint_;
    EnginePoint anchorPointInPoints_;
    EngineSize contentSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0;
    float skewX_ = 0;
    float skewY_ = 0;
    bool visible_ = true;
    bool ignoreAnchorPointForPosition_ = false;
    bool running_ = false;

    float alpha_ = 1.0f;
    bool ignoreAlpha_ = false;
    float effectiveAlpha_ = 1.0f;
};

}  // namespace engine
