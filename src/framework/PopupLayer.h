#pragma once

#include <vector>

#include "engine/EngineNode.h"

namespace velk {

class AbstractPopup;

/// Stacks popups by priority. A popup asked to show waits until it outranks the top shown
/// popup; then it is shown above it (its priority as z order). Closing a shown popup lets the
/// highest waiting one appear when it outranks the new top. At most one popup appears per
/// show or close.
class PopupLayer : public engine::EngineNode {
  public:
    /// Autoreleased.
    static PopupLayer* node();
    PopupLayer() = default;
    ~PopupLayer() override;

    /// Queues the popup (retained) and shows what may be shown. A popup that is already
    /// queued or shown, or that has another parent, is left as it is.
    virtual void showPopup(AbstractPopup* popup);
    /// Takes a shown popup off the layer; a popup that is not shown is left as it is.
    virtual void removePopup(AbstractPopup* popup);
    /// However a shown popup leaves the layer (removeChild, removeChildByTag, the popup's
    /// removeFromParentAndCleanup, removing every child), the layer lets go of it and lets
    /// the next waiting popup appear.
    void removeChild(engine::EngineNode* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup = true) override;
    virtual void checkPopupShow();
    virtual bool getOriginAtCenter() { return originAtCenter; }
    /// When false (the default) a popup is placed at the middle of the window as it appears.
    virtual void setOriginAtCenter(bool value) { originAtCenter = value; }

    bool isShown(AbstractPopup* popup) const;
    bool isPending(AbstractPopup* popup) const;
    /// The top first.
    const std::vector<AbstractPopup*>& getShownPopups() const { return shownPopups; }
    const std::vector<AbstractPopup*>& getPendingPopups() const { return pendingPopups; }

    /// Descending priority.
    static bool sortFunc(AbstractPopup* a, AbstractPopup* b);

  private:
    /// False when the child is not a shown popup.
    bool takeOffShownPopup(engine::EngineNode* child, bool cleanup);

    bool originAtCenter = false;
    std::vector<AbstractPopup*> pendingPopups;
    std::vector<AbstractPopup*> shownPopups;
};

}  // namespace velk
