// ZrLayoutBase: cell positions for both directions and wrap modes, the cache and its fixed-size
// shortcut, rendering by bound rect or by position, and bad elements.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/EngineArray.h"
#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineNode.h"
#include "ui/ZrLayoutBase.h"

using engine::EngineArray;
using engine::EngineNode;
using engine::EnginePoint;
using engine::EngineRect;
using engine::EngineSize;
using velk::ZrLayoutBase;

namespace {

// Each test builds its layout without a scene or a drawn frame. Draining the pool after a test
// lets go of its autoreleased objects before the next one starts.
class LayoutBaseTest : public ::testing::Test {
  protected:
    void TearDown() override { engine::EngineAutoreleasePool::instance()->drain(); }
};

// Counts its destruction, to see that the layout neither leaks nor frees early.
class Probe : public EngineNode {
  public:
    // The destructor writes through this pointer, so the counter must outlive the probe, including
    // a probe that dies only when the pool is drained.
    explicit Probe(int* destroyed) : destroyed_(destroyed) {}
    ~Probe() override { ++*destroyed_; }

  private:
    int* destroyed_;
};

EngineNode* box(float w, float h) {
    EngineNode* node = EngineNode::node();
    node->setContentSize(EngineSize(w, h));
    return node;
}

// Makes a new node for each size, in order, so that cell i can later be compared with sizes[i].
EngineArray* boxes(const std::vector<EngineSize>& sizes) {
    EngineArray* array = EngineArray::create();
    for (const EngineSize& s : sizes) {
        array->addObject(box(s.width, s.height));
    }
    return array;
}

// Writes just the origins, cut to whole numbers, with nothing between cells: two cells give
// "(0,0)(50,0)". A fraction would be lost here, and sizes need their own check.
std::string describe(const std::vector<EngineRect>& cells) {
    std::string text;
    for (const EngineRect& r : cells) {
        text += "(" + std::to_string(static_cast<int>(r.origin.x)) + "," +
                std::to_string(static_cast<int>(r.origin.y)) + ")";
    }
    return text;
}

}  // namespace

TEST_F(LayoutBaseTest, CellsForBothDirectionsAndWrapModes) {
    const EngineSize s40x20(40, 20), s10x20(10, 20);
    // Cell origins are top-left corners and y falls as the layout grows downwards. In the first
    // case a third 40-wide cell would run from 100 to 140, past the limit of 100, so it starts a
    // row at -(20 + 10) = -30.
    const struct {
        const char* what;
        int type;
        // The limit is the width of a row or the height of a column. A cell ending exactly on it
        // still fits: with gx -10 the third cell runs from 60 to 100.
        float limit, gx, gy;
        // With 2 a cell that would cross the limit opens the next row or column. With 0 it stays
        // where it is and the one after it wraps, which is why a cell at x = 100 is expected in a
        // row of 100.
        int wrap;
        // {4, s40x20} means four copies of one size, while a list of pairs gives the sizes one by
        // one. In the case of the tallest element the second row is 30 high, so the third starts
        // at -15 - 30 - 5 = -50.
        std::vector<EngineSize> sizes;
        const char* cells;
    } cases[] = {
        {"rows, wrap before overflow",
         2,
         100,
         10,
         10,
         2,
         {4, s40x20},
         "(0,0)(50,0)(0,-30)(50,-30)"},
        {"rows, overflow then wrap", 2, 100, 10, 10, 0, {4, s40x20}, "(0,0)(50,0)(100,0)(0,-30)"},
        {"rows of width 0: one column", 2, 0, 10, 10, 2, {3, s40x20}, "(0,0)(0,-30)(0,-60)"},
        {"rows take their tallest element",
         2,
         100,
         0,
         5,
         2,
         {{60, 10}, {60, 30}, {30, 20}, {50, 5}},
         "(0,0)(0,-15)(60,-15)(0,-50)"},
        {"other types are rows without limit", 7, 100, 10, 10, 2, {2, s40x20}, "(0,0)(0,-30)"},
        {"columns, wrap before overflow", 1, 50, 5, 5, 2, {3, s10x20}, "(0,0)(0,-25)(15,0)"},
        {"columns, overflow then wrap", 1, 50, 5, 5, 0, {4, s10x20}, "(0,0)(0,-25)(0,-50)(15,0)"},
        // A full column closes, and a taller element then opens one more: a gap of gx.
        {"columns, taller than the limit", 1, 50, 5, 5, 2, {{10, 50}, {10, 60}}, "(0,0)(20,0)"},
        {"negative gaps overlap", 2, 100, -10, 10, 2, {3, s40x20}, "(0,0)(30,0)(60,0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZrLayoutBase* layout =
            ZrLayoutBase::node(c.type, c.limit, c.gx, c.gy, c.wrap, boxes(c.sizes));
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->getElementCount(), static_cast<int>(c.sizes.size()));
        // A layout given its elements at creation starts dirty; computing the cells clears the
        // flag.
        EXPECT_TRUE(layout->getIsPosDirty());
        layout->callNextPosition();
        EXPECT_FALSE(layout->getIsPosDirty());
        EXPECT_EQ(describe(layout->getCellRects()), c.cells);
        // The text from describe() carries no sizes, so they are compared here, index by index.
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            EXPECT_EQ(layout->getCellRects()[i].size, c.sizes[i]);
        }
    }
}

