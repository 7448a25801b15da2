// Path-finder searches on square maps with scattered obstacles, beside Boost.Graph's
// astar_search on the same map in the same iterations: corner to corner, and with the far
// corner walled off, which makes both searches flood every reachable cell (ours then walks to
// the reachable cell nearest the target).
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include "BenchReport.h"
#include "BoostGridSearch.h"
#include "iso/AStar.h"

namespace {

using zrbench::Grid;

Grid scattered(int size, unsigned seed) {
    Grid g;
    g.size = size;
    g.walkable.resize(static_cast<size_t>(size) * static_cast<size_t>(size));
    std::mt19937 rng(seed);
    for (char& cell : g.walkable) {
        cell = static_cast<int>(rng() % 100u) >= 25 ? 1 : 0;
    }
    g.walkable.front() = 1;
    g.walkable.back() = 1;
    g.targetX = g.targetY = size - 1;
    return g;
}

// The first of a fixed series of maps on which the far corner can be reached.
Grid reachableMap(int size) {
    for (unsigned seed = 1;; ++seed) {
        Grid g = scattered(size, seed);
        AStar astar;
        zrbench::fill(astar, g);
        astar.Find(0, 0, size - 1, size - 1);
        if (astar.getPath().front() == AStarPoint(size - 1, size - 1)) {
            return g;
        }
    }
}

void wallOff(Grid& g) {
    const int n = g.size;
    for (int i = 0; i < 3; ++i) {
        g.walkable[static_cast<size_t>((n - 3) * n + (n - 3 + i))] = 0;
        g.walkable[static_cast<size_t>((n - 3 + i) * n + (n - 3))] = 0;
    }
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void compare(benchmark::State& state, const Grid& g) {
    AStar astar;
    zrbench::fill(astar, g);
    zrbench::BoostSearch boost(g);
    double ours = 0;
    double peer = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        astar.Find(0, 0, g.targetX, g.targetY);
        benchmark::DoNotOptimize(astar.getPath().data());
        ours += secondsSince(start);
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(boost.run());
        peer += secondsSince(start);
    }
    state.counters["path"] = static_cast<double>(astar.getPath().size());
    zrbench::setComparison(state, ours, peer, 1, 0);
}

void BM_FindCornerToCorner(benchmark::State& state) {
    compare(state, reachableMap(static_cast<int>(state.range(0))));
}

void BM_FindUnreachable(benchmark::State& state) {
    Grid g = reachableMap(static_cast<int>(state.range(0)));
    wallOff(g);
    compare(state, g);
}

}  // namespace

BENCHMARK(BM_FindCornerToCorner)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindUnreachable)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (!zrbench::initialize(argc, argv)) {
        return 1;
    }
    zrbench::runAndSummarize();
    return 0;
}
