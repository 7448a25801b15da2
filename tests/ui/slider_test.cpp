// The row slider: items one after another by their bound extents and the gap, in rows or in
// columns growing downward, dragged freely without bounds; its list operations change nothing.
#include <gtest/gtest.h>

#include "engine/EngineArray.h"
#include "scroller_touch_step.h"
#include "support/GLTestContext.h"
#include "ui/ZrRowSlider.h"
#include "ui/ZrTouchEventTypes.h"

using engine::EngineArray;
using engine::EngineNode;
using engine::EnginePoint;
using engine::EngineRect;
using engine::EngineSize;
using velk::ZrRowSlider;

namespace {

// Builds a slider from items of known size and checks the arithmetic of its layout and dragging.
// The fixture supplies a slider over three nodes, with gap 5 and start point (3, 7), either as a
// row or as a column. Drags are fed straight to its move handler as steps with known start and end
// points, so each expected position can be worked out by hand.
class RowSliderTest : public zrtest::GLTest {
  protected:
    // Items of widths 30, 50, 20 and heights 10, 20, 40.
    ZrRowSlider* slider(bool horizontal) {
        EngineArray* items = EngineArray::create();
        const float sizes[][2] = {{30, 10}, {50, 20}, {20, 40}};
        for (const auto& size : sizes) {
            EngineNode* item = EngineNode::node();
            item->setContentSize(EngineSize(size[0], size[1]));
            items->addObject(item);
        }
        items->addObject(EngineArray::create());  // not a node: left out
        ZrRowSlider* s = ZrRowSlider::node(items, EngineRect(0, 0, 100, 60), horizontal, 5, 3, 7,
                                           EngineSize(100, 60));
        add(s);
        return s;
    }
    static EnginePoint at(ZrRowSlider* s, unsigned i) {
        return static_cast<EngineNode*>(s->getItems()->objectAtIndex(i))->getPosition();
    }
};

TEST_F(RowSliderTest, ItemsFollowEachOtherByTheirExtentAndTheGap) {
    ZrRowSlider* row = slider(true);
    ASSERT_EQ(row->getItems()->count(), 3u);
    EXPECT_EQ(at(row, 0), EnginePoint(3, 7));
    EXPECT_EQ(at(row, 1), EnginePoint(3 + 30 + 5, 7));
    // In a row only x advances: 3, then 3 + 30 + 5 = 38, then 38 + 50 + 5 = 93.
    EXPECT_EQ(at(row, 2), EnginePoint(3 + 30 + 5 + 50 + 5, 7));
    ZrRowSlider* column = slider(false);
    // In a column x stays at 3 and y falls by height and gap: 7, then -8, then -33.
    EXPECT_EQ(at(column, 1), EnginePoint(3, 7 - 10 - 5));
    EXPECT_EQ(at(column, 2), EnginePoint(3, 7 - 10 - 5 - 20 - 5));
    EngineRect clip;
    EXPECT_TRUE(row->getScissorRect(clip));
    EXPECT_EQ(clip, EngineRect(0, 0, 100, 60));
}

TEST_F(RowSliderTest, DraggedFreelyAlongItsAxis) {
    ZrRowSlider* row = slider(true);
    for (int i = 0; i < 20; ++i) {
        // Each step moves by (-30, +15). The row keeps only x, so twenty steps add up to -600.
        row->touchMove(uitest::touchStep(velk::kTouchEventMoveSensitive, row, 50, 30, 20, 45));
    }
    EXPECT_EQ(row->getContainer()->getPosition(), EnginePoint(-600, 0)) << "no bound, x only";
    row->touchUp(nullptr);
    ZrRowSlider* column = slider(false);
    column->touchMove(uitest::touchStep(velk::kTouchEventMoveSensitive, column, 50, 30, 20, 45));
    EXPECT_EQ(column->getContainer()->getPosition(), EnginePoint(0, 15));
    // The list is fixed.
    column->addItem(EngineNode::node(), 0);
    column->removeItem(0);
    column->exchangeItems(0, 1);
    column->setContainerPosition(EnginePoint(9, 9));
    EXPECT_EQ(column->getItems()->count(), 3u);
    // The getter stays at the origin although the drag left the container node at (0, 15), so
    // neither the drag nor the call with (9, 9) shows here.
    EXPECT_EQ(column->getContainerPosition(), EnginePoint(0, 0));
}

}  // namespace
