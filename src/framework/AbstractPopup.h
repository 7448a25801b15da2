#pragma once

#include "engine/EngineLayer.h"
#include "engine/EngineSelectors.h"
#include "framework/ZrHaveEventDispatcher.h"

namespace velk {

/// Base of modal popups shown by a PopupLayer. While on the stage it claims and swallows every
/// touch at touch priority minus its priority: higher popups are offered touches first, and
/// handlers with a greater touch priority number (lower popups; layers at the default 0 below
/// a popup of priority 1 or more) never see them.
///
/// Its dispatcher is set by its mediator, so the popup can raise framework events.
class AbstractPopup : public engine::EngineLayer, public ZrHaveEventDispatcher {
  public:
    AbstractPopup() = default;

    bool init() override;
    /// Calls the close listener with the popup, or without one removes the popup from its
    /// parent.
    virtual void closePopup(engine::EngineObject* sender);
    virtual int getPriority() { return priority; }
    /// Set before the popup is shown; the layer reads it when it orders its popups.
    virtual void setPriority(int value) { priority = value; }
    /// Minus the priority.
    virtual int getTouchPriority() { return -priority; }
    /// The target is not retained.
    virtual void setCloseListener(engine::EngineObject* target,
                                  engine::EngineSelectorCallFuncO selector);
    /// Leaves the parent; a PopupLayer that shows it takes it off its stack on the way.
    virtual void removeFromParentAndCleanup(bool cleanup);

    engine::EngineObject* getCloseListenerTarget() const { return closeTarget; }

    void onEnter() override;
    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::EngineTouch* touch, engine::EngineEvent* event) override;

  private:
    int priority = 0;
    engine::EngineObject* closeTarget = nullptr;
    engine::EngineSelectorCallFuncO closeSelector = nullptr;
};

}  // namespace velk
