// ZrLayoutWithDelayInit: a long logical list with a handful of real nodes, default and fixed
// cell sizes, the sparse map under insertion, removal with and without shifting, and counts.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineNode.h"
#include "ui/ZrLayoutWithDelayInit.h"

using engine::EngineNode;
using engine::EnginePoint;
using engine::EngineRect;
using engine::EngineSize;
using velk::ZrLayoutWithDelayInit;

namespace {

class LayoutDelayInitTest : public ::testing::Test {
  protected:
    void TearDown() override { engine::EngineAutoreleasePool::instance()->drain(); }

    // index -> tag of every existing element
    static std::map<int, int> present(ZrLayoutWithDelayInit* layout) {
        std::map<int, int> tags;
        for (int i = 0; i < layout->getElementCount(); ++i) {
            // An index without a node yields null and gets no key, so comparing whole maps checks
            // the gaps as well as the nodes.
            if (EngineNode* node = layout->getElementAtIndex(i)) {
                tags[i] = node->getTag();
            }
        }
        return tags;
    }
};

class Probe : public EngineNode {
  public:
    explicit Probe(int* destroyed) : destroyed_(destroyed) {}
    ~Probe() override { ++*destroyed_; }

  private:
    // Belongs to the test, which must keep it alive until the pool has been drained.
    int* destroyed_;
};

// Autoreleased, so the layout's reference is the one that keeps it.
EngineNode* tagged(int tag, float w = 64, float h = 64, int* destroyed = nullptr) {
    // Without a counter a plain node will do. Either way new gives one reference, which the next
    // line hands to the pool.
    EngineNode* node = destroyed != nullptr ? new Probe(destroyed) : new EngineNode();
    node->autorelease();
    node->setTag(tag);
    node->setContentSize(EngineSize(w, h));
    return node;
}

}  // namespace

TEST_F(LayoutDelayInitTest, ThousandsOfLogicalElementsWithAHandfulOfNodes) {
    // Rows of five 64-point cells: index i sits in row i / 5, column i % 5.
    ZrLayoutWithDelayInit* layout = ZrLayoutWithDelayInit::node(2, 320, 0, 0, 64, 64, 2, 5000);
    ASSERT_NE(layout, nullptr);
    const int real[] = {0, 7, 2048, 4998, 4999};
    for (int index : real) {
        // The false saves a layout run over 5000 cells per insertion; the single refresh() below
        // does the work for all five.
        ASSERT_TRUE(layout->insertElement(tagged(index), index, false));
    }
    EXPECT_EQ(layout->getElementCount(), 5000);
    EXPECT_EQ(layout->getActualElementCount(), 5);
    layout->refresh();
    // Cells exist for the whole logical list, not just for the five indexes that have nodes.
    ASSERT_EQ(layout->getCellRects().size(), 5000u);
    for (int i : {0, 1, 7, 2048, 3333, 4999}) {
        SCOPED_TRACE(i);
        // 320 / 64 gives five cells a row. Index 7 is in row 1, column 2, so its top-left corner
        // is (128, -64).
        EXPECT_EQ(layout->getCellRects()[static_cast<std::size_t>(i)],
                  EngineRect(64.0f * (i % 5), -64.0f * (i / 5), 64, 64));
    }
    EXPECT_EQ(layout->getChildrenCount(), 5u) << "only real nodes become children";
    for (int index : real) {
        EngineNode* node = layout->getActualElement(index);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getParent(), layout);
        // A node stands on its cell's bottom-left corner, hence the further -64: index 7 is placed
        // at (128, -128).
        EXPECT_EQ(node->getPosition(), EnginePoint(64.0f * (index % 5), -64.0f * (index / 5) - 64));
    }
    EXPECT_EQ(layout->getActualElement(1), nullptr);
    // Valid indexes end at 4999. One past the end gives null, just like an empty index.
    EXPECT_EQ(layout->getActualElement(5000), nullptr);
}

