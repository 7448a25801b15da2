// The grid scroller: cells of both directions, the inertia move after release as a table, the
// capture of the items' touches, the live window of about three pages, the bounds pin, and the
// list operations with their bad input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TouchTestSupport.h"
#include "engine/EngineArray.h"
#include "engine/EngineScheduler.h"
#include "scroller_touch_step.h"
#include "support/GLTestContext.h"
#include "ui/ZrScroller.h"
#include "ui/ZrTouchDelegate.h"
#include "ui/ZrTouchEvent.h"
#include "ui/ZrTouchEventTypes.h"

using engine::EngineArray;
using engine::EngineNode;
using engine::EnginePoint;
using engine::EngineRect;
using engine::EngineSize;
using velk::ZrScroller;

namespace {

class GridScrollerTest : public zrtest::GLTest {
  protected:
    // n items 50 x 50, in a window 100 x 100.
    ZrScroller* grid(int n, bool horizontal, int rows, int columns, float xOffset = 0,
                     float yOffset = 0) {
        EngineArray* items = EngineArray::create();
        for (int i = 0; i < n; ++i) {
            EngineNode* item = EngineNode::node();
            item->setContentSize(EngineSize(50, 50));
            item->setTag(i);
            items->addObject(item);
        }
        ZrScroller* s = ZrScroller::node(items, EngineRect(0, 0, 100, 100), horizontal, rows,
                                         columns, 50, 50, xOffset, yOffset, EngineSize(100, 100));
        add(s);
        return s;
    }
    // One drag step of the finger (GL points) straight to the handler, as the router sends it.
    static void step(ZrScroller* s, float fromX, float fromY, float toX, float toY) {
        s->touchMove(uitest::touchStep(velk::kTouchEventMoveSensitive, s, fromX, fromY, toX, toY));
    }
    static void run(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 64) {
            engine::EngineScheduler::sharedScheduler()->tick(1.0f / 64);
        }
    }
    static std::vector<int> attached(ZrScroller* s) {
        std::vector<int> tags;
        for (int i = 0; i < static_cast<int>(s->getItems()->count()); ++i) {
            auto* item = static_cast<EngineNode*>(s->getItems()->objectAtIndex(i));
            if (item->getParent() == s->getContainer()) {
                tags.push_back(item->getTag());
            }
        }
        return tags;
    }
};

TEST_F(GridScrollerTest, CellsFillColumnsOrRows) {
    ZrScroller* h = grid(8, true, 2, 2, 5, 7);
    EXPECT_EQ(h->calcPosition(5), EnginePoint(2 * 50 + 5, 7)) << "column 2, the lower row";
    EXPECT_EQ(h->calcPosition(0), EnginePoint(5, 50 + 7));
    EXPECT_EQ(h->getScrollMaximum(), 3 * 50 + 5 - 50);
    ZrScroller* v = grid(7, false, 2, 3);
    EXPECT_EQ(v->calcPosition(4), EnginePoint(50, -50 + 100 - 50));
    EXPECT_EQ(v->calcPosition(6), EnginePoint(0, -100 + 100 - 50));
}

TEST_F(GridScrollerTest, ReleaseThrowsByTheLastStepAndTheInertia) {
    struct Case {
        float step;     // the finger's last step, leftwards
        float travel;   // the eased move after release
        float halfway;  // where the ease-out is after half of it (0 for no move)
    };
    // 2 points: 60 + 40 = 100 over 1.0 s; 0.5 points: 15 is not above the inertia of 20;
    // 4 points: 120 + 100 + 80 + 60 + 40.
    const Case cases[] = {{2, 100, 100 * (1 - 1.0f / 32)}, {0.5f, 0, 0}, {4, 400, 0}};
    for (const Case& c : cases) {
        ZrScroller* s = grid(40, true, 1, 2);
        drawFrame();  // on stage, so its actions run
        ASSERT_EQ(s->getInertia(), 20);
        step(s, 60, 50, 60 - c.step, 50);
        EXPECT_EQ(s->getContainerPosition().x, -c.step);
        s->touchUp(nullptr);
        if (c.halfway > 0) {
            run(c.travel / 200);  // half of k x 0.5 s, k = 2
            EXPECT_NEAR(s->getContainerPosition().x, -c.step - c.halfway, 1.0f) << c.step;
        }
        run(3);
        EXPECT_NEAR(s->getContainerPosition().x, -c.step - c.travel, 0.01f) << c.step;
        // A tap afterwards does not throw it again.
        s->touchUp(nullptr);
        run(1);
        EXPECT_NEAR(s->getContainerPosition().x, -c.step - c.travel, 0.01f) << c.step;
    }
}