TEST_F(LayoutBaseTest, RenderingPlacesBoundRectsOrPositionsAndAdoptsTheElements) {
    EngineNode* centred = box(40, 20);
    // Anchored at its middle and standing at (0, 0), the 40x20 box has bounds that start at (-20,
    // -10). That is the first bound offset expected below.
    centred->setAnchorPoint(EnginePoint(0.5f, 0.5f));
    EngineNode* child = EngineNode::node();  // a child reaching left of its parent's origin
    child->setContentSize(EngineSize(10, 10));
    // The child covers x from -10 to 0, so the bounds of the 30-wide parent with its child are 40
    // wide and start at -10. The cell must take that width, not the content size.
    child->setPosition(-10, 0);
    EngineNode* extended = box(30, 20);
    extended->addChild(child);
    EngineNode* other = EngineNode::node();
    other->addChild(extended);

    ZrLayoutBase* layout = ZrLayoutBase::node(2, 100, 10, 10, 2, nullptr);
    EXPECT_EQ(layout->getElementCount(), 0);
    // Index -1 appends. The false puts off the refresh, so that the parents can be checked before
    // and after it.
    layout->insertElement(centred, -1, false);
    layout->insertElement(extended, -1, false);
    EXPECT_EQ(centred->getParent(), nullptr) << "adopted when rendered, not when inserted";
    // Computes the cells and the bound offsets, then makes the elements children of the layout.
    layout->refresh();
    EXPECT_EQ(centred->getParent(), layout);
    EXPECT_EQ(extended->getParent(), layout) << "taken from its other parent";
    EXPECT_EQ(other->getChildrenCount(), 0u);
    EXPECT_EQ(describe(layout->getCellRects()), "(0,0)(50,0)");
    EXPECT_EQ(layout->getCellRects()[1].size, EngineSize(40, 20));
    EXPECT_EQ(layout->getBoundOffsets()[0], EnginePoint(-20, -10));
    EXPECT_EQ(layout->getBoundOffsets()[1], EnginePoint(-10, 0));

    // By bound rect: each element's top-left corner on its cell's, moved by the offsets.
    layout->setFinalOffsetX(3, false);
    layout->setFinalOffsetY(-4, false);
    layout->setOriginYOffset(100);
    layout->renderPosition();
    EngineRect bound;
    centred->getBoundRectInParent(bound, true);
    // The cell's top is 0 + 100 - 4 = 96 and its height 20, so the bottom edge is at 76; x is 0 +
    // 3. The second element differs by its cell's x alone: 50 + 3 = 53.
    EXPECT_EQ(bound, EngineRect(3, 76, 40, 20));
    extended->getBoundRectInParent(bound, true);
    EXPECT_EQ(bound, EngineRect(53, 76, 40, 20));

    // By position: the anchor point on the cell's bottom-left corner.
    layout->setIsAutoOffsetAnchorPoint(false, true);
    // Placing by position needs no bounds, so the offsets are dropped. Both nodes now get the
    // corner itself, whatever their anchor or children.
    EXPECT_TRUE(layout->getBoundOffsets().empty());
    EXPECT_EQ(centred->getPosition(), EnginePoint(3, 76));
    EXPECT_EQ(extended->getPosition(), EnginePoint(53, 76));
    // With true the new offset is applied at once, with no call to renderPosition(): x becomes 0 +
    // 13.
    layout->setFinalOffsetX(13, true);
    EXPECT_EQ(centred->getPosition(), EnginePoint(13, 76));
}

