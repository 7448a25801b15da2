// The delay-init scroller in process: the nearest index and the bounds as tables, the live
// range and its requests, the direction filter, and bad input (windows without size, pages of
// no size, elements that cannot be taken, indices out of range, a scroller removed by its own
// move event). Recorded sessions through the player are in scroller_replay_test.cpp.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TouchTestSupport.h"
#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineDirector.h"
#include "engine/EngineScene.h"
#include "engine/EngineScheduler.h"
#include "framework/ZrBaseEventDispatcher.h"
#include "support/GLTestContext.h"
#include "ui/ZrHorPageScroller.h"
#include "ui/ZrScrollerEventTypes.h"
#include "ui/ZrTouchDelegate.h"
#include "ui/ZrVerPageScroller.h"
#include "ui/ZrVerSingleColScroller.h"

using engine::EngineNode;
using engine::EngineRect;
using engine::EngineSize;
using velk::ZrEvent;
using velk::ZrEventInt;
using velk::ZrScrollerWithDelayInit;

namespace {

EngineNode* box(float w, float h) {
    EngineNode* node = EngineNode::node();
    node->setContentSize(EngineSize(w, h));
    return node;
}

// Answers (or, when told not to, ignores) the scroller's element requests, and counts moves.
class Supplier : public engine::EngineObject {
  public:
    void listen(ZrScrollerWithDelayInit* s) {
        scroller = s;
        s->getEventDispatcher()->addEventListener(velk::kEvtScrollerDelayInitRequireElement, this,
                                                  zr_event_selector(Supplier::onRequire));
        s->getEventDispatcher()->addEventListener(velk::kEvtScrollerMove, this,
                                                  zr_event_selector(Supplier::onMove));
    }
    void onRequire(ZrEvent* event) {
        const int index = static_cast<ZrEventInt*>(event)->intData;
        requested.push_back(index);
        if (answer) {
            scroller->insertElement(make ? make(index) : box(160, 40), index, false);
        }
    }
    void onMove(ZrEvent*) {
        ++moves;
        if (onMoveDo) {
            onMoveDo();
        }
    }
    ZrScrollerWithDelayInit* scroller = nullptr;
    std::vector<int> requested;
    bool answer = true;
    std::function<EngineNode*(int)> make;
    int moves = 0;
    std::function<void()> onMoveDo;
};

class DelayInitScroller : public zrtest::GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        supplier = new Supplier();
    }
    void TearDown() override {
        supplier->release();
        GLTest::TearDown();
    }
    // A vertical list of rows 160 x 40 in a window 160 x 200 at (0, 280) of the scene.
    velk::ZrVerSingleColScroller* list(int count, int buffer = 0) {
        auto* s = velk::ZrVerSingleColScroller::node(0, count);
        s->setDefaultElementWidth(160);
        s->setDefaultElementHeight(40);
        s->setPosition(0, 280);
        EXPECT_TRUE(s->setVisibleRect(EngineRect(0, 0, 160, 200), 0, 0, buffer));
        supplier->listen(s);
        add(s);
        return s;
    }
    // Checks until nothing is missing in the live range (one request a check).
    static void fill(ZrScrollerWithDelayInit* s) {
        for (int i = 0; i < 30; ++i) {
            s->checkAndRequestElements(true);
        }
    }
    static void tick(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine::EngineScheduler::sharedScheduler()->tick(1.0f / 64);
        }
    }
    Supplier* supplier = nullptr;
};

TEST_F(DelayInitScroller, NearestIndexLeansByTheFavour) {
    // Pages 400 high, as a vertical page scroller sees them.
    auto* pages = velk::ZrVerPageScroller::node(0, 5);
    pages->setVisibleRect(EngineRect(0, 0, 320, 400), 0, 0, 0);
    pages->callNextPosition();
    struct Case {
        float distance, favour;
        int index;
    };
    const Case cases[] = {
        {650, 0.5f, 2},  {650, -0.5f, 2}, {550, 0.5f, 1},  {550, -0.5f, 1}, {603, 0.5f, 2},
        {650, 0.2f, 1},  {500, 0.8f, 2},  {500, -0.2f, 2}, {500, -0.8f, 1}, {100, 0.8f, 1},
        {100, -0.8f, 0}, {402, 0.5f, 1},  {-300, 0.5f, 0}, {5000, 0.5f, 4}, {1600, 0.5f, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pages->getNextIndexWithFavFavAndAtFixedIndex(c.distance, c.favour), c.index)
            << c.distance << " " << c.favour;
    }
    // Horizontal distances run the other way.
    auto* hpages = velk::ZrHorPageScroller::node(0, 5);
    hpages->setVisibleRect(EngineRect(0, 0, 320, 150), 0, 0, 0);
    EXPECT_EQ(hpages->getNextIndexWithFavFavAndAtFixedIndex(-500, 0.5f), 2);
    EXPECT_EQ(hpages->getNextIndexWithFavFavAndAtFixedIndex(-450, 0.5f), 1);
}

