#pragma once

// Grids of walkable cells for the path-finder benchmarks, with Boost.Graph's astar_search on
// the same grid (same Manhattan heuristic, unit steps) as the peer, and our finder filled from
// the grid.
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>
#include <boost/property_map/property_map.hpp>

#include <cstdlib>
#include <vector>

#include "iso/AStar.h"

namespace zrbench {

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

using BoostGraph =
    boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                          boost::property<boost::edge_weight_t, int>>;
using Vertex = boost::graph_traits<BoostGraph>::vertex_descriptor;

inline BoostGraph toBoost(const Grid& g) {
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

inline void fill(AStar& astar, const Grid& g) {
    astar.initMap(g.size, g.size);
    for (int y = 0; y < g.size; ++y) {
        for (int x = 0; x < g.size; ++x) {
            astar.updateWalkable(x, y, g.open(x, y));
        }
    }
}

}  // namespace zrbench
