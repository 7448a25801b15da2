#pragma once

#include <map>

#include "ui/ZrLayoutBase.h"

namespace velk {

/// A layout of a logical element count whose nodes need not exist: a sparse map from index to
/// node holds those that do, and a missing element takes the default cell size. With a fixed
/// size every cell has that size, whatever the nodes measure.
///
/// The nodes in the map are retained by it; they become children of the layout when first
/// rendered.
class ZrLayoutWithDelayInit : public ZrLayoutBase {
  public:
    static ZrLayoutWithDelayInit* node(int type, float limit, float horizontalGap,
                                       float verticalGap, float defaultElementWidth,
                                       float defaultElementHeight, int wrapMode,
                                       int elementMaxCount);

    ZrLayoutWithDelayInit() = default;
    /// Releases the nodes of the map (they stay children of the layout going away).
    ~ZrLayoutWithDelayInit() override;

    using ZrLayoutBase::init;
    virtual bool init(int type, float limit, float horizontalGap, float verticalGap,
                      float defaultElementWidth, float defaultElementHeight, int wrapMode,
                      int elementMaxCount);

    /// Puts the node at the index (appended after the last index when index < 0; the count
    /// grows to cover it), replacing and removing a node there before. A null node clears
    /// the index. False when the node is already at that index.
    bool insertElement(engine::EngineNode* node, int index, bool refreshNow) override;
    /// Without shifting the following elements.
    bool removeElement(engine::EngineNode* node, bool refreshNow) override {
        return removeElement(node, refreshNow, false);
    }
    /// False for a node that is not in the map. Shifting moves every later element down one
    /// index and reduces the count by one; otherwise the index becomes a gap.
    virtual bool removeElement(engine::EngineNode* node, bool refreshNow, bool shiftFollowing);
    /// False when the index is outside the count.
    virtual bool removeElementByIndex(int index, bool refreshNow, bool shiftFollowing);
    /// Removes every existing node; the count becomes 0 when asked.
    virtual bool removeAllExistElement(bool resetCount);
    int getElementCount() override { return elementMaxCount; }
    engine::EngineNode* getElementAtIndex(int index) override { return getActualElement(index); }
    virtual int getElementMaxCount() { return elementMaxCount; }
    /// Negative counts become 0; nodes at indices beyond a smaller count are removed.
    virtual void setElementMaxCount(int count);
    /// The node at the index, or null.
    virtual engine::EngineNode* getActualElement(int index);
    virtual bool getIgnoreActualElmentSize() { return ignoreActualElmentSize; }
    virtual void setIgnoreActualElmentSize(bool flag);
    virtual float getFixedWidth() { return fixedWidth; }
    virtual void setFixedWidth(float width);
    virtual float getFixedHeight() { return fixedHeight; }
    virtual void setFixedHeight(float height);
    float getDefaultElementWidth() const { return defaultElementWidth; }
    void setDefaultElementWidth(float width);
    float getDefaultElementHeight() const { return defaultElementHeight; }
    void setDefaultElementHeight(float height);
    /// Existing nodes (the map's size).
    int getActualElementCount() const { return static_cast<int>(actualElements.size()); }

    /// The fixed size when one is set, the node's own rect, or the default size for null.
    void getElementRect(engine::EngineNode* node, engine::EngineRect& out) override;
    void setPositionForElement(engine::EngineNode* node, const engine::EngineRect& cell) override;
    void setPositionForElement(engine::EngineNode* node, const engine::EngineRect& cell,
                               const engine::EnginePoint& boundOffset) override;

  protected:
    bool ignoreActualElmentSize = false;
    int elementMaxCount = 0;
    float defaultElementWidth = 0;
    float defaultElementHeight = 0;
    float fixedWidth = 0;
    float fixedHeight = 0;
    std::map<int, engine::EngineNode*> actualElements;

  private:
    /// Takes the node off its parent and drops the map's reference.
    void dropNode(engine::EngineNode* node);
    /// Every entry above the index moves down one; the count shrinks by one.
    void shiftDownAbove(int index);
    void setSize(float& field, float value);
};

}  // namespace velk