TEST_F(DelayInitScroller, BoundsWithAndWithoutTheAllowance) {
    auto* s = list(50);  // 2000 long in a window of 200: distances 0 to 1800
    struct Case {
        float distance;
        bool overscroll;
        float limited;
    };
    const Case cases[] = {{-50, false, 0},   {-50, true, -50},    {-90, true, -80},
                          {900, false, 900}, {1850, false, 1800}, {1850, true, 1850},
                          {1900, true, 1880}};
    for (const Case& c : cases) {
        EXPECT_EQ(s->getScrollDistanceNearestAndCanPassBoundCheck(c.distance, true, c.overscroll),
                  c.limited)
            << c.distance;
    }
    // Shorter than the window: pinned to the top.
    auto* shortList = list(3);
    EXPECT_EQ(shortList->getScrollDistanceNearestAndCanPassBoundCheck(40, true, false), 0);
    s->setScrollDistance(-30);
    EXPECT_TRUE(s->checkArriveBoundAndLockScrollDistance(false, false));
    EXPECT_EQ(s->getScrollDistance(), 0);
    EXPECT_FALSE(s->checkArriveBoundAndLockScrollDistance(false, false));
}

TEST_F(DelayInitScroller, TheLiveRangeIsTheVisibleRowsAndTheBufferAndOneRequestACheck) {
    auto* s = list(12, 2);
    supplier->answer = false;
    s->checkAndRequestElements(true);
    EXPECT_EQ(supplier->requested, std::vector<int>{0}) << "only the first missing index";
    s->checkAndRequestElements(true);
    EXPECT_EQ(supplier->requested, (std::vector<int>{0, 0})) << "asked again while unanswered";
    supplier->answer = true;
    supplier->requested.clear();
    fill(s);
    // Rows 0 to 4 fill the window; row 5 starts past it; two more are buffered.
    EXPECT_EQ(supplier->requested, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Rows 5 to 8 in view (5 up to the top edge): the live range is 2 to 10.
    s->setScrollDistance(200);
    fill(s);
    EXPECT_EQ(s->getLogicVisibleElementStartIndex(false), 5);
    EXPECT_EQ(s->getLogicVisibleElementEndIndex(false), 10);
    EXPECT_EQ(s->getRenderStartIndex(), 2);
    EXPECT_EQ(s->getRenderEndIndex(), 12);
    for (int i = 0; i < 12; ++i) {
        EngineNode* row = s->getActualElement(i);
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(row->isVisible(), i >= 2) << "row " << i;
    }
    // Its cell's top (-200) moved by the distance, the window's height above the origin.
    EXPECT_EQ(s->getActualElement(5)->getPositionY(), -200 + 200 - 40 + 200);
}

TEST_F(DelayInitScroller, IndicesShownSnappedAndSprintedTo) {
    auto* s = list(50);
    fill(s);
    drawFrame();
    // Row 20 after the near edge; a visible row changes nothing; row 30 at the far edge.
    EXPECT_TRUE(s->makeElementVisibleAtIndex(20, 0, true));
    tick(20);
    EXPECT_EQ(s->getScrollDistance(), 800);
    EXPECT_TRUE(s->makeElementVisibleAtIndex(22, 0, false));
    tick(20);
    EXPECT_EQ(s->getScrollDistance(), 800);
    EXPECT_TRUE(s->makeElementVisibleAtIndex(30, -1, false));
    tick(20);
    EXPECT_EQ(s->getScrollDistance(), 26 * 40) << "rows 26 to 30 in view";
    // Snapping switched on halfway between rows: the nearer one, at once.
    s->setScrollDistance(26 * 40 + 25);
    s->setIsMustStopAtFxiedIndex(true);
    EXPECT_EQ(s->getScrollIndex(), 27);
    EXPECT_EQ(s->getScrollDistance(), 27 * 40);
    s->setIsMustStopAtFxiedIndex(false);
    EXPECT_EQ(s->getScrollIndex(), -1);
    EXPECT_EQ(s->getMotionState(), ZrScrollerWithDelayInit::kIdle);
}

TEST_F(DelayInitScroller, TheDirectionFilterDropsMovesAcrossTheAxis) {
    add(velk::ZrTouchDelegate::instance());
    auto* s = list(50);
    fill(s);
    drawFrame();
    s->setIsEnableDirectionCheck(true);
    s->setAllowMinDirectionTanTouchMove(-1);
    s->setAllowMaxDirectionTanTouchMove(1);
    uitest::Finger finger;
    finger.down(80, 380);
    finger.move(92, 392);   // 45 degrees: tan 1 is allowed
    finger.move(112, 400);  // flatter than 45 degrees across a vertical list: dropped
    finger.move(112, 420);
    EXPECT_EQ(s->getScrollDistance(), 32) << "12 + 20; the flat move did not count";
    finger.up(112, 420);
}

TEST_F(DelayInitScroller, WindowsWithoutSizeAndPagesOfNoSizeAreRefusedWithALogLine) {
    auto* s = list(10);
    for (const EngineRect& rect :
         {EngineRect(0, 0, 0, 100), EngineRect(0, 0, 100, -5), EngineRect(10, 10, -1, -1)}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(s->setVisibleRect(rect, 0, 0, 0));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("visible rect"), std::string::npos);
    }
    EngineRect clip;
    ASSERT_TRUE(s->getScissorRect(clip));
    EXPECT_EQ(clip, EngineRect(0, 0, 160, 200)) << "the window stays";

    // A page scroller whose page size is 0: it logs, and snapping and flips stay harmless.
    auto* pages = velk::ZrVerPageScroller::node(0, 3);
    testing::internal::CaptureStderr();
    pages->setVisibleRect(EngineRect(), 0, 0, 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no page size"), std::string::npos);
    add(pages);
    // Every page sits at 0, so any distance past it is the last page.
    EXPECT_EQ(pages->getNextIndexWithFavFavAndAtFixedIndex(120, 0.5f), 2);
    pages->refresh(true);
    EXPECT_TRUE(pages->setToScrollIndex(2, true, true));
    tick(20);
    EXPECT_EQ(pages->getScrollIndex(), 2);
    EXPECT_EQ(pages->getScrollDistance(), 0) << "every page starts at 0";

    testing::internal::CaptureStderr();
    EXPECT_FALSE(s->setToScrollIndex(10, false, true));
    EXPECT_FALSE(s->setToScrollIndex(-1, true, true));
    EXPECT_FALSE(s->makeElementVisibleAtIndex(99, 0, true));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("outside the 10 elements"),
              std::string::npos);
    EXPECT_EQ(s->getScrollDistance(), 0);
}

