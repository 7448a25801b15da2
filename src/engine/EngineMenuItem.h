#pragma once

#include <functional>

#include "engine/EngineNode.h"

namespace engine {

/// One tappable entry of an EngineMenu: selected while a finger is on it, activated when the
/// finger is lifted on it.
///
/// Activation calls the native callback and then the script tap handler, which receives the
/// item. A disabled item is neither selected nor activated.
class EngineMenuItem : public EngineNode {
  public:
    using Callback = std::function<void(EngineMenuItem*)>;

    ~EngineMenuItem() override;
    bool init() override;

    /// Calls the callback and the script tap handler, when enabled.
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    /// The item's rectangle in its parent's space (the menu's), as touches are tested.
    EngineRect rect() const;

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    /// A script function that is called with the item when it is activated; 0 removes it. The
    /// item releases the handler when it is replaced or the item is destroyed.
    void registerScriptTapHandler(int handler);
    void unregisterScriptTapHandler() { registerScriptTapHandler(0); }
    int getScriptTapHandler() const { return scriptTapHandler_; }

  protected:
    EngineMenuItem() = default;

  private:
    Callback callback_;
    int scriptTapHandler_ = 0;
    bool selected_ = false;
    bool enabled_ = true;
};

}  // namespace engine
