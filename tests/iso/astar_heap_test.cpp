// The open heap's positions, as GetIndex reports them, against a plain model of the heap rules
// that finds positions by searching: after every push and pop of long random runs full of
// equal f values, every node must sit exactly where the model puts it.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "iso/AStar.h"

namespace {

// The heap rules written out directly: 1-based, moves up only on strictly smaller f, sinks the
// top past children of equal f, takes the left child on equal children.
struct ModelHeap {
    std::vector<int> heap{0};  // slot 0 unused
    std::vector<int> f;        // by node index

    void push(int node, int nodeF) {
        f.push_back(nodeF);
        heap.push_back(node);
        size_t p = heap.size() - 1;
        while (p > 1 && f[heap[p]] < f[heap[p / 2]]) {
            std::swap(heap[p], heap[p / 2]);
            p /= 2;
        }
    }
    void popTop() {
        heap[1] = heap.back();
        heap.pop_back();
        sinkTop();
    }
    void sinkTop() {
        const size_t count = heap.size() - 1;
        if (count == 0) {
            return;
        }
        const int moving = heap[1];
        size_t hole = 1;
        while (2 * hole <= count) {
            size_t child = 2 * hole;
            if (child + 1 <= count && f[heap[child + 1]] < f[heap[child]]) {
                ++child;
            }
            if (f[moving] < f[heap[child]]) {
                break;
            }
            heap[hole] = heap[child];
            hole = child;
        }
        heap[hole] = moving;
    }
    int top() const { return heap[1]; }
    int count() const { return static_cast<int>(heap.size()) - 1; }
};

::testing::AssertionResult samePositions(const AStar& astar, const ModelHeap& model, int nodes) {
    if (astar.getOpenCount() != model.count()) {
        return ::testing::AssertionFailure()
               << "open count " << astar.getOpenCount() << ", model " << model.count();
    }
    std::vector<int> expected(static_cast<size_t>(nodes), -1);
    for (int p = 1; p <= model.count(); ++p) {
        expected[static_cast<size_t>(model.heap[static_cast<size_t>(p)])] = p;
    }
    for (int node = 0; node < nodes; ++node) {
        if (astar.GetIndex(node) != expected[static_cast<size_t>(node)]) {
            return ::testing::AssertionFailure()
                   << "node " << node << " at " << astar.GetIndex(node) << ", model at "
                   << expected[static_cast<size_t>(node)];
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(AStarHeapTest, PositionsFollowEveryPushAndPop) {
    std::mt19937 rng(99);
    const int width = 300;
    AStar astar;
    ASSERT_TRUE(astar.initMap(width, 1));
    for (int round = 0; round < 20; ++round) {
        // Few distinct f values make ties the rule; later rounds spread them out.
        const int spread = 2 + round * 3;
        astar.clearFindHis();
        ModelHeap model;
        int created = 0;
        for (int step = 0; step < 600 && created < width; ++step) {
            SCOPED_TRACE(::testing::Message() << "round " << round << " step " << step);
            const bool push = model.count() == 0 || rng() % 3u != 0u;
            if (push) {
                const int f = static_cast<int>(rng() % static_cast<unsigned>(spread));
                ASSERT_TRUE(astar.OpenNote(AStarPoint(created, 0), f, 0, 0));
                model.push(created, f);
                ++created;
            } else {
                const int top = model.top();
                ASSERT_EQ(astar.GetIndex(top), 1);
                ASSERT_TRUE(astar.CloseNote(top));
                model.popTop();
                EXPECT_EQ(astar.GetIndex(top), -1);
                EXPECT_TRUE(astar.IsInCloseList(AStarPoint(top, 0)));
            }
            ASSERT_TRUE(samePositions(astar, model, width));
        }
        // Moving up an entry whose f did not change moves nothing; sinking the top again
        // passes children of equal f.
        for (int p = 1; p <= model.count(); ++p) {
            astar.HeapAheadSort(p);
        }
        ASSERT_TRUE(samePositions(astar, model, width));
        astar.HeapBackSort();
        model.sinkTop();
        ASSERT_TRUE(samePositions(astar, model, width));
    }

    // A cleared search forgets every position, also of nodes past the new ones.
    astar.clearFindHis();
    ASSERT_TRUE(astar.OpenNote(AStarPoint(5, 0), 1, 0, 0));
    EXPECT_EQ(astar.GetIndex(0), 1);
    for (int node = 1; node < width; ++node) {
        ASSERT_EQ(astar.GetIndex(node), -1) << node;
    }
    EXPECT_EQ(astar.GetIndex(-1), -1);
}