TEST_F(DelayInitScroller, ElementsThatCannotBeTakenAsTheyAre) {
    auto* s = list(10);
    EngineNode* holder = box(320, 480);
    add(holder);
    s->retain();
    s->removeFromParentAndCleanup(true);
    holder->addChild(s);
    s->release();
    // The scroller's own parent offered as an element is refused.
    supplier->make = [holder](int) { return holder; };
    testing::internal::CaptureStderr();
    s->checkAndRequestElements(true);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("is the scroller or one of its parents"), std::string::npos) << log;
    EXPECT_EQ(s->getActualElement(0), nullptr);
    EXPECT_EQ(holder->getParent(), scene());
    EXPECT_EQ(s->getParent(), holder);

    // Inserted by hand, it is still never made a child of the scroller, nor moved.
    holder->setPosition(3, 4);
    s->insertElement(holder, 1, false);
    testing::internal::CaptureStderr();
    s->refresh();
    log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("it is not placed"), std::string::npos) << log;
    EXPECT_EQ(holder->getParent(), scene());
    EXPECT_EQ(holder->getPosition(), engine::EnginePoint(3, 4));
    s->removeElementByIndex(1, false, false);
    EXPECT_EQ(holder->getParent(), scene()) << "not taken off its own parent";

    // A node that belongs elsewhere is taken into the scroller, with a log line.
    EngineNode* elsewhere = box(160, 40);
    holder->addChild(elsewhere);
    supplier->make = [elsewhere](int) { return elsewhere; };
    testing::internal::CaptureStderr();
    s->checkAndRequestElements(true);
    log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("was a child of another node"), std::string::npos) << log;
    EXPECT_EQ(elsewhere->getParent(), s);

    // No answer: a log line once, and the next check asks again.
    supplier->answer = false;
    supplier->requested.clear();
    testing::internal::CaptureStderr();
    s->checkAndRequestElements(true);
    s->checkAndRequestElements(true);
    log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(supplier->requested, (std::vector<int>{1, 1}));
    EXPECT_NE(log.find("element 1 supplied no node"), std::string::npos) << log;
    EXPECT_EQ(log.find("supplied no node"), log.rfind("supplied no node")) << "logged once";
}

TEST_F(DelayInitScroller, RemovedByItsOwnMoveEventWhileCoastingOrDragging) {
    add(velk::ZrTouchDelegate::instance());
    auto* s = list(50);
    fill(s);
    drawFrame();
    engine::EngineAutoreleasePool::instance()->drain();
    uitest::Finger finger;
    finger.down(80, 300);
    for (int y = 320; y <= 380; y += 20) {
        finger.move(80, static_cast<float>(y));
    }
    finger.up(80, 380);
    ASSERT_EQ(s->getMotionState(), ZrScrollerWithDelayInit::kCoasting);
    // The third frame's move takes the scroller out of the scene, its last owner.
    int seen = 0;
    supplier->onMoveDo = [&] {
        if (++seen == 3) {
            s->removeFromParentAndCleanup(true);
        }
    };
    tick(10);
    EXPECT_EQ(seen, 3);

    // The running scene replaced from a move event during a drag.
    auto* t = list(50);
    fill(t);
    drawFrame();
    supplier->onMoveDo = [] {
        engine::EngineDirector::sharedDirector()->replaceScene(engine::EngineScene::node());
    };
    finger.down(80, 300);
    finger.move(80, 320);
    drawFrame();
    finger.move(80, 340);
    finger.up(80, 340);
    tick(10);
    drawFrame();
}

}  // namespace
