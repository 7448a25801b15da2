#pragma once

#include <string>

#include "engine/EngineGeometry.h"
#include "engine/EngineNode.h"
#include "framework/ZrEvent.h"

namespace velk {

class IZrEventDispatcher;
class ZrBaseEventDispatcher;
class ZrEventMap;

/// Base of the toolkit's nodes: two script data slots, lazy access to the node's own
/// dispatcher and event map, rectangular scissor clipping of drawing and of hit tests, and the
/// state of the grey "disabled" overlay.
class ZrBaseNode : public engine::EngineNode {
  public:
    static ZrBaseNode* node();
    ZrBaseNode() = default;
    ~ZrBaseNode() override;

    /// The node's dispatcher, created through the per-object center on first call.
    ZrBaseEventDispatcher* getEventDispatcher();
    /// The node's event map over its dispatcher, created on first call.
    ZrEventMap* getEventMap();
    /// Forward to the event map, so that a widget's own handlers go away together.
    void mapEventListener(IZrEventDispatcher* dispatcher, int type, engine::EngineObject* target,
                          ZrEventSelector selector, int priority = 0);
    void unmapEventListener(IZrEventDispatcher* dispatcher, int type, engine::EngineObject* target,
                            ZrEventSelector selector);

    // --- scissor clipping (rect in node space, points)
    void setScissorRect(const engine::EngineRect& rect);
    /// False while clipping is off; otherwise the rect is copied into out.
    bool getScissorRect(engine::EngineRect& out) const;
    bool getHaveScissorRect() const { return haveScissorRect; }
    void setHaveScissorRect(bool flag) { haveScissorRect = flag; }
    /// A child whose in-parent bound rect becomes the scissor rect, at once and on every visit.
    void setScissorMaskNode(engine::EngineNode* node);
    engine::EngineNode* getScissorMaskNode() const { return scissorMaskNode; }
    /// The clip box as last computed for drawing (window pixels).
    const engine::EngineRect& getScissorBoxRect() const { return scissorBoxRect; }

    // --- grey overlay
    void setIsGrey(bool flag);
    bool getIsGrey() const { return isGrey; }
    /// Removes and forgets the overlay, so the next setIsGrey(true) makes a fresh one.
    void cleanGrey();

    void visit() override;
    /// True when clipping is on and the point lies outside the scissor rect.
    bool isSureTouchNotInSelf(const engine::EnginePoint& glPoint) override;
    /// The overlay shown while grey; null while no overlay can be made.
    virtual engine::EngineNode* getOrCreateSelfGreyMask();

    int intData = 0;
    std::string strData;

    /// Scripts may choose the bitmap overlay over a rendered one.
    static bool isNotUseRenderGrey;
    /// Set while a clipping node is being drawn.
    static bool isSissorActive;
    /// The clip box in force while isSissorActive (pixels).
    static engine::EngineRect activeScissorRect;

  protected:
    /// Recomputes the scissor box rect from the scissor rect and the node's world transform.
    void freshScissorBoxRect();

    ZrBaseEventDispatcher* eventDispatcher = nullptr;
    ZrEventMap* eventMap = nullptr;
    engine::EngineRect scissorRect;
    engine::EngineRect scissorBoxRect;
    engine::EngineNode* greyMask = nullptr;
    bool isGrey = false;
    bool haveScissorRect = false;
    engine::EngineNode* scissorMaskNode = nullptr;

  private:
    void visitClipped();
};

}  // namespace velk