TEST_F(GridScrollerTest, ADragTakesTheItemsTouchesAndTheBoundsPinTheContainer) {
    add(velk::ZrTouchDelegate::instance());
    uitest::TouchLog* log = new uitest::TouchLog();
    EngineArray* items = EngineArray::create();
    for (int i = 0; i < 6; ++i) {
        items->addObject(log->node("item" + std::to_string(i), 0, 0, 50, 50));
    }
    ZrScroller* s = ZrScroller::node(items, EngineRect(0, 0, 100, 100), false, 2, 1, 50, 50, 0, 0,
                                     EngineSize(100, 100));
    s->setPosition(0, 100);
    log->listen(s);
    s->strData = "grid";
    add(s);
    drawFrame();
    uitest::Finger finger;
    finger.down(20, 120);  // item 1
    finger.move(20, 140);
    finger.move(20, 160);
    finger.up(20, 160);
    // Captured at the first move: rolled out at the next, no click.
    EXPECT_EQ(log->of("item1"), (std::vector<std::string>{"DOWN", "MOVE_SENSITIVE", "MOVE_ROLL",
                                                          "MOVE", "MOVE_ROLL_OUT", "MOVE"}));
    EXPECT_EQ(log->of("grid").back(), "CLICK");
    // Dragged 40 up, then thrown on: pinned at the far bound (four rows below the first two).
    run(3);
    EXPECT_EQ(s->getContainerPosition().y, 200);
    // Past the near bound: back to 0 at the next frame.
    s->setContainerPosition(EnginePoint(0, -30));
    s->touchUp(nullptr);
    run(0.1f);
    EXPECT_EQ(s->getContainerPosition().y, 0);
    log->release();
}

TEST_F(GridScrollerTest, AboutThreePagesOfItemsAreAttached) {
    ZrScroller* s = grid(30, false, 2, 1);  // pages of two
    drawFrame();
    EXPECT_EQ(s->getLiveCount(), 6);
    EXPECT_EQ(attached(s), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    s->setContainerPosition(EnginePoint(0, 5 * 50));  // item 5 at the top
    drawFrame();
    EXPECT_EQ(attached(s), (std::vector<int>{3, 4, 5, 6, 7, 8}));
    s->setContainerPosition(EnginePoint(0, 29 * 50));
    drawFrame();
    EXPECT_EQ(attached(s), (std::vector<int>{24, 25, 26, 27, 28, 29}));
    // A fixed move, limited by the bounds.
    s->move(-1000);
    run(1);
    EXPECT_EQ(s->getContainerPosition().y, 28 * 50) << "the far bound";
}

TEST_F(GridScrollerTest, ListOperationsAndTheirBadInput) {
    testing::internal::CaptureStderr();
    ZrScroller* s = grid(3, false, 0, -2);  // rows and columns below 1 count as 1
    EXPECT_FALSE(s->removeItem(7));
    EXPECT_FALSE(s->removeItem(EngineNode::node()));
    EXPECT_FALSE(s->exchangeItems(0, 5));
    s->addItem(nullptr, 0);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("0 rows; 1 is used"), std::string::npos) << log;
    EXPECT_NE(log.find("no item 7"), std::string::npos) << log;
    EXPECT_EQ(s->getLiveCount(), 3);
    EngineNode* extra = EngineNode::node();
    extra->setTag(9);
    s->addItem(extra, 0);
    EXPECT_EQ(s->getLiveCount(), 3) << "three pages of one";
    EXPECT_EQ(extra->getPosition(), s->calcPosition(0));
    EXPECT_TRUE(s->exchangeItems(0, 3));
    EXPECT_EQ(extra->getPosition(), s->calcPosition(3));
    EXPECT_TRUE(s->removeItem(extra));
    EXPECT_EQ(extra->getParent(), nullptr);
    EXPECT_EQ(s->getItems()->count(), 3u);
    // A grid made with new has its container once used.
    auto* bare = new ZrScroller();
    EXPECT_EQ(bare->getInertia(), 15);
    bare->addItem(EngineNode::node(), -1);
    EXPECT_NE(bare->getContainer(), nullptr);
    bare->release();
}

}  // namespace
