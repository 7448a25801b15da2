// The touch router on a scene of about 2,000 nested base nodes (20 panels of 10 rows of 9
// cells, every node listening to the touch events), against a bare walk of the same tree in
// the order the hit test takes it. The finger is on the first cell, which the hit test reaches
// last. "ratio" is the router's time per report over the walk's time; the resting finger's
// "hit_tests" counts the nodes looked at per report, which must stay 0.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>

#include "BenchReport.h"
#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineDirector.h"
#include "engine/EngineScene.h"
#include "engine/EngineTouchDispatcher.h"
#include "framework/ZrBaseEventDispatcher.h"
#include "ui/ZrBaseNode.h"
#include "ui/ZrTouchDelegate.h"
#include "ui/ZrTouchEventTypes.h"

using engine::EngineNode;
using engine::EngineSize;
using velk::ZrBaseNode;

namespace {

constexpr int kPanels = 20;
constexpr int kRows = 10;
constexpr int kCells = 9;
constexpr int kDragReports = 60;

// Counts the nodes a hit test looks at.
class CountingNode : public ZrBaseNode {
  public:
    bool isSureTouchNotInSelf(const engine::EnginePoint& p) override {
        ++looks;
        return ZrBaseNode::isSureTouchNotInSelf(p);
    }
    static long looks;
};
long CountingNode::looks = 0;

class Listener : public engine::EngineObject {
  public:
    void onTouch(velk::ZrEvent*) { ++events; }
    long events = 0;
};

ZrBaseNode* makeNode(EngineNode* parent, Listener* listener, float x, float y, float w, float h) {
    auto* node = new CountingNode();
    node->autorelease();
    node->setPosition(x, y);
    node->setContentSize(EngineSize(w, h));
    const int types[] = {velk::kTouchEventDown,        velk::kTouchEventMove,
                         velk::kTouchEventMoveRoll,    velk::kTouchEventMoveRollIn,
                         velk::kTouchEventMoveRollOut, velk::kTouchEventUp};
    for (int type : types) {
        node->getEventDispatcher()->addEventListener(type, listener,
                                                     zr_event_selector(Listener::onTouch));
    }
    parent->addChild(node);
    return node;
}

// The running scene of the benchmark, with the router in it.
struct TouchScene {
    TouchScene() {
        listener = new Listener();
        engine::EngineScene* scene = engine::EngineScene::node();
        scene->addChild(velk::ZrTouchDelegate::instance());
        ZrBaseNode* root = makeNode(scene, listener, 0, 0, 320, 480);
        for (int p = 0; p < kPanels; ++p) {
            ZrBaseNode* panel = makeNode(root, listener, 0, p * 24.0f, 320, 24);
            for (int r = 0; r < kRows; ++r) {
                ZrBaseNode* row = makeNode(panel, listener, r * 32.0f, 0, 32, 24);
                for (int c = 0; c < kCells; ++c) {
                    makeNode(row, listener, c * 3.5f, 0, 3.5f, 24);
                }
            }
        }
        engine::EngineDirector* director = engine::EngineDirector::sharedDirector();
        if (director->getRunningScene() == nullptr) {
            director->runWithScene(scene);
        } else {
            director->replaceScene(scene);
        }
        director->drawScene(0);  // no view: the scene only starts running
        engine::EngineAutoreleasePool::instance()->drain();
    }
    ~TouchScene() {
        engine::EngineDirector::sharedDirector()->replaceScene(engine::EngineScene::node());
        engine::EngineDirector::sharedDirector()->drawScene(0);
        engine::EngineAutoreleasePool::instance()->drain();
        listener->release();
    }
    Listener* listener;
};

// The same nodes in the same order as the hit test, touching each node's flags.
long bareWalk(EngineNode* node) {
    long n = node->isVisible() && node->isTouchEnable ? 1 : 0;
    const auto& children = node->getChildren()->data();
    for (std::size_t i = children.size(); i-- > 0;) {
        n += bareWalk(static_cast<EngineNode*>(children[i]));
    }
    return n;
}

double walkNs(int walks) {
    EngineNode* scene = engine::EngineDirector::sharedDirector()->getRunningScene();
    auto start = std::chrono::steady_clock::now();
    long n = 0;
    for (int i = 0; i < walks; ++i) {
        n += bareWalk(scene);
    }
    benchmark::DoNotOptimize(n);
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
        .count();
}

void touch(void (engine::EngineTouchDispatcher::*phase)(int, const int[], const float[],
                                                        const float[]),
           float x, float y) {
    const int id = 1;
    (engine::EngineTouchDispatcher::sharedDispatcher()->*phase)(1, &id, &x, &y);
}

void report(benchmark::State& state, double routerNs, double walkTotalNs, double reports) {
    const double perReport = routerNs / reports;
    const double perWalk = walkTotalNs / reports;
    state.counters["router_ns"] = perReport;
    state.counters["walk_ns"] = perWalk;
    zrbench::setComparisonPerOperation(state, perReport / 1000, perWalk / 1000, 0);
}

using Clock = std::chrono::steady_clock;
using engine::EngineTouchDispatcher;

void BM_TouchDown(benchmark::State& state) {
    TouchScene scene;
    double routerNs = 0, walkTotalNs = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        touch(&EngineTouchDispatcher::handleTouchesBegin, 1, 12);
        routerNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        touch(&EngineTouchDispatcher::handleTouchesCancel, 1, 12);
        walkTotalNs += walkNs(1);
        engine::EngineAutoreleasePool::instance()->drain();
    }
    report(state, routerNs, walkTotalNs, static_cast<double>(state.iterations()));
    state.counters["events"] =
        static_cast<double>(scene.listener->events) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TouchDown);

