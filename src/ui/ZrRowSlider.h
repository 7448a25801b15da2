#pragma once

#include "engine/EngineGeometry.h"
#include "ui/ZrBaseNode.h"

namespace engine {
class EngineArray;
}

namespace velk {

class ZrEvent;

/// A clipped row (or column) of nodes that the finger drags freely: no bounds, no inertia.
/// Its list is fixed once made.
class ZrRowSlider : public ZrBaseNode {
  public:
    /// Autoreleased. `items` may be null (an empty row).
    static ZrRowSlider* node(engine::EngineArray* items, const engine::EngineRect& visibleRect,
                             bool horizontal, float gap, float xOffset, float yOffset,
                             const engine::EngineSize& contentSize);

    ZrRowSlider() = default;
    ~ZrRowSlider() override;

    /// The container with every item on it, and the touch listeners.
    virtual bool initSlider();
    /// Items one after another from the offsets, each its bound width (or height) plus the gap
    /// from the last; columns grow downward.
    void updateAllPositions();
    void touchMove(ZrEvent* event);
    void touchUp(ZrEvent* event) { (void)event; }

    // The list is fixed: these change nothing.
    void addItem(engine::EngineNode* item, int index) { (void)item, (void)index; }
    void removeItem(int index) { (void)index; }
    void removeItem(engine::EngineNode* item) { (void)item; }
    void exchangeItems(int a, int b) { (void)a, (void)b; }
    void updatePositionsFromIndex(int index) { (void)index; }
    void setContainerPosition(const engine::EnginePoint& position) { (void)position; }
    engine::EnginePoint getContainerPosition() const { return engine::EnginePoint(0, 0); }

    ZrBaseNode* getContainer() const { return container; }
    engine::EngineArray* getItems() const { return items; }

  protected:
    engine::EngineArray* items = nullptr;
    bool horizontal = true;
    float xOffset = 0;
    float yOffset = 0;
    ZrBaseNode* container = nullptr;
    engine::EngineSize contentSize;
    float gap = 0;
};

}  // namespace velk