TEST_F(LayoutBaseTest, CellsAreRecomputedOnlyWhenDirtyAndFixedSizesSkipUnforcedRuns) {
    EngineNode* first = box(40, 20);
    ZrLayoutBase* layout = ZrLayoutBase::node(2, 100, 10, 10, 2, nullptr);
    layout->insertElement(first, -1, false);
    layout->insertElement(box(40, 20), -1, true);
    EXPECT_EQ(describe(layout->getCellRects()), "(0,0)(50,0)");

    // The layout is not told when an element changes its size. Whoever resizes one has to set the
    // dirty flag, or refresh() keeps the old cells.
    first->setContentSize(EngineSize(70, 20));
    layout->refresh();
    EXPECT_EQ(describe(layout->getCellRects()), "(0,0)(50,0)") << "not dirty";
    layout->setIsPosDirty(true);
    layout->refresh();
    // 70 + 10 + 40 = 120 is over the limit of 100, so the second box moves to the next row.
    EXPECT_EQ(describe(layout->getCellRects()), "(0,0)(0,-30)");

    // With fixed sizes a dirty refresh compares the element count alone: while it is unchanged,
    // the cells are kept and the flag is still cleared.
    layout->setIsElementWithFixedSize(true);
    first->setContentSize(EngineSize(40, 20));
    layout->setIsPosDirty(true);
    layout->refresh();
    EXPECT_EQ(describe(layout->getCellRects()), "(0,0)(0,-30)") << "same count, cells kept";
    EXPECT_FALSE(layout->getIsPosDirty());
    // The forced call ignores the shortcut and measures again: 40 + 10 + 40 = 90 fits in one row.
    layout->forceCallNextPosition();
    EXPECT_EQ(describe(layout->getCellRects()), "(0,0)(50,0)");
    first->setContentSize(EngineSize(70, 20));
    layout->insertElement(box(40, 20), -1, true);  // a new count recomputes
    // The third element lifts the shortcut, so the 70-wide first box is seen too. It fills the
    // first row, and the other two share the second at x = 0 and 50.
    EXPECT_EQ(describe(layout->getCellRects()), "(0,0)(0,-30)(50,-30)");

    // An element inserted since the last computation has no cell: rendering leaves it alone.
    EngineNode* late = box(10, 10);
    layout->insertElement(late, -1, false);
    // This renders from the cached cells without computing new ones, so there are four elements
    // but three cells, and the fourth is skipped.
    layout->setFinalOffsetX(5, true);
    EXPECT_EQ(late->getParent(), nullptr);
    EXPECT_EQ(layout->getElementAtIndex(0)->getPositionX(), 5);
}

