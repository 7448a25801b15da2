#pragma once

#include "engine/EngineGeometry.h"
#include "ui/ZrBaseNode.h"

namespace engine {
class EngineActionEase;
class EngineArray;
}  // namespace engine

namespace velk {

class ZrEvent;

/// The grid scroller: ready-made item nodes in a grid inside a clipped window, on a container
/// that the finger drags directly. After release an eased move whose length comes from the last
/// drag step carries it on; a per-frame check pins the container to its bounds. About three
/// pages of items are attached to the container at a time. Raises "EVT_SCROLLER_MOVE" on every
/// drag step.
///
/// Horizontal grids fill columns of `rows` items from the top; vertical ones fill rows of
/// `columns` items from the left.
class ZrScroller : public ZrBaseNode {
  public:
    /// Autoreleased. `items` may be null (an empty list); rows and columns below 1 count as 1.
    static ZrScroller* node(engine::EngineArray* items, const engine::EngineRect& visibleRect,
                            bool horizontal, int rows, int columns, float cellWidth,
                            float cellHeight, float xOffset, float yOffset,
                            const engine::EngineSize& contentSize);

    ZrScroller() = default;
    ~ZrScroller() override;

    /// The container, the first pages of items and the touch listeners.
    virtual bool initScroller();

    /// At the index (appended for -1 or beyond the end).
    void addItem(engine::EngineNode* item, int index);
    void addItems(engine::EngineArray* items, int index);
    /// False for an index or node that is not an item.
    bool removeItem(int index);
    bool removeItem(engine::EngineNode* item);
    /// False unless both are item indices.
    bool exchangeItems(int a, int b);
    /// Every item back on its cell, the live window from the start, the container pinned.
    void refreshPositions();
    /// Attaches the items about the visible ones and detaches the rest.
    void refreshItems();
    /// Moves the content by the distance in half a second, easing in.
    void move(float distance);
    /// The same along the given ease's curve (its own inner action is not used); straight
    /// without one.
    void moveWithAction(float distance, engine::EngineActionEase* ease);
    float getInertia() const { return inertia; }
    void setInertia(float value) { inertia = value; }
    void setContainerPosition(const engine::EnginePoint& position);
    engine::EnginePoint getContainerPosition() const;
    ZrBaseNode* getContainer() const { return container; }
    engine::EngineArray* getItems() const { return items; }
    int getFirstLiveIndex() const { return firstLiveIndex; }
    int getLiveCount() const { return liveCount; }
    bool isHorizontal() const { return horizontal; }

    /// The cell of the item (its position's origin, before the container moves).
    engine::EnginePoint calcPosition(int index) const;
    /// How far the container may go: x in [-max, 0] across, y in [0, -max] down.
    float getScrollMaximum() const;

    void touchMove(ZrEvent* event);
    void touchUp(ZrEvent* event);
    /// Pins a container that has passed a bound and stops.
    void update(float dt) override;
    void visit() override;

  protected:
    int page() const { return rows * columns; }
    /// The limits of the container along the axis, near first.
    void limits(float& nearLimit, float& farLimit) const;
    float limitedAlongAxis(float value) const;
    void placeWindow(int start, bool everyItem);
    bool ensureInitialised();
    /// The container's position moved back by the distance along the axis, within bounds.
    engine::EnginePoint moveTarget(float distance) const;

    engine::EngineArray* items = nullptr;
    bool horizontal = false;
    int columns = 1;
    int rows = 1;
    float cellHeight = 0;
    float cellWidth = 0;
    float xOffset = 0;
    float yOffset = 0;
    float lastStep = 0;
    float inertia = 15;
    int firstLiveIndex = 0;
    int liveCount = 0;
    ZrBaseNode* container = nullptr;
    engine::EngineSize contentSize;
    bool dragging = false;

  private:
    bool updateScheduled = false;
    void startUpdate();
    void stopUpdate();
};

}  // namespace velk
