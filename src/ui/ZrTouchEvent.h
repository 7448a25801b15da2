#pragma once

#include "engine/EngineGeometry.h"
#include "framework/ZrEvent.h"

namespace engine {
class EngineEvent;
class EngineNode;
class EngineSprite;
class EngineTouch;
}  // namespace engine

namespace velk {

class ZrBaseButton;
class ZrMovieClip;
class ZrSimpleSprite;
class ZrTextNode;

/// A touch event as the router delivers it along a track: the node hit in this phase, the
/// engine touch and event, and the touch's GL location.
class ZrTouchEvent : public ZrEvent {
  public:
    /// Retains what it is given; the location is read from the touch once, (0, 0) without one.
    ZrTouchEvent(int type, engine::EngineTouch* touch, engine::EngineEvent* event,
                 engine::EngineNode* originTarget);
    ~ZrTouchEvent() override;
    /// Autoreleased.
    static ZrTouchEvent* create(int type, engine::EngineTouch* touch, engine::EngineEvent* event,
                                engine::EngineNode* originTarget);

    engine::EngineTouch* getPTouch() const { return pTouch; }
    engine::EngineEvent* getPEvent() const { return pEvent; }
    engine::EngineNode* getPOriginTarget() const { return pOriginTarget; }
    /// The node whose dispatcher is delivering the event (null for any other target).
    engine::EngineNode* getNodeTarget() const;
    /// GL coordinates, points.
    const engine::EnginePoint& getTouchLocation() const { return location; }
    /// The location in the node's space; the GL location itself for null.
    engine::EnginePoint getTouchLocationLocal(engine::EngineNode* node) const;

    // The current target seen as one of the toolkit's classes; null when it is not one.
    ZrTextNode* getTextTarget() const;
    ZrBaseButton* getButtonTarget() const;
    ZrMovieClip* getMovieClipTarget() const;
    ZrSimpleSprite* getSimpleSpriteTarget() const;
    engine::EngineSprite* getSpriteTarget() const;

  private:
    engine::EngineNode* pOriginTarget = nullptr;
    engine::EngineTouch* pTouch = nullptr;
    engine::EngineEvent* pEvent = nullptr;
    engine::EnginePoint location;
};

}  // namespace velk
