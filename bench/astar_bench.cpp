// Path-finder searches on square maps with scattered obstacles: corner to corner, and a
// walled-off target that makes the search flood every reachable cell.
#include <benchmark/benchmark.h>

#include <random>

#include "iso/AStar.h"

namespace {

void scatterObstacles(AStar& astar, int size, unsigned seed) {
    std::mt19937 rng(seed);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            astar.updateWalkable(x, y, static_cast<int>(rng() % 100u) >= 25);
        }
    }
    astar.updateWalkable(0, 0, true);
    astar.updateWalkable(size - 1, size - 1, true);
}

// The first of a fixed series of maps on which the far corner can be reached.
void buildMap(AStar& astar, int size) {
    astar.initMap(size, size);
    for (unsigned seed = 1; seed < 1000; ++seed) {
        scatterObstacles(astar, size, seed);
        astar.Find(0, 0, size - 1, size - 1);
        if (astar.getPath().front() == AStarPoint(size - 1, size - 1)) {
            return;
        }
    }
}

void BM_FindCornerToCorner(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    AStar astar;
    buildMap(astar, size);
    for (auto _ : state) {
        astar.Find(0, 0, size - 1, size - 1);
        benchmark::DoNotOptimize(astar.getPath().data());
    }
    state.counters["path"] = static_cast<double>(astar.getPath().size());
}

void BM_FindUnreachable(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    AStar astar;
    buildMap(astar, size);
    // Seal the far corner off.
    astar.updateWalkable(size - 3, size - 3, 3, 1, false);
    astar.updateWalkable(size - 3, size - 3, 1, 3, false);
    for (auto _ : state) {
        astar.Find(0, 0, size - 1, size - 1);
        benchmark::DoNotOptimize(astar.getPath().data());
    }
    state.counters["path"] = static_cast<double>(astar.getPath().size());
}

}  // namespace

BENCHMARK(BM_FindCornerToCorner)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindUnreachable)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
