// The path finder beside Boost.Graph's astar_search on the same grids, with the same Manhattan
// heuristic and unit steps, in one run: open grids and braided mazes of 64x64 to 256x256, corner
// to corner. Both must find shortest walks, so their lengths are checked to be equal before
// timing. After the runs a table gives our time over Boost's for each grid.
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>
#include <boost/property_map/property_map.hpp>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "iso/AStar.h"

namespace {

// --- the grids ---------------------------------------------------------------------------

/// Walkable cells of a square grid, row-major; the route runs from (0, 0) to `target`.
struct Grid {
    int size = 0;
    std::vector<char> walkable;
    int targetX = 0;
    int targetY = 0;
    bool open(int x, int y) const {
        return x >= 0 && y >= 0 && x < size && y < size &&
               walkable[static_cast<std::size_t>(y * size + x)];
    }
};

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

// --- Boost.Graph ---------------------------------------------------------------------------

using BoostGraph =
    boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                          boost::property<boost::edge_weight_t, int>>;
using Vertex = boost::graph_traits<BoostGraph>::vertex_descriptor;

BoostGraph toBoost(const Grid& g) {
    BoostGraph graph(static_cast<std::size_t>(g.size * g.size));
    for (int y = 0; y < g.size; ++y) {
        for (int x = 0; x < g.size; ++x) {
            if (!g.open(x, y)) {
                continue;
            }
            Vertex v = static_cast<Vertex>(y * g.size + x);
            if (g.open(x + 1, y)) {
                boost::add_edge(v, v + 1, 1, graph);
            }
            if (g.open(x, y + 1)) {
                boost::add_edge(v, v + static_cast<Vertex>(g.size), 1, graph);
            }
        }
    }
    return graph;
}

class Manhattan : public boost::astar_heuristic<BoostGraph, int> {
  public:
    Manhattan(int size, int tx, int ty) : size_(size), tx_(tx), ty_(ty) {}
    int operator()(Vertex v) const {
        int x = static_cast<int>(v) % size_, y = static_cast<int>(v) / size_;
        return std::abs(x - tx_) + std::abs(y - ty_);
    }

  private:
    int size_, tx_, ty_;
};

struct FoundGoal {};

// Boost's documented way to end the search at the goal: leave it from the visitor.
class StopAtGoal : public boost::default_astar_visitor {
  public:
    explicit StopAtGoal(Vertex goal) : goal_(goal) {}
    void examine_vertex(Vertex u, const BoostGraph&) const {
        if (u == goal_) {
            throw FoundGoal();
        }
    }

  private:
    Vertex goal_;
};

/// Boost's search with its maps kept between runs, as our finder keeps its tables.
class BoostSearch {
  public:
    explicit BoostSearch(const Grid& g)
        : grid_(g),
          graph_(toBoost(g)),
          pred_(boost::num_vertices(graph_)),
          dist_(pred_.size()),
          cost_(pred_.size()),
          colour_(pred_.size()) {}

    /// Steps of the shortest walk, -1 when the goal was not reached.
    int run() {
        const Vertex start = 0;
        const Vertex goal = static_cast<Vertex>(grid_.targetY * grid_.size + grid_.targetX);
        auto index = boost::get(boost::vertex_index, graph_);
        try {
            boost::astar_search(
                graph_, start, Manhattan(grid_.size, grid_.targetX, grid_.targetY),
                boost::predecessor_map(boost::make_iterator_property_map(pred_.begin(), index))
                    .distance_map(boost::make_iterator_property_map(dist_.begin(), index))
                    .rank_map(boost::make_iterator_property_map(cost_.begin(), index))
                    .color_map(boost::make_iterator_property_map(colour_.begin(), index))
                    .visitor(StopAtGoal(goal)));
        } catch (const FoundGoal&) {
            return dist_[goal];
        }
        return -1;
    }

  private:
    const Grid& grid_;
    BoostGraph graph_;
    std::vector<Vertex> pred_;
    std::vector<int> dist_;
    std::vector<int> cost_;
    std::vector<boost::default_color_type> colour_;
};

// --- ours ----------------------------------------------------------------------------------

void fill(AStar& astar, const Grid& g) {
    astar.initMap(g.size, g.size);
    for (int y = 0; y < g.size; ++y) {
        for (int x = 0; x < g.size; ++x) {
            astar.updateWalkable(x, y, g.open(x, y));
        }
    }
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

// Both searches on the grid, once, before any timing.
bool lengthsAgree(const Grid& g, benchmark::State& state) {
    AStar astar;
    fill(astar, g);
    BoostSearch boost(g);
    int ours = ourSteps(astar, g), theirs = boost.run();
    if (ours < 0 || ours != theirs) {
        state.SkipWithError(("walk lengths differ: ours " + std::to_string(ours) + ", Boost " +
                             std::to_string(theirs))
                                .c_str());
        return false;
    }
    return true;
}

void BM_Ours(benchmark::State& state, const std::string& kind) {
    Grid g = makeGrid(kind, static_cast<int>(state.range(0)));
    if (!lengthsAgree(g, state)) {
        return;
    }
    AStar astar;
    fill(astar, g);
    int steps = 0;
    for (auto _ : state) {
        steps = ourSteps(astar, g);
        benchmark::DoNotOptimize(steps);
    }
    state.counters["steps"] = steps;
}

void BM_Boost(benchmark::State& state, const std::string& kind) {
    Grid g = makeGrid(kind, static_cast<int>(state.range(0)));
    if (!lengthsAgree(g, state)) {
        return;
    }
    BoostSearch search(g);
    int steps = 0;
    for (auto _ : state) {
        steps = search.run();
        benchmark::DoNotOptimize(steps);
    }
    state.counters["steps"] = steps;
}

// Prints as usual and keeps each run's time per iteration for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                times[run.benchmark_name()] = run.GetAdjustedCPUTime();
            }
        }
    }
    std::map<std::string, double> times;
};

const char* const kKinds[] = {"open", "maze"};
const int kSizes[] = {64, 128, 256};

}  // namespace

int main(int argc, char** argv) {
    for (const char* kind : kKinds) {
        for (int size : kSizes) {
            const std::string suffix = std::string("/") + kind;
            benchmark::RegisterBenchmark(("ours" + suffix).c_str(), BM_Ours, std::string(kind))
                ->Arg(size)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("boost" + suffix).c_str(), BM_Boost, std::string(kind))
                ->Arg(size)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-16s %12s %12s %8s\n", "grid", "ours (us)", "boost (us)", "ratio");
    for (const char* kind : kKinds) {
        for (int size : kSizes) {
            const std::string tail = std::string("/") + kind + "/" + std::to_string(size);
            auto ours = reporter.times.find("ours" + tail);
            auto boost = reporter.times.find("boost" + tail);
            if (ours == reporter.times.end() || boost == reporter.times.end() ||
                boost->second <= 0) {
                continue;
            }
            std::printf("%-16s %12.1f %12.1f %8.2f\n",
                        (std::string(kind) + " " + std::to_string(size)).c_str(), ours->second,
                        boost->second, ours->second / boost->second);
        }
    }
    benchmark::Shutdown();
    return 0;
}
