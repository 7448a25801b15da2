#pragma once

#include <vector>

#include "engine/EngineGeometry.h"
#include "ui/ZrBaseNode.h"

namespace engine {
class EngineArray;
}

namespace velk {

/// Places element nodes one after another from its top-left origin: in rows of limited width
/// growing downward (extension type 2, by convention), or in columns of limited height growing
/// rightward (type 1), with fixed gaps.
///
/// Cells (x, y, width, height) have their top-left corner at (x, y); x grows to the right from
/// 0 and y downward from 0, so y is 0 or negative. They are computed in one pass and cached
/// until the positions are marked dirty; rendering moves the elements onto their cells and
/// makes them children of the layout. With wrap mode 2 an element that would not fit starts
/// the next row or column; with any other mode it is placed and ends its row or column.
class ZrLayoutBase : public ZrBaseNode {
  public:
    static constexpr int kExtendsH = 1;
    static constexpr int kExtendsV = 2;
    static constexpr int kWrapBeforeOverflow = 2;

    /// Autoreleased; `elements` may be null (the layout keeps its own copy of it).
    static ZrLayoutBase* node(int type, float limit, float horizontalGap, float verticalGap,
                              int wrapMode, engine::EngineArray* elements);

    ZrLayoutBase() = default;
    ~ZrLayoutBase() override;

    using ZrBaseNode::init;
    /// Type 1 takes the limit as the column height, type 2 as the row width, any other type
    /// as no limit. Gaps that are not numbers count as 0 (with a log line).
    virtual bool init(int type, float limit, float horizontalGap, float verticalGap, int wrapMode,
                      engine::EngineArray* elements);
    /// Every node of the array, in order, from `index` on (appended when index < 0).
    virtual void insertElementArr(engine::EngineArray* elements, int index, bool refreshNow);
    /// Appended when index < 0 or beyond the end; an element inserted again moves there.
    /// False (with a log line) for a null node.
    virtual bool insertElement(engine::EngineNode* node, int index, bool refreshNow);
    /// Takes the node off its parent and out of the elements; false when it is not one.
    virtual bool removeElement(engine::EngineNode* node, bool refreshNow);
    virtual int getElementCount();
    /// Null out of range.
    virtual engine::EngineNode* getElementAtIndex(int index);
    virtual float getFinalOffsetX() { return finalOffsetX; }
    /// Moves every element by the offset, at once when asked (without recomputing cells).
    virtual void setFinalOffsetX(float x, bool renderNow);
    virtual float getFinalOffsetY() { return finalOffsetY; }
    virtual void setFinalOffsetY(float y, bool renderNow);
    /// Recomputes the cells when dirty.
    virtual void callNextPosition();
    /// Recomputes the cells whatever the dirty and fixed-size flags say.
    void forceCallNextPosition();
    /// callNextPosition, then renderPosition.
    virtual void refresh();
    /// Moves the elements of the render range onto their cached cells; an element without a
    /// cell yet (inserted since the last computation) stays where it is.
    virtual void renderPosition();
    virtual bool getIsAutoOffsetAnchorPoint() { return isAutoOffsetAnchorPoint; }
    /// Place elements by their bound rect (true) or by their position (false).
    virtual void setIsAutoOffsetAnchorPoint(bool flag, bool refreshNow);
    virtual int getRenderStartIndex() { return 0; }
    virtual int getRenderEndIndex() { return getElementCount(); }
    /// Takes the node off its parent with clean-up.
    virtual void makeNodeRemoveFromStage(engine::EngineNode* node);
    /// The visible bound rect in the parent's space, its origin taken relative to the node's
    /// position: the origin is the bound offset, the size the element's extent.
    virtual void getElementRect(engine::EngineNode* node, engine::EngineRect& out);
    /// The element's position (anchor point) on the cell's bottom-left corner.
    virtual void setPositionForElement(engine::EngineNode* node, const engine::EngineRect& cell);
    /// The element's bound rect with its top-left corner on the cell's.
    virtual void setPositionForElement(engine::EngineNode* node, const engine::EngineRect& cell,
                                       const engine::EnginePoint& boundOffset);
    /// Rows of limited width.
    virtual void calNextPositionForExtendsV(bool force);
    /// Columns of limited height.
    virtual void calNextPositionForExtendsH(bool force);
    /// Makes the node a child of this layout, taking it off another parent first.
    virtual void checkElementInLayout(engine::EngineNode* node);

    bool getIsPosDirty() const { return isPosDirty; }
    void setIsPosDirty(bool flag) { isPosDirty = flag; }
    bool getIsElementWithFixedSize() const { return isElementWithFixedSize; }
    /// Set: an unforced recomputation is skipped while the count equals the cached cells.
    void setIsElementWithFixedSize(bool flag) { isElementWithFixedSize = flag; }
    float getOriginYOffset() const { return originYOffset; }
    /// Added to every element's y; a scroller sets its visible height here.
    void setOriginYOffset(float y) { originYOffset = y; }

    int getExtensionType() const { return extensionType; }
    float getWidthLimit() const { return widthLimit; }
    float getHeightLimit() const { return heightLimit; }
    float getHorizontalGap() const { return horizontalGap; }
    float getVerticalGap() const { return verticalGap; }
    int getWrapMode() const { return wrapMode; }
    /// The cached cells, one per element index.
    const std::vector<engine::EngineRect>& getCellRects() const { return cellRects; }
    const std::vector<engine::EnginePoint>& getBoundOffsets() const { return boundOffsets; }

  protected:
    /// Empties both caches before a recomputation; false when it is to be skipped.
    bool beginRecomputation(bool force);

    int extensionType = kExtendsV;
    float widthLimit = 0;
    float heightLimit = 0;
    float horizontalGap = 0;
    float verticalGap = 0;
    int wrapMode = 0;
    float finalOffsetX = 0;
    float finalOffsetY = 0;
    float originYOffset = 0;
    engine::EngineArray* elements = nullptr;
    bool isAutoOffsetAnchorPoint = true;
    bool isPosDirty = true;
    std::vector<engine::EngineRect> cellRects;
    std::vector<engine::EnginePoint> boundOffsets;
    bool isElementWithFixedSize = false;

  private:
    /// The element's rect, its bound offset cached when the layout places by bound rects.
    engine::EngineRect measure(int index);
};

}  // namespace velk
