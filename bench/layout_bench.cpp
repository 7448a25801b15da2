// A delay-init layout of 10,000 indices in rows of five 64-point cells with 20 real nodes:
// recomputing every cell, and rendering (the nodes moved onto their cached cells), against a
// bare loop that writes the same grid into an array. "ratio" is the layout's time over the
// loop's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "BenchReport.h"
#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineGeometry.h"
#include "engine/EngineNode.h"
#include "ui/ZrLayoutWithDelayInit.h"

using engine::EngineRect;
using velk::ZrLayoutWithDelayInit;

namespace {

constexpr int kCount = 10000;
constexpr int kNodes = 20;
constexpr float kCell = 64;

using Clock = std::chrono::steady_clock;

// The layout comes back with a reference the caller must release, as both benchmarks do on their
// last line. The 20 nodes sit 500 indices apart (0, 500, up to 9500), so they spread over the
// whole grid instead of crowding its first rows.
ZrLayoutWithDelayInit* makeLayout() {
    ZrLayoutWithDelayInit* layout =
        ZrLayoutWithDelayInit::node(2, 5 * kCell, 0, 0, kCell, kCell, 2, kCount);
    // Taken before the pool is drained below, so the layout outlives that drain.
    layout->retain();
    for (int i = 0; i < kNodes; ++i) {
        engine::EngineNode* node = engine::EngineNode::node();
        node->setContentSize(engine::EngineSize(kCell, kCell));
        layout->insertElement(node, i * (kCount / kNodes), false);
    }
    layout->refresh();
    engine::EngineAutoreleasePool::instance()->drain();
    return layout;
}

// Returns the nanoseconds of one pass. Clearing the vector keeps its capacity, so only the first
// pass on a given vector pays for growth. Both divisions work on integers: index 7 gives column 2
// and row 1, hence a cell at (128, -64), with rows growing downwards.
double bareGridNs(std::vector<EngineRect>& cells) {
    auto start = Clock::now();
    cells.clear();
    for (int i = 0; i < kCount; ++i) {
        cells.emplace_back((i % 5) * kCell, -(i / 5) * kCell, kCell, kCell);
    }
    // Without this the compiler could drop the writes, since nothing reads the cells.
    benchmark::DoNotOptimize(cells.data());
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// Takes totals summed over all iterations and divides them by the iteration count; the comparison
// is handed microseconds, hence the further division by 1000.
void report(benchmark::State& state, double layoutNs, double bareNs) {
    const double n = static_cast<double>(state.iterations());
    state.counters["layout_ns"] = layoutNs / n;
    state.counters["bare_ns"] = bareNs / n;
    zrbench::setComparisonPerOperation(state, layoutNs / n / 1000, bareNs / n / 1000, 0);
}

void BM_DelayInitRecompute(benchmark::State& state) {
    ZrLayoutWithDelayInit* layout = makeLayout();
    std::vector<EngineRect> cells;
    double layoutNs = 0, bareNs = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        layout->forceCallNextPosition();
        layoutNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        bareNs += bareGridNs(cells);
    }
    report(state, layoutNs, bareNs);
    layout->release();
}
BENCHMARK(BM_DelayInitRecompute);

// Scrolling: the offset moves, the cells stay cached.
void BM_DelayInitScroll(benchmark::State& state) {
    ZrLayoutWithDelayInit* layout = makeLayout();
    std::vector<EngineRect> cells;
    double layoutNs = 0, bareNs = 0;
    float y = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        // The offset grows by one each time, so no two successive calls ask for the same position.
        layout->setFinalOffsetY(y += 1, true);
        layoutNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        bareNs += bareGridNs(cells);
    }
    report(state, layoutNs, bareNs);
    layout->release();
}
BENCHMARK(BM_DelayInitScroll);

}  // namespace

int main(int argc, char** argv) {
    if (!zrbench::initialize(argc, argv, 3)) {
        return 1;
    }
    zrbench::runAndSummarize();
    return 0;
}
