// The path finder beside Boost.Graph's astar_search on the same grids, with the same Manhattan
// heuristic and unit steps, in the same iterations: open grids and braided mazes of 64x64 to
// 256x256, corner to corner, with the default tie rule and with the opt-in deeper-first one.
// Both must find shortest walks, so their lengths are checked to be equal before timing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "BenchReport.h"
#include "BoostGridSearch.h"
#include "iso/AStar.h"

namespace {

using zrbench::BoostSearch;
using zrbench::fill;
using zrbench::Grid;

// --- the grids ---------------------------------------------------------------------------

Grid openGrid(int size) {
    Grid g;
    g.size = size;
    g.walkable.assign(static_cast<std::size_t>(size * size), 1);
    g.targetX = g.targetY = size - 1;
    return g;
}

// A maze carved by a depth-first walk over the cells of even coordinates, then braided: a share
// of the walls between two corridors is knocked out, so that routes differ in length and the
// search has to pick the shortest.
Grid mazeGrid(int size, unsigned seed) {
    Grid g;
    g.size = size;
    g.walkable.assign(static_cast<std::size_t>(size * size), 0);
    std::mt19937 rng(seed);
    const int cells = (size + 1) / 2;
    auto carve = [&g](int x, int y) { g.walkable[static_cast<std::size_t>(y * g.size + x)] = 1; };
    std::vector<char> seen(static_cast<std::size_t>(cells * cells), 0);
    std::vector<std::pair<int, int>> stack = {{0, 0}};
    seen[0] = 1;
    carve(0, 0);
    const int dx[] = {1, -1, 0, 0};
    const int dy[] = {0, 0, 1, -1};
    while (!stack.empty()) {
        auto [cx, cy] = stack.back();
        int options[4];
        int n = 0;
        for (int d = 0; d < 4; ++d) {
            int nx = cx + dx[d], ny = cy + dy[d];
            if (nx >= 0 && ny >= 0 && nx < cells && ny < cells &&
                !seen[static_cast<std::size_t>(ny * cells + nx)]) {
                options[n++] = d;
            }
        }
        if (n == 0) {
            stack.pop_back();
            continue;
        }
        int d = options[rng() % static_cast<unsigned>(n)];
        int nx = cx + dx[d], ny = cy + dy[d];
        seen[static_cast<std::size_t>(ny * cells + nx)] = 1;
        carve(cx * 2 + dx[d], cy * 2 + dy[d]);
        carve(nx * 2, ny * 2);
        stack.emplace_back(nx, ny);
    }
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            bool between = (x % 2 == 1 && y % 2 == 0 && x + 1 < size) ||
                           (x % 2 == 0 && y % 2 == 1 && y + 1 < size);
            if (between && rng() % 100u < 8u) {
                carve(x, y);
            }
        }
    }
    g.targetX = g.targetY = (cells - 1) * 2;
    return g;
}

Grid makeGrid(const std::string& kind, int size) {
    return kind == "open" ? openGrid(size) : mazeGrid(size, 7);
}

// Steps of our walk, -1 when it does not end at the target.
int ourSteps(AStar& astar, const Grid& g) {
    astar.Find(0, 0, g.targetX, g.targetY);
    const auto& path = astar.getPath();
    if (path.empty() || path.front() != AStarPoint(g.targetX, g.targetY)) {
        return -1;
    }
    return static_cast<int>(path.size()) - 1;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One grid, one tie-break: our search and Boost's, one after the other in every iteration,
// after checking once that both walks have the same length.
void BM_AStarVersusBoost(benchmark::State& state, const std::string& kind, AStar::TieBreak tieBreak,
                         double goal) {
    const Grid g = makeGrid(kind, static_cast<int>(state.range(0)));
    AStar astar;
    astar.setTieBreak(tieBreak);
    fill(astar, g);
    BoostSearch boost(g);
    const int ours = ourSteps(astar, g);
    const int theirs = boost.run();
    if (ours < 0 || ours != theirs) {
        state.SkipWithError(("walk lengths differ: ours " + std::to_string(ours) + ", Boost " +
                             std::to_string(theirs))
                                .c_str());
        return;
    }
    double oursTime = 0;
    double peerTime = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ourSteps(astar, g));
        oursTime += secondsSince(start);
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(boost.run());
        peerTime += secondsSince(start);
    }
    state.counters["steps"] = ours;
    state.counters["expanded"] = astar.getLastNodeIndex() + 1;
    zrbench::setComparison(state, oursTime, peerTime, 1, goal);
}

}  // namespace

int main(int argc, char** argv) {
    // The default tie rule is what games get: its goal is on mazes. On open grids it floods
    // the cells of equal f (see "expanded"), which the opt-in deeper-first rule avoids.
    struct Mode {
        const char* name;
        AStar::TieBreak tieBreak;
        double openGoal;
        double mazeGoal;
    };
    const Mode modes[] = {{"first", AStar::TieBreak::kFirstEntered, 0, 0.7},
                          {"deeper", AStar::TieBreak::kDeeperFirst, 1.0, 0}};
    for (const Mode& mode : modes) {
        for (const char* kind : {"open", "maze"}) {
            const double goal = std::string(kind) == "open" ? mode.openGoal : mode.mazeGoal;
            benchmark::RegisterBenchmark((std::string("astar_") + mode.name + "/" + kind).c_str(),
                                         BM_AStarVersusBoost, std::string(kind), mode.tieBreak,
                                         goal)
                ->Arg(64)
                ->Arg(128)
                ->Arg(256)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    if (!zrbench::initialize(argc, argv)) {
        return 1;
    }
    zrbench::runAndSummarize();
    return 0;
}