// 60 accepted moves zigzagging over the first two cells, then the end.
void BM_Drag(benchmark::State& state) {
    TouchScene scene;
    double routerNs = 0, walkTotalNs = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        touch(&EngineTouchDispatcher::handleTouchesBegin, 1, 12);
        for (int i = 1; i <= kDragReports; ++i) {
            touch(&EngineTouchDispatcher::handleTouchesMove, i % 2 == 0 ? 1.0f : 7.0f, 12);
        }
        touch(&EngineTouchDispatcher::handleTouchesEnd, 1, 12);
        routerNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        walkTotalNs += walkNs(kDragReports + 2);
        engine::EngineAutoreleasePool::instance()->drain();
    }
    report(state, routerNs, walkTotalNs,
           static_cast<double>(state.iterations()) * (kDragReports + 2));
}
BENCHMARK(BM_Drag);

// 60 moves of under 6 points each: dropped before any work.
void BM_RestingFinger(benchmark::State& state) {
    TouchScene scene;
    touch(&EngineTouchDispatcher::handleTouchesBegin, 1, 12);
    double routerNs = 0, walkTotalNs = 0;
    long looksBefore = CountingNode::looks;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 1; i <= kDragReports; ++i) {
            touch(&EngineTouchDispatcher::handleTouchesMove, i % 2 == 0 ? 1.0f : 5.5f, 12);
        }
        routerNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        walkTotalNs += walkNs(kDragReports);
    }
    const double reports = static_cast<double>(state.iterations()) * kDragReports;
    report(state, routerNs, walkTotalNs, reports);
    state.counters["hit_tests"] = static_cast<double>(CountingNode::looks - looksBefore) / reports;
    touch(&EngineTouchDispatcher::handleTouchesCancel, 1, 12);
}
BENCHMARK(BM_RestingFinger);

}  // namespace

int main(int argc, char** argv) {
    if (!zrbench::initialize(argc, argv, 3)) {
        return 1;
    }
    zrbench::runAndSummarize();
    return 0;
}