TEST_F(LayoutDelayInitTest, MissingElementsTakeTheDefaultSizeAndAFixedSizeTakesAll) {
    // The default width and height start at 0, which lets the first inserted node supply them.
    ZrLayoutWithDelayInit* layout = ZrLayoutWithDelayInit::node(1, 100, 0, 0, 0, 0, 2, 10);
    EngineNode* node = tagged(3, 30, 40);
    node->setAnchorPoint(EnginePoint(0.5f, 0.5f));
    layout->insertElement(node, 3, true);
    EXPECT_EQ(layout->getDefaultElementWidth(), 30) << "defaults from the first node";
    EXPECT_EQ(layout->getDefaultElementHeight(), 40);
    EXPECT_EQ(layout->getElementAtIndex(3), node);
    ASSERT_EQ(layout->getCellRects().size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(layout->getElementAtIndex(i) != nullptr, i == 3);
        // All ten cells are 30x40, although a node exists at index 3 alone.
        EXPECT_EQ(layout->getCellRects()[static_cast<std::size_t>(i)].size, EngineSize(30, 40));
    }
    // Half of 30x40, because the node is anchored at its middle. An index without a node has
    // nothing to correct and keeps a zero offset.
    EXPECT_EQ(layout->getBoundOffsets()[3], EnginePoint(-15, -20));
    EXPECT_EQ(layout->getBoundOffsets()[2], EnginePoint(0, 0));
    // Columns of two: index 3 is the second cell of the second column.
    EXPECT_EQ(layout->getCellRects()[3], EngineRect(30, -40, 30, 40));

    // Setting one fixed dimension turns on fixed cells for the whole list. The height was not set
    // and counts as 0, so the cells become 20x0 rather than 20x40.
    layout->setFixedWidth(20);
    EXPECT_TRUE(layout->getIsPosDirty());
    layout->refresh();
    for (const EngineRect& cell : layout->getCellRects()) {
        EXPECT_EQ(cell.size, EngineSize(20, 0));
    }
    EXPECT_EQ(layout->getBoundOffsets()[3], EnginePoint(0, 0)) << "fixed cells ignore the node";

    // Setters mark dirty only on a change.
    layout->refresh();
    // These calls repeat the values in force: the width set above, the height taken from the first
    // node, and the flag's initial false.
    layout->setFixedWidth(20);
    layout->setDefaultElementHeight(40);
    layout->setIgnoreActualElmentSize(false);
    EXPECT_FALSE(layout->getIsPosDirty());
    layout->setIgnoreActualElmentSize(true);
    EXPECT_TRUE(layout->getIsPosDirty());
    EXPECT_TRUE(layout->getIgnoreActualElmentSize());
}

TEST_F(LayoutDelayInitTest, InsertionGrowsTheCountAndReplacesWhatWasThere) {
    int destroyed = 0;
    ZrLayoutWithDelayInit* layout = ZrLayoutWithDelayInit::node(2, 320, 0, 0, 10, 10, 2, 4);
    // The pool owns the layout's first reference, so the drain would destroy the layout without
    // this one. The release() at the end balances it.
    layout->retain();  // across the pool drain below
    EngineNode* a = tagged(1, 10, 10, &destroyed);
    EXPECT_TRUE(layout->insertElement(a, -1, false));
    EXPECT_EQ(layout->getElementCount(), 5) << "appended after the last index";
    EXPECT_EQ(layout->getActualElement(4), a);
    EXPECT_FALSE(layout->insertElement(a, 4, true)) << "already there";
    // Inserting past the end raises the count to index + 1 = 10 and leaves 5 to 8 empty.
    EXPECT_TRUE(layout->insertElement(tagged(2), 9, true));
    EXPECT_EQ(layout->getElementCount(), 10);
    // Its own insertion passed false, so it was a later call with true that made it a child.
    EXPECT_EQ(a->getParent(), layout);

    // Another node at a taken index: the old one leaves the layout and is released.
    EXPECT_TRUE(layout->insertElement(tagged(3), 4, true));
    // The layout has let go of the old node, but the pool still holds the reference from its
    // creation until the drain.
    EXPECT_EQ(destroyed, 0) << "still in the autorelease pool";
    EXPECT_EQ(a->getParent(), nullptr);
    engine::EngineAutoreleasePool::instance()->drain();
    EXPECT_EQ(destroyed, 1);

    // A node inserted again elsewhere moves: one node, one index.
    EngineNode* moving = layout->getActualElement(9);
    EXPECT_TRUE(layout->insertElement(moving, 2, false));
    // Index 9 is empty after the move, yet the count stays at 10, as checked at the end of the
    // test.
    EXPECT_EQ((present(layout)), (std::map<int, int>{{2, 2}, {4, 3}}));

    // A null node clears an index; it cannot be appended.
    EXPECT_TRUE(layout->insertElement(nullptr, 2, false));
    EXPECT_EQ((present(layout)), (std::map<int, int>{{4, 3}}));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(layout->insertElement(nullptr, -1, false));
    // Holding INT_MAX as an index would need a count one higher, which an int cannot represent, so
    // the insertion is refused.
    EXPECT_FALSE(layout->insertElement(tagged(8), INT_MAX, false));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("ui: ZrLayoutWithDelayInit: a null element is not appended"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("index 2147483647: the count cannot grow past it"), std::string::npos);
    EXPECT_EQ(layout->getElementCount(), 10);
    layout->release();
}

