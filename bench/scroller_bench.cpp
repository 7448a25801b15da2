// A 60-frame flick over a delay-init list of 10,000 rows drawn headless (Mesa), against the
// same 60 frames of a static clipped list holding just the rows a window shows. Each frame is
// the director's update and draw plus glFinish. "ratio" is the scroller's time over the static
// list's; "created" counts the rows the list asked for, "reached" the rows up to the end of its
// live range at the furthest point (the rows that came into view or the buffer below them).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "BenchReport.h"
#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineDirector.h"
#include "engine/EngineHeadlessGLView.h"
#include "engine/EngineLayerColor.h"
#include "engine/EngineScene.h"
#include "engine/EngineTouchDispatcher.h"
#include "framework/ZrBaseEventDispatcher.h"
#include "ui/ZrBaseNode.h"
#include "ui/ZrScrollerEventTypes.h"
#include "ui/ZrTouchDelegate.h"
#include "ui/ZrVerSingleColScroller.h"

using namespace engine;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 480;
constexpr int kRows = 10000;
constexpr float kRow = 40;
constexpr int kFrames = 60;
constexpr float kDt = 1.0f / 60;

using Clock = std::chrono::steady_clock;

EngineLayerColor* rowNode(int index) {
    const EngineColor4B colour{static_cast<uint8_t>(index * 37), static_cast<uint8_t>(index * 91),
                               200, 255};
    return EngineLayerColor::create(colour, kWidth, kRow);
}

// Supplies the rows the list asks for.
class RowSupplier : public EngineObject {
  public:
    void onRequire(velk::ZrEvent* event) {
        const int index = static_cast<velk::ZrEventInt*>(event)->intData;
        ++created;
        list->insertElement(rowNode(index), index, false);
        list->checkAndRequestElements(true);  // the next missing row at once
    }
    velk::ZrScrollerWithDelayInit* list = nullptr;
    int created = 0;
};

// A finger in GL points on the 480-point-high view.
void touch(void (EngineTouchDispatcher::*phase)(int, const int*, const float*, const float*),
           float x, float y) {
    int id = 1;
    float viewY = kHeight - y;
    (EngineTouchDispatcher::sharedDispatcher()->*phase)(1, &id, &x, &viewY);
}

double frames() {
    auto start = Clock::now();
    for (int i = 0; i < kFrames; ++i) {
        EngineDirector::sharedDirector()->drawScene(kDt);
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

void BM_FlickOverTenThousandRows(benchmark::State& state) {
    EngineHeadlessGLView* view = EngineHeadlessGLView::create(kWidth, kHeight);
    if (view == nullptr) {
        state.SkipWithError("no headless GL context");
        return;
    }
    EngineDirector* director = EngineDirector::sharedDirector();
    director->setContentScaleFactor(1.0f);
    director->setOpenGLView(view);
    director->setProjection(EngineDirector::kProjection2D);

    EngineScene* scene = EngineScene::node();
    scene->addChild(velk::ZrTouchDelegate::instance());
    auto* list = velk::ZrVerSingleColScroller::node(0, kRows);
    list->setDefaultElementWidth(kWidth);
    list->setDefaultElementHeight(kRow);
    list->setPosition(0, 40);
    list->setVisibleRect(EngineRect(0, 0, kWidth, 400), 0, 0, 2);
    auto* supplier = new RowSupplier();
    supplier->list = list;
    list->getEventDispatcher()->addEventListener(velk::kEvtScrollerDelayInitRequireElement,
                                                 supplier,
                                                 zr_event_selector(RowSupplier::onRequire));
    scene->addChild(list);

    // The peer: the rows a window shows, clipped the same way, standing still.
    auto* still = velk::ZrBaseNode::node();
    still->setPosition(0, 40);
    still->setScissorRect(EngineRect(0, 0, kWidth, 400));
    for (int i = 0; i < 11; ++i) {
        EngineLayerColor* row = rowNode(i);
        row->setPosition(0, 400 - kRow * static_cast<float>(i + 1));
        still->addChild(row);
    }
    still->setVisible(false);
    scene->addChild(still);

    director->runWithScene(scene);
    list->refresh(true);
    director->drawScene(0);
    EngineAutoreleasePool::instance()->drain();

    double listNs = 0, stillNs = 0;
    float travelled = 0;
    int reached = 0;
    for (auto _ : state) {
        list->setScrollDistance(0);
        list->setVisible(true);
        still->setVisible(false);
        // Thrown up the list, faster than its speed limit.
        touch(&EngineTouchDispatcher::handleTouchesBegin, 160, 100);
        for (float y = 130; y <= 220; y += 30) {
            touch(&EngineTouchDispatcher::handleTouchesMove, 160, y);
        }
        touch(&EngineTouchDispatcher::handleTouchesEnd, 160, 220);
        const float from = list->getScrollDistance();
        listNs += frames();
        view->finish();
        travelled = list->getScrollDistance() - from;
        reached = std::max(reached, list->getRenderEndIndex());
        // A finger put down stops the coasting, so the list rests through the peer's frames.
        touch(&EngineTouchDispatcher::handleTouchesBegin, 160, 100);
        touch(&EngineTouchDispatcher::handleTouchesEnd, 160, 100);

        list->setVisible(false);
        still->setVisible(true);
        stillNs += frames();
        view->finish();
        EngineAutoreleasePool::instance()->drain();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["list_frame_ns"] = listNs / n / kFrames;
    state.counters["static_frame_ns"] = stillNs / n / kFrames;
    zrbench::setComparisonPerOperation(state, listNs / n / kFrames / 1000,
                                       stillNs / n / kFrames / 1000, 0);
    state.counters["travelled"] = travelled;
    state.counters["created"] = supplier->created;
    state.counters["reached"] = reached;
    supplier->release();
    director->end();
    EngineAutoreleasePool::instance()->drain();
}

}  // namespace

BENCHMARK(BM_FlickOverTenThousandRows)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (!zrbench::initialize(argc, argv, 3)) {
        return 1;
    }
    zrbench::runAndSummarize();
    return 0;
}
