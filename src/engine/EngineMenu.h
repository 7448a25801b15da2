#pragma once

#include "engine/EngineLayer.h"

namespace engine {

class EngineArray;
class EngineMenuItem;

/// A layer of menu items that takes touches itself: a touch that begins on an enabled, visible
/// item is claimed and swallowed, the item under the finger is selected while the finger moves,
/// and the item is activated when the finger is lifted on it. A touch that begins elsewhere
/// goes on to the handlers behind.
///
/// Touches are taken while the menu is enabled and it and its ancestors are visible. The menu
/// stands at (0, 0) like any layer; items are placed in its space.
class EngineMenu : public EngineLayer {
  public:
    /// The touch priority of menus: that of the toolkit's touch router, so a menu is offered
    /// touches beside it, in the order of registration.
    static constexpr int kMenuTouchPriority = -128;

    static EngineMenu* create();
    static EngineMenu* createWithItem(EngineMenuItem* item);
    /// Items of the array that are not menu items are left out.
    static EngineMenu* createWithArray(EngineArray* items);
    ~EngineMenu() override;
    bool init() override;

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    /// Places the items in one column centred on the menu's origin, first on top, padding
    /// points apart.
    void alignItemsVertically(float padding = 5);
    /// Places the items in one row centred on the menu's origin, first on the left.
    void alignItemsHorizontally(float padding = 5);

    void registerWithTouchDispatcher() override;
    void onExit() override;
    bool touchBegan(EngineTouch* touch, EngineEvent* event) override;
    void touchMoved(EngineTouch* touch, EngineEvent* event) override;
    void touchEnded(EngineTouch* touch, EngineEvent* event) override;
    void touchCancelled(EngineTouch* touch, EngineEvent* event) override;

  private:
    EngineMenu() = default;
    EngineMenuItem* itemForTouch(EngineTouch* touch) const;
    bool takesTouches() const;
    void select(EngineMenuItem* item);

    EngineMenuItem* selectedItem_ = nullptr;  // retained while a touch is on it
    bool tracking_ = false;
    bool enabled_ = true;
};

}  // namespace engine