TEST_F(LayoutDelayInitTest, RemovalWithAndWithoutShifting) {
    ZrLayoutWithDelayInit* layout = ZrLayoutWithDelayInit::node(2, 320, 0, 0, 10, 10, 2, 10);
    // The tags repeat the starting indexes. In the maps below the key is where a node is now and
    // the value where it began.
    for (int index : {2, 3, 7}) {
        layout->insertElement(tagged(index), index, false);
    }
    layout->refresh();
    EngineNode* atTwo = layout->getActualElement(2);

    // The first flag refreshes, the second shifts. Closing index 2 moves 3 to 2 and 7 to 6, and
    // the count falls from 10 to 9.
    ASSERT_TRUE(layout->removeElementByIndex(2, true, true));
    EXPECT_EQ(atTwo->getParent(), nullptr);
    EXPECT_EQ(layout->getElementCount(), 9);
    EXPECT_EQ((present(layout)), (std::map<int, int>{{2, 3}, {6, 7}}));
    EXPECT_EQ(layout->getCellRects().size(), 9u);

    // Without shifting, the node tagged 3 leaves a hole at 2 and the one at 6 does not move.
    ASSERT_TRUE(layout->removeElementByIndex(2, true, false));
    EXPECT_EQ(layout->getElementCount(), 9) << "a gap, the count stays";
    EXPECT_EQ((present(layout)), (std::map<int, int>{{6, 7}}));
    EXPECT_TRUE(layout->removeElementByIndex(0, false, true)) << "an empty index shifts too";
    EXPECT_EQ((present(layout)), (std::map<int, int>{{5, 7}}));
    EXPECT_EQ(layout->getElementCount(), 8);

    EXPECT_FALSE(layout->removeElementByIndex(-1, true, true));
    // The count is 8 by now, so the last valid index is 7.
    EXPECT_FALSE(layout->removeElementByIndex(8, true, true));
    EXPECT_FALSE(layout->removeElement(tagged(99), true, true)) << "not an element";
    EXPECT_FALSE(layout->removeElement(nullptr, true, true));
    EXPECT_EQ(layout->getElementCount(), 8);

    EngineNode* last = layout->getActualElement(5);
    // Removal by node finds the index itself, then shifts like the call by index. Seven logical
    // elements remain, none of them with a node.
    EXPECT_TRUE(layout->removeElement(last, true, true));
    EXPECT_EQ(layout->getElementCount(), 7);
    EXPECT_TRUE(present(layout).empty());
    EXPECT_EQ(layout->getChildrenCount(), 0u);
}

TEST_F(LayoutDelayInitTest, CountChangesDropNodesBeyondItAndTheLayoutReleasesTheRest) {
    int destroyed = 0;
    {
        ZrLayoutWithDelayInit* layout = ZrLayoutWithDelayInit::node(2, 320, 0, 0, 10, 10, 2, 0);
        for (int index : {1, 4, 8}) {
            layout->insertElement(tagged(index, 10, 10, &destroyed), index, false);
        }
        // The layout began with a count of 0, and the insertion at 8 raised it to 9.
        EXPECT_EQ(layout->getElementCount(), 9);
        layout->refresh();
        // Valid indexes now end at 4: the node at 8 leaves both the map and the children, and the
        // one at 4 just stays.
        layout->setElementMaxCount(5);
        EXPECT_EQ((present(layout)), (std::map<int, int>{{1, 1}, {4, 4}}));
        EXPECT_EQ(layout->getChildrenCount(), 2u);
        // A negative count is taken as 0, which removes the remaining nodes as well.
        layout->setElementMaxCount(-3);
        EXPECT_EQ(layout->getElementMaxCount(), 0);
        EXPECT_EQ(layout->getActualElementCount(), 0);
        layout->setElementMaxCount(20);
        EXPECT_EQ(layout->getElementCount(), 20);

        layout->insertElement(tagged(1, 10, 10, &destroyed), 1, false);
        layout->insertElement(tagged(2, 10, 10, &destroyed), 2, true);
        // With false the nodes go but the 20 logical places stay; with true, further down, the
        // count drops to 0 too.
        EXPECT_TRUE(layout->removeAllExistElement(false));
        EXPECT_EQ(layout->getElementCount(), 20);
        EXPECT_EQ(layout->getChildrenCount(), 0u);
        layout->insertElement(tagged(3, 10, 10, &destroyed), 3, true);
        EXPECT_TRUE(layout->removeAllExistElement(true));
        EXPECT_EQ(layout->getElementCount(), 0);

        // Nodes still in the map when the layout goes are released with it.
        layout->insertElement(tagged(5, 10, 10, &destroyed), 5, true);
        // Inserted without a refresh, this node is not yet a child, so the map's reference has to
        // be released along with the layout.
        layout->insertElement(tagged(6, 10, 10, &destroyed), 6, false);
    }
    engine::EngineAutoreleasePool::instance()->drain();
    // Three probes at first, then two, one and two more: all eight must be gone, whichever way
    // they left the layout.
    EXPECT_EQ(destroyed, 8);
}