TEST_F(LayoutBaseTest, InsertionOrderAndRemoval) {
    EngineNode* a = box(10, 10);
    EngineNode* b = box(10, 10);
    EngineNode* c = box(10, 10);
    // A limit of 0 gives one column here as well: the first box already overflows, so each
    // following box opens a new row.
    ZrLayoutBase* layout = ZrLayoutBase::node(2, 0, 0, 0, 0, nullptr);
    layout->insertElement(a, -1, false);
    layout->insertElement(b, 0, false);
    layout->insertElement(c, 99, false);  // past the end: appended
    EngineArray* pair = EngineArray::create();
    EngineNode* d = box(10, 10);
    EngineNode* e = box(10, 10);
    pair->addObject(d);
    pair->addObject(e);
    // The array goes in as a block and keeps its own order: b, a, c becomes b, d, e, a, c.
    layout->insertElementArr(pair, 1, true);
    const std::vector<EngineNode*> order = {b, d, e, a, c};
    ASSERT_EQ(layout->getElementCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(layout->getElementAtIndex(i), order[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_EQ(layout->getElementAtIndex(5), nullptr);
    EXPECT_EQ(layout->getElementAtIndex(-1), nullptr);

    layout->insertElement(a, 0, false);  // again: it moves
    ASSERT_EQ(layout->getElementCount(), 5);
    EXPECT_EQ(layout->getElementAtIndex(0), a);
    EXPECT_EQ(layout->getElementAtIndex(4), c);
    // The index counts after the node has been taken out: a, b, d, e, c without a is b, d, e, c,
    // and a goes in at 3, before c. Counting before the removal would put it at 2.
    layout->insertElement(a, 3, false);
    EXPECT_EQ(layout->getElementAtIndex(3), a);
    EXPECT_EQ(layout->getElementAtIndex(0), b);

    EXPECT_FALSE(layout->removeElement(box(1, 1), true)) << "not an element";
    EXPECT_FALSE(layout->removeElement(nullptr, true));
    EXPECT_EQ(layout->getElementCount(), 5);
    // With true the rest is laid out again straight away, so the four boxes left close the gap in
    // steps of their height, 10.
    ASSERT_TRUE(layout->removeElement(d, true));
    EXPECT_EQ(d->getParent(), nullptr);
    EXPECT_EQ(layout->getElementCount(), 4);
    EXPECT_EQ(layout->getChildrenCount(), 4u);
    EXPECT_EQ(describe(layout->getCellRects()), "(0,0)(0,-10)(0,-20)(0,-30)");
}

TEST_F(LayoutBaseTest, BadElementsAndGapsAreLoggedAndNothingLeaks) {
    int destroyed = 0;
    {
        // The capture has to begin before node(), which already reports the bad gaps and the bad
        // array entry.
        testing::internal::CaptureStderr();
        EngineArray* mixed = EngineArray::create();
        auto* probe = new Probe(&destroyed);
        mixed->addObject(probe);
        // Gives up the reference from new, so the array alone holds the probe until the layout
        // takes it.
        probe->release();
        mixed->addObject(EngineArray::create());  // no node
        ZrLayoutBase* layout =
            ZrLayoutBase::node(2, 100, -5, std::numeric_limits<float>::quiet_NaN(), 2, mixed);
        ASSERT_NE(layout, nullptr);
        EXPECT_FALSE(layout->insertElement(nullptr, 0, true));
        layout->insertElementArr(nullptr, 0, true);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("ui: ZrLayoutBase: vertical gap nan is not a number; 0 is used"),
                  std::string::npos)
            << log;
        // The second gap is printed as 0 because the NaN has been replaced by then. The -5 is
        // reported but stays in use, since overlapping is allowed.
        EXPECT_NE(log.find("gaps -5, 0: neighbouring elements overlap"), std::string::npos);
        EXPECT_NE(log.find("a null element (or an object that is no node) is not inserted"),
                  std::string::npos);
        EXPECT_NE(log.find("no array of elements to insert"), std::string::npos);
        // Of the two objects in the array just the probe counts; the refused entry leaves no empty
        // slot behind.
        EXPECT_EQ(layout->getElementCount(), 1);
        EXPECT_EQ(layout->getVerticalGap(), 0);
        layout->refresh();
        EXPECT_EQ(probe->getParent(), layout);
    }
    engine::EngineAutoreleasePool::instance()->drain();
    // The pool held the array and the layout. A count of 0 would mean that a reference to the
    // probe was left over.
    EXPECT_EQ(destroyed, 1);
}
