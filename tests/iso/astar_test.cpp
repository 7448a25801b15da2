/*
 * Tests the grid path finder step by step and as a whole. Small maps are written as text, built
 * into a Scene, searched, and drawn back for comparison; larger and random maps are checked
 * against a plain breadth-first search, which knows the shortest distance and the nearest
 * reachable cell. Other tests drive the open heap directly through OpenNote and CloseNote and read
 * positions with GetIndex. Paths run from the end cell back to the start, so front() is where the
 * walk arrives. The global allocation operators are replaced so that one test can count
 * allocations during a search.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <limits>
#include <new>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "iso/AStar.h"

// Must stay in the global namespace beside AStarPoint: gtest finds it by argument-dependent
// lookup, which would not look inside the unnamed namespace.
std::ostream& operator<<(std::ostream& os, const AStarPoint& p) {
    return os << "(" << p.x << "," << p.y << ")";
}

// Counts heap allocations while a search runs, to hold the search to its preallocated tables.
namespace {
// Raised only around the measured call, so allocations by gtest and the test's own code are not
// counted.
std::atomic<bool> gCountAllocations{false};
std::atomic<long> gAllocations{0};

// Takes memory from malloc, since using new here would call itself again. A size of zero asks for
// one byte, because malloc(0) may return null and operator new must not; a real failure throws
// bad_alloc as callers of new expect.
void* countedAlloc(std::size_t size) {
    if (gCountAllocations.load(std::memory_order_relaxed)) {
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    }
    void* p = std::malloc(size ? size : 1);
    if (!p) {
        throw std::bad_alloc();
    }
    return p;
}
}  // namespace

// Replaces the allocation function for the whole test program, not just this file, so allocations
// made through plain new inside the search are counted too.
void* operator new(std::size_t size) {
    return countedAlloc(size);
}
void* operator new[](std::size_t size) {
    return countedAlloc(size);
}
// Memory from countedAlloc comes from malloc, so each replaced delete has to hand it to free; the
// library's own delete might not match.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
// The compiler may choose the sized forms, so they are replaced along with the unsized ones.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// Map texts: '.' walkable, '#' blocked, 'S'/'s' the start on a walkable/blocked cell,
// 'T'/'t' the target on a walkable/blocked cell. Drawn paths add 'o' for the cells walked and
// 'E' for the end cell when it is not the target.
struct Scene {
    AStar astar;
    std::vector<std::string> rows;
    // Stays (-1, -1) when the map text has no start letter; the same holds for the target.
    AStarPoint start{-1, -1};
    AStarPoint target{-1, -1};
};

// Cuts a raw string literal into rows. The newline directly after the opening bracket is dropped,
// so the literal can begin on its own line, and a last row without a newline is still kept:
// "\nS.T\n..." gives "S.T" and "...".
std::vector<std::string> splitRows(const std::string& text) {
    std::vector<std::string> rows;
    std::string row;
    for (size_t i = (text.size() > 0 && text[0] == '\n') ? 1 : 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            rows.push_back(row);
            row.clear();
        } else {
            row += text[i];
        }
    }
    if (!row.empty()) {
        rows.push_back(row);
    }
    return rows;
}

// Fills the finder from the text, with the first row as y = 0 and its length as the map width. The
// text needs at least one row. It returns void because gtest's ASSERT macros return from the
// function they stand in.
void buildScene(const std::string& text, Scene& scene) {
    scene.rows = splitRows(text);
    const int height = static_cast<int>(scene.rows.size());
    const int width = static_cast<int>(scene.rows[0].size());
    ASSERT_TRUE(scene.astar.initMap(width, height));
    for (int y = 0; y < height; ++y) {
        ASSERT_EQ(static_cast<int>(scene.rows[y].size()), width) << "ragged map row " << y;
        for (int x = 0; x < width; ++x) {
            const char c = scene.rows[y][x];
            // Capital S and T mark ends on walkable cells, so only the small letters block their
            // cell.
            if (c == '#' || c == 's' || c == 't') {
                scene.astar.updateWalkable(x, y, false);
            }
            if (c == 'S' || c == 's') {
                scene.start = AStarPoint(x, y);
            }
            if (c == 'T' || c == 't') {
                scene.target = AStarPoint(x, y);
            }
        }
    }
}

// Draws a path over the map text. Only '.' cells are overwritten, so S, T and walls stay visible
// and 'E' appears only when the walk ends somewhere other than the target letter. A step onto '#'
// leaves no mark, which is why callers pair this with isWalkBack.
std::string draw(const Scene& scene, const std::vector<AStarPoint>& path) {
    std::vector<std::string> rows = scene.rows;
    for (size_t i = 0; i < path.size(); ++i) {
        const AStarPoint& p = path[i];
        if (p.y < 0 || p.y >= static_cast<int>(rows.size()) || p.x < 0 ||
            p.x >= static_cast<int>(rows[p.y].size())) {
            // This text equals no drawn map, so the comparison in the caller fails with a readable
            // reason.
            return "path leaves the map";
        }
        char& c = rows[p.y][p.x];
        if (c == '.') {
            c = i == 0 ? 'E' : 'o';
        }
    }
    std::string out;
    for (const std::string& row : rows) {
        out += row + "\n";
    }
    return out;
}

// Brings an expected map to the form draw returns, without the leading newline and with one after
// each row, so that the two strings can be compared directly.
std::string grid(const std::string& text) {
    std::string out;
    for (const std::string& row : splitRows(text)) {
        out += row + "\n";
    }
    return out;
}

// A walk from path.front() back to the start: unit steps, no repeats, only walkable cells
// except the start itself.
::testing::AssertionResult isWalkBack(const AStar& astar, AStarPoint start,
                                      const std::vector<AStarPoint>& path) {
    if (path.empty()) {
        return ::testing::AssertionFailure() << "empty path";
    }
    if (path.back() != start) {
        return ::testing::AssertionFailure() << "does not end at the start";
    }
    std::vector<char> seen(static_cast<size_t>(astar.getMapWidth()) * astar.getMapHeight(), 0);
    for (size_t i = 0; i < path.size(); ++i) {
        const AStarPoint& p = path[i];
        if (p.x < 0 || p.y < 0 || p.x >= astar.getMapWidth() || p.y >= astar.getMapHeight()) {
            return ::testing::AssertionFailure() << "step " << i << " leaves the map";
        }
        // Row-major index, valid only because the bounds were checked just above.
        char& mark = seen[static_cast<size_t>(p.y) * astar.getMapWidth() + p.x];
        if (mark) {
            return ::testing::AssertionFailure() << "step " << i << " repeats a cell";
        }
        mark = 1;
        // The start is exempt because a search may begin on a blocked cell.
        if (p != start && !astar.isWalkable(p.x, p.y)) {
            return ::testing::AssertionFailure() << "step " << i << " is blocked";
        }
        // A Manhattan distance of exactly 1 rules out diagonal moves, jumps and standing still.
        if (i > 0 && std::abs(p.x - path[i - 1].x) + std::abs(p.y - path[i - 1].y) != 1) {
            return ::testing::AssertionFailure() << "step " << i << " is not a unit move";
        }
    }
    return ::testing::AssertionSuccess();
}

// Breadth-first distances from the start over walkable cells; -1 where unreachable.
std::vector<int> distancesFrom(const AStar& astar, AStarPoint start) {
    const int w = astar.getMapWidth();
    const int h = astar.getMapHeight();
    std::vector<int> dist(static_cast<size_t>(w) * h, -1);
    std::deque<AStarPoint> queue{start};
    // The start gets distance 0 without asking whether it is walkable, to match a search from a
    // blocked start. It must lie inside the map.
    dist[static_cast<size_t>(start.y) * w + start.x] = 0;
    while (!queue.empty()) {
        const AStarPoint p = queue.front();
        queue.pop_front();
        const AStarPoint next[4] = {{p.x - 1, p.y}, {p.x + 1, p.y}, {p.x, p.y - 1}, {p.x, p.y + 1}};
        for (const AStarPoint& n : next) {
            // isWalkable is asked first because it also turns away neighbours outside the map,
            // before they are used as an index. A distance of 0 or more means the cell was already
            // reached, by a route no longer than this one.
            if (astar.isWalkable(n.x, n.y) && dist[static_cast<size_t>(n.y) * w + n.x] < 0) {
                dist[static_cast<size_t>(n.y) * w + n.x] =
                    dist[static_cast<size_t>(p.y) * w + p.x] + 1;
                queue.push_back(n);
            }
        }
    }
    return dist;
}

// Checks a finished search against breadth-first search: a shortest walk to the target, or
// when it cannot be reached, to the reachable cell nearest to it (first in row-major order).
void expectShortestOrNearest(const AStar& astar, AStarPoint start, AStarPoint target) {
    const std::vector<AStarPoint>& path = astar.getPath();
    // Stops here on a broken or empty path, as front() below needs at least one cell.
    ASSERT_TRUE(isWalkBack(astar, start, path));
    const int w = astar.getMapWidth();
    const std::vector<int> dist = distancesFrom(astar, start);
    AStarPoint expectedEnd = start;
    // A target equal to the start counts as reached even when that cell is blocked.
    bool reachable = target == start;
    // The bounds come first, since the target may lie outside the map and must not index dist
    // then.
    if (target.x >= 0 && target.y >= 0 && target.x < w && target.y < astar.getMapHeight() &&
        astar.isWalkable(target.x, target.y) &&
        dist[static_cast<size_t>(target.y) * w + target.x] >= 0) {
        reachable = true;
    }
    if (reachable) {
        expectedEnd = target;
    } else {
        // Distances are 64-bit because a target far outside the map can lie further away than an
        // int can hold.
        long long best = std::numeric_limits<long long>::max();
        for (int y = 0; y < astar.getMapHeight(); ++y) {
            for (int x = 0; x < w; ++x) {
                if (dist[static_cast<size_t>(y) * w + x] < 0) {
                    continue;
                }
                const long long d = std::llabs(static_cast<long long>(x) - target.x) +
                                    std::llabs(static_cast<long long>(y) - target.y);
                // Strictly smaller, so the first cell in row-major order wins a tie. With a
                // blocked target at (1, 1) in an open 3x3 map, (1, 0), (0, 1), (2, 1) and (1, 2)
                // are all at distance 1 and (1, 0) is expected.
                if (d < best) {
                    best = d;
                    expectedEnd = AStarPoint(x, y);
                }
            }
        }
    }
    ASSERT_EQ(path.front(), expectedEnd);
    // A path of n cells takes n - 1 steps, and the breadth-first distance counts steps.
    EXPECT_EQ(static_cast<int>(path.size()) - 1,
              dist[static_cast<size_t>(expectedEnd.y) * w + expectedEnd.x]);
}

// Stable across platforms, unlike the standard distributions.
int pick(std::mt19937& rng, int n) {
    // Gives 0 to n - 1; n must be positive. The standard fixes the sequence mt19937 yields for a
    // seed, so the plain remainder gives the same maps everywhere.
    return static_cast<int>(rng() % static_cast<unsigned>(n));
}

}  // namespace

TEST(AStarTest, ExactPathsOnSmallMaps) {
    struct Case {
        const char* name;
        const char* map;
        const char* expected;
    } cases[] = {
        {"straight run", R"(
S.T..
.....
.....
.....
.....)",
         R"(
SoT..
.....
.....
.....
.....)"},
        {"equal routes: right is tried before down", R"(
S..
...
..T)",
         R"(
Soo
..o
..T)"},
        {"around a block: the top route", R"(
S...
.##.
...T)",
         R"(
Sooo
.##o
...T)"},
        {"around a block: left is tried before right", R"(
.T.
.#.
.S.)",
         R"(
oT.
o#.
oS.)"},
        {"around a block: up is tried before down", R"(
...
S#T
...)",
         R"(
ooo
S#T
...)"},
        {"the only way round a wall", R"(
S#T
.#.
...)",
         R"(
S#T
o#o
ooo)"},
        {"a blocked start is still searched from", R"(
s.T)",
         R"(
soT)"},
        {"blocked target: nearest reached cell, first in row-major order", R"(
S..
.t.
...)",
         R"(
SE.
.t.
...)"},
        {"blocked target: the row-major first nearest cell, not the one nearest the start",
         R"(
...
.t.
S..)",
         R"(
oE.
ot.
S..)"},
        {"target walled off: walk to the reached cell nearest to it", R"(
S..#...
...#.T.
...#...)",
         R"(
Soo#...
..E#.T.
...#...)"},
        {"start walled in: the start alone", R"(
.#...
#S#.T
.#...)",
         R"(
.#...
#S#.T
.#...)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        buildScene(c.map, scene);
        ASSERT_TRUE(scene.astar.Find(scene.start.x, scene.start.y, scene.target.x, scene.target.y));
        // Compares the exact cells, not just the length, so a change in which of several equal
        // routes is taken shows up here.
        EXPECT_EQ(draw(scene, scene.astar.getPath()), grid(c.expected));
        EXPECT_TRUE(isWalkBack(scene.astar, scene.start, scene.astar.getPath()));
    }
}

TEST(AStarTest, StartEqualToTargetIsThatCell) {
    AStar astar;
    ASSERT_TRUE(astar.initMap(4, 4));
    EXPECT_TRUE(astar.Find(2, 1, 2, 1));
    // The path is a single cell, not an empty one: an empty path means that no search ran.
    EXPECT_EQ(astar.getPath(), std::vector<AStarPoint>{AStarPoint(2, 1)});
    // Even on a blocked cell: the start is searched from, and it is the target.
    astar.updateWalkable(2, 1, false);
    EXPECT_TRUE(astar.Find(2, 1, 2, 1));
    EXPECT_EQ(astar.getPath(), std::vector<AStarPoint>{AStarPoint(2, 1)});
}

TEST(AStarTest, NoSearchWithoutMapOrWithStartOutside) {
    AStar empty;
    EXPECT_EQ(empty.getMapWidth(), 0);
    EXPECT_FALSE(empty.Find(0, 0, 1, 1));
    EXPECT_TRUE(empty.getPath().empty());
    empty.updateWalkable(0, 0, 3, 3, false);  // nothing to change, nothing to break
    EXPECT_FALSE(empty.updateWalkable(0, 0, false));
    EXPECT_FALSE(empty.isWalkable(0, 0));

    AStar astar;
    ASSERT_TRUE(astar.initMap(5, 4));
    struct Case {
        // Each of these starts is outside the 5x4 map; (5, 0) and (0, 4) are the first column and
        // row past its edge.
        int sx, sy;
    } outside[] = {{-1, 0}, {0, -1}, {5, 0}, {0, 4}, {5, 4}, {INT_MIN, INT_MAX}};
    for (const Case& c : outside) {
        SCOPED_TRACE(::testing::Message() << "start " << c.sx << "," << c.sy);
        ASSERT_TRUE(astar.Find(0, 0, 4, 3));  // a previous path must not survive
        EXPECT_FALSE(astar.Find(c.sx, c.sy, 1, 1));
        EXPECT_TRUE(astar.getPath().empty());
    }
    // Neither NaN nor 1e20 has an int value, and converting them is undefined in C++, so the float
    // form has to refuse them before it cuts to cells.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(astar.Find(nan, 0.f, 1.f, 1.f));
    EXPECT_FALSE(astar.Find(0.f, 0.f, 1.f, nan));
    EXPECT_TRUE(astar.getPath().empty());
    EXPECT_FALSE(astar.Find(1e20f, 0.f, 1.f, 1.f));
    EXPECT_TRUE(astar.getPath().empty());

    AStar none;
    // An empty map is a valid size, but no start can lie inside it, so the search is still
    // refused.
    ASSERT_TRUE(none.initMap(0, 0));
    EXPECT_FALSE(none.Find(0, 0, 0, 0));
    EXPECT_TRUE(none.getPath().empty());
}

TEST(AStarTest, TargetOutsideTheMapGivesTheNearestEdgeCell) {
    AStar astar;
    ASSERT_TRUE(astar.initMap(5, 5));
    // Blocks column 2 from row 0 to row 3, so the only way to the right half is through (2, 4).
    astar.updateWalkable(2, 0, 1, 4, false);
    struct Case {
        int tx, ty;
        // The map cell with the smallest Manhattan distance to the target: for (10, 2) it is (4,
        // 2), six columns away. The INT_MAX and INT_MIN targets expect the right corner or edge
        // even where an int difference would overflow.
        AStarPoint end;
    } cases[] = {{10, 2, {4, 2}},
                 {-3, -3, {0, 0}},
                 {2, 100, {2, 4}},
                 {INT_MAX, 1, {4, 1}},
                 {INT_MIN, INT_MIN, {0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "target " << c.tx << "," << c.ty);
        ASSERT_TRUE(astar.Find(0, 1, c.tx, c.ty));
        ASSERT_FALSE(astar.getPath().empty());
        EXPECT_EQ(astar.getPath().front(), c.end);
        EXPECT_TRUE(isWalkBack(astar, AStarPoint(0, 1), astar.getPath()));
        // Far away or not, the walk is the one to that cell.
        const std::vector<AStarPoint> outsidePath = astar.getPath();
        // This search gives the finder a new path, so the earlier one was copied first. Asking for
        // the fallback cell directly must take the same cells, not merely as many.
        ASSERT_TRUE(astar.Find(0, 1, c.end.x, c.end.y));
        EXPECT_EQ(outsidePath, astar.getPath());
    }
}

TEST(AStarTest, FloatFormsCutTowardZero) {
    AStar astar;
    ASSERT_TRUE(astar.initMap(5, 5));
    // The start cuts to (0, 0) and the target to (2, 0); rounding to nearest would give (1, 0) and
    // (3, 1).
    ASSERT_TRUE(astar.Find(0.9f, 0.2f, 2.7f, 0.99f));
    EXPECT_EQ(astar.getPath(),
              (std::vector<AStarPoint>{AStarPoint(2, 0), AStarPoint(1, 0), AStarPoint(0, 0)}));
    // -0.5 cuts to 0, so it is a cell of the map.
    ASSERT_TRUE(astar.Find(-0.5f, -0.5f, 1.5f, 0.f));
    EXPECT_EQ(astar.getPath(), (std::vector<AStarPoint>{AStarPoint(1, 0), AStarPoint(0, 0)}));
}

TEST(AStarTest, UpdateWalkableRectangles) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Rows with useFloat set use fx and fy as the corner, the others x and y; the unused pair is
    // left at zero. Sizes are whole numbers in both forms. The corner (-2, -1) with size 3x3
    // covers columns -2 to 0 and rows -1 to 1, so only (0, 0) and (0, 1) are on the map. Extreme
    // corners check the far edge: INT_MAX - 1 plus INT_MAX does not fit an int, while INT_MIN plus
    // INT_MAX is -1 and ends left of the map.
    struct Case {
        const char* name;
        bool useFloat;
        float fx, fy;
        int x, y, w, h;
        const char* expected;
    } cases[] = {
        {"clipped at the far corner", false, 0, 0, 3, 3, 4, 4, R"(
.....
.....
.....
...##
...##)"},
        {"clipped at the near corner", false, 0, 0, -2, -1, 3, 3, R"(
#....
#....
.....
.....
.....)"},
        {"whole row from a long rectangle", false, 0, 0, -1, 2, INT_MAX, 1, R"(
.....
.....
#####
.....
.....)"},
        {"empty width", false, 0, 0, 1, 1, 0, 3, R"(
.....
.....
.....
.....
.....)"},
        {"negative height", false, 0, 0, 1, 1, 2, -2, R"(
.....
.....
.....
.....
.....)"},
        {"far right, no overflow", false, 0, 0, INT_MAX - 1, 0, INT_MAX, 5, R"(
.....
.....
.....
.....
.....)"},
        {"far left, ends before the map", false, 0, 0, INT_MIN, 0, INT_MAX, 5, R"(
.....
.....
.....
.....
.....)"},
        {"float corner cut toward zero", true, 1.9f, 0.5f, 0, 0, 2, 1, R"(
.##..
.....
.....
.....
.....)"},
        {"float just below zero cuts to zero", true, -0.9f, -0.9f, 0, 0, 1, 1, R"(
#....
.....
.....
.....
.....)"},
        {"float NaN changes nothing", true, nan, 1.f, 0, 0, 2, 2, R"(
.....
.....
.....
.....
.....)"},
        {"float far off changes nothing", true, -1e20f, 0.f, 0, 0, INT_MAX, 5, R"(
.....
.....
.....
.....
.....)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AStar astar;
        ASSERT_TRUE(astar.initMap(5, 5));
        // The two calls pick different overloads by the type of the corner.
        if (c.useFloat) {
            astar.updateWalkable(c.fx, c.fy, c.w, c.h, false);
        } else {
            astar.updateWalkable(c.x, c.y, c.w, c.h, false);
        }
        // Redraws the whole map from isWalkable, so a cell changed outside the rectangle fails the
        // comparison too.
        std::string drawn;
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 5; ++x) {
                drawn += astar.isWalkable(x, y) ? '.' : '#';
            }
            drawn += '\n';
        }
        EXPECT_EQ(drawn, grid(c.expected));
        // And the same rectangle makes the cells walkable again.
        if (c.useFloat) {
            astar.updateWalkable(c.fx, c.fy, c.w, c.h, true);
        } else {
            astar.updateWalkable(c.x, c.y, c.w, c.h, true);
        }
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 5; ++x) {
                EXPECT_TRUE(astar.isWalkable(x, y)) << x << "," << y;
            }
        }
    }
}

TEST(AStarTest, UpdateWalkableOneCellAndSearchSeesIt) {
    AStar astar;
    ASSERT_TRUE(astar.initMap(3, 1));
    EXPECT_TRUE(astar.updateWalkable(1, 0, false));
    EXPECT_FALSE(astar.isWalkable(1, 0));
    ASSERT_TRUE(astar.Find(0, 0, 2, 0));
    // The blocked middle cell cuts the row in two, so the nearest cell the search can reach is its
    // own start.
    EXPECT_EQ(astar.getPath(), std::vector<AStarPoint>{AStarPoint(0, 0)});
    EXPECT_TRUE(astar.updateWalkable(1, 0, true));
    ASSERT_TRUE(astar.Find(0, 0, 2, 0));
    EXPECT_EQ(astar.getPath().size(), 3u);
    // The one-cell form reports whether the cell is on the map, unlike the rectangle form, which
    // clips.
    for (AStarPoint outside : {AStarPoint(-1, 0), AStarPoint(3, 0), AStarPoint(0, 1)}) {
        EXPECT_FALSE(astar.updateWalkable(outside.x, outside.y, false)) << outside;
    }
}

TEST(AStarTest, InitMapResizesAndRefusesBadSizes) {
    AStar astar;
    ASSERT_TRUE(astar.initMap(4, 4));
    astar.updateWalkable(0, 0, 4, 4, false);
    ASSERT_TRUE(astar.Find(0, 0, 3, 3));
    ASSERT_FALSE(astar.getPath().empty());

    EXPECT_FALSE(astar.initMap(-1, 4));
    EXPECT_FALSE(astar.initMap(4, -1));
    // 2^30 cells would still fit an int, so the accepted size has a limit below plain overflow;
    // the next call is the one whose product overflows.
    EXPECT_FALSE(astar.initMap(1 << 15, 1 << 15));
    EXPECT_FALSE(astar.initMap(INT_MAX, INT_MAX));
    // A refused size keeps the map it had.
    EXPECT_EQ(astar.getMapWidth(), 4);
    // Still blocked by the rectangle set on the first map, which shows that the refused calls did
    // not clear the cells.
    EXPECT_FALSE(astar.isWalkable(2, 2));

    // A new size starts all walkable, with no path from before.
    ASSERT_TRUE(astar.initMap(6, 2));
    EXPECT_TRUE(astar.getPath().empty());
    EXPECT_EQ(astar.getMapWidth(), 6);
    EXPECT_EQ(astar.getMapHeight(), 2);
    ASSERT_TRUE(astar.Find(0, 0, 5, 1));
    // Five steps across and one down make six moves, so seven cells.
    EXPECT_EQ(astar.getPath().size(), 7u);
    EXPECT_EQ(astar.getPath().front(), AStarPoint(5, 1));
}

TEST(AStarTest, HeapTieRules) {
    AStar astar;
    ASSERT_TRUE(astar.initMap(8, 1));
    // Nodes are numbered in the order they are opened, and the tests below open columns 0, 1, 2
    // and so on after each clear, so a column is also its node number. GetIndex gives a node's
    // heap position, counted from 1, or -1 when it is not in the heap.
    auto open = [&](int column, int f) {
        ASSERT_TRUE(astar.OpenNote(AStarPoint(column, 0), f, 0, 0));
    };

    // Equal f does not move up; strictly smaller does.
    open(0, 5);
    open(1, 5);
    EXPECT_EQ(astar.GetIndex(0), 1);
    EXPECT_EQ(astar.GetIndex(1), 2);
    // Node 2 enters at position 3, whose parent is 3 / 2 = 1. Its 4 is below node 0's 5, so the
    // two swap and node 1 stays at position 2.
    open(2, 4);
    EXPECT_EQ(astar.GetIndex(2), 1);
    EXPECT_EQ(astar.GetIndex(1), 2);
    EXPECT_EQ(astar.GetIndex(0), 3);
    EXPECT_EQ(astar.GetIndex(7), -1);

    // Sinking the moved entry: on equal f the child moves up past it.
    astar.clearFindHis();
    EXPECT_EQ(astar.getOpenCount(), 0);
    EXPECT_EQ(astar.getLastNodeIndex(), -1);
    open(0, 5);
    open(1, 5);
    open(2, 5);
    // Closing the top moves the last entry, node 2, to position 1. Its child, node 1, has the same
    // f and passes it, so node 2 ends at position 2.
    ASSERT_TRUE(astar.CloseNote(0));
    EXPECT_EQ(astar.GetIndex(1), 1);
    EXPECT_EQ(astar.GetIndex(2), 2);
    EXPECT_EQ(astar.GetIndex(0), -1);
    EXPECT_TRUE(astar.IsInCloseList(AStarPoint(0, 0)));
    EXPECT_FALSE(astar.IsInOpenList(AStarPoint(0, 0)));
    EXPECT_TRUE(astar.IsInOpenList(AStarPoint(1, 0)));

    // Two children of equal f: the left one is taken.
    astar.clearFindHis();
    open(0, 1);
    open(1, 5);
    open(2, 5);
    open(3, 9);
    // Node 3 with f 9 moves to the top. Its children, nodes 1 and 2, both have 5, so the left one,
    // node 1, goes up and node 3 takes position 2; node 2 does not move.
    ASSERT_TRUE(astar.CloseNote(0));
    EXPECT_EQ(astar.GetIndex(1), 1);
    EXPECT_EQ(astar.GetIndex(3), 2);
    EXPECT_EQ(astar.GetIndex(2), 3);
    EXPECT_EQ(astar.getOpenCount(), 3);

    // Only the top can be closed; the rest of the state is left alone.
    EXPECT_FALSE(astar.CloseNote(2));
    EXPECT_FALSE(astar.IsInCloseList(AStarPoint(2, 0)));
    EXPECT_EQ(astar.getOpenCount(), 3);
}

TEST(AStarTest, StepsRefuseWhatWouldLeaveTheTables) {
    AStar astar;
    EXPECT_FALSE(astar.OpenNote(AStarPoint(0, 0), 0, 0, 0));  // no map yet
    EXPECT_FALSE(astar.CloseNote(0));
    // With no map these two calls must simply return; the check below sees only that no path
    // appeared.
    astar.HeapBackSort();
    astar.GetPath(AStarPoint(0, 0), 0);
    EXPECT_TRUE(astar.getPath().empty());

    ASSERT_TRUE(astar.initMap(2, 1));
    EXPECT_FALSE(astar.OpenNote(AStarPoint(2, 0), 0, 0, 0));
    EXPECT_FALSE(astar.OpenNote(AStarPoint(0, -1), 0, 0, 0));
    // The first node names node 0, itself, as its parent, which marks it as the root of the chain.
    EXPECT_TRUE(astar.OpenNote(AStarPoint(0, 0), 0, 0, 0));
    EXPECT_FALSE(astar.OpenNote(AStarPoint(0, 0), 0, 0, 0));  // one node per cell
    EXPECT_FALSE(astar.OpenNote(AStarPoint(1, 0), 0, 0, 5));  // no such parent
    EXPECT_TRUE(astar.OpenNote(AStarPoint(1, 0), 1, 1, 0));
    EXPECT_EQ(astar.getLastNodeIndex(), 1);
    // With two entries the valid positions are 1 and 2, so 0 and 3 must change nothing.
    astar.HeapAheadSort(0);
    astar.HeapAheadSort(3);
    EXPECT_EQ(astar.GetIndex(0), 1);
    EXPECT_EQ(astar.GetIndex(1), 2);

    // A chain that never meets the given start stops at the root.
    astar.GetPath(AStarPoint(5, 5), 1);
    EXPECT_EQ(astar.getPath(), (std::vector<AStarPoint>{AStarPoint(1, 0), AStarPoint(0, 0)}));
    // There is no node 9, so the path from the call before is left as it was.
    astar.GetPath(AStarPoint(0, 0), 9);
    EXPECT_EQ(astar.getPath().size(), 2u);
}

TEST(AStarTest, NeighbourOrderAndFilter) {
    AStar astar;
    ASSERT_TRUE(astar.initMap(3, 3));
    // Starts with a stray point to show that the call replaces the contents of the vector instead
    // of adding to them.
    std::vector<AStarPoint> around{AStarPoint(9, 9)};
    astar.GetAroundNode(AStarPoint(1, 1), around);
    // The order is left, right, up, down. It decides which of several equal routes wins, so the
    // exact paths tested above depend on it.
    EXPECT_EQ(around, (std::vector<AStarPoint>{AStarPoint(0, 1), AStarPoint(2, 1), AStarPoint(1, 0),
                                               AStarPoint(1, 2)}));
    astar.GetAroundNode(AStarPoint(0, 0), around);
    EXPECT_EQ(around, (std::vector<AStarPoint>{AStarPoint(1, 0), AStarPoint(0, 1)}));

    astar.updateWalkable(0, 1, false);
    // Opening (1, 2) and closing it at once puts a cell on the closed list without a search.
    ASSERT_TRUE(astar.OpenNote(AStarPoint(1, 2), 0, 0, 0));
    ASSERT_TRUE(astar.CloseNote(0));
    astar.GetAroundNode(AStarPoint(1, 1), around);
    // The left neighbour is missing because it is blocked, the lower one because it is closed; the
    // others keep their order.
    EXPECT_EQ(around, (std::vector<AStarPoint>{AStarPoint(2, 1), AStarPoint(1, 0)}));
}

// Shortest walks and the nearest-cell fallback on many random maps, checked by breadth-first
// search; this also covers re-parenting open cells reached again more cheaply.
class AStarTieBreakTest : public ::testing::TestWithParam<AStar::TieBreak> {};

// Either tie-break finds a shortest walk, or the walk to the nearest reachable cell.
TEST_P(AStarTieBreakTest, RandomMapsMatchBreadthFirstSearch) {
    // A fixed seed, so a failing round comes back on the next run.
    std::mt19937 rng(12345);
    for (int round = 0; round < 400; ++round) {
        // Widths run from 2 to 15, heights from 1 to 10 and wall shares from 15 to 44 per cent,
        // which gives both connected and broken-up maps.
        const int w = 2 + pick(rng, 14);
        const int h = 1 + pick(rng, 10);
        const int density = 15 + pick(rng, 30);
        AStar astar;
        astar.setTieBreak(GetParam());
        ASSERT_TRUE(astar.initMap(w, h));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (pick(rng, 100) < density) {
                    astar.updateWalkable(x, y, false);
                }
            }
        }
        for (int search = 0; search < 4; ++search) {
            const AStarPoint start(pick(rng, w), pick(rng, h));
            // Coordinates run from -1 to w and -1 to h, one cell past each edge, so some targets
            // are off the map and exercise the fallback.
            const AStarPoint target(pick(rng, w + 2) - 1, pick(rng, h + 2) - 1);
            SCOPED_TRACE(::testing::Message() << "round " << round << " map " << w << "x" << h
                                              << " from " << start << " to " << target);
            ASSERT_TRUE(astar.Find(start.x, start.y, target.x, target.y));
            expectShortestOrNearest(astar, start, target);
            // A fatal failure inside the helper returns only from the helper, so the test has to
            // stop itself here or it would go on through the remaining rounds.
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothTieBreaks, AStarTieBreakTest,
                         ::testing::Values(AStar::TieBreak::kFirstEntered,
                                           AStar::TieBreak::kDeeperFirst));

// On open grids the default order floods the cells of equal f; the deeper node first walks
// almost straight to the target, with a walk of the same length.
TEST(AStarTest, DeeperFirstExpandsFarFewerNodesOnOpenGrids) {
    for (int size : {16, 64, 128}) {
        AStar first;
        AStar deeper;
        deeper.setTieBreak(AStar::TieBreak::kDeeperFirst);
        ASSERT_TRUE(first.initMap(size, size));
        ASSERT_TRUE(deeper.initMap(size, size));
        ASSERT_TRUE(first.Find(0, 0, size - 1, size - 1));
        ASSERT_TRUE(deeper.Find(0, 0, size - 1, size - 1));
        // Only the lengths are compared: the two orders may choose different routes among equally
        // short ones.
        EXPECT_EQ(deeper.getPath().size(), first.getPath().size()) << size;
        EXPECT_EQ(deeper.getPath().front(), AStarPoint(size - 1, size - 1));
        // The last node index stands for the number of nodes created. At size 128 the default
        // order must pass 4096 while the other stays below 512, so the gap widens with the map.
        EXPECT_GT(first.getLastNodeIndex(), size * size / 4) << size;
        EXPECT_LT(deeper.getLastNodeIndex(), 4 * size) << size;
    }
}

TEST(AStarTest, DeeperFirstHeapPutsTheLargerGFirstOnEqualF) {
    AStar astar;
    astar.setTieBreak(AStar::TieBreak::kDeeperFirst);
    ASSERT_TRUE(astar.initMap(8, 1));
    ASSERT_TRUE(astar.OpenNote(AStarPoint(0, 0), 5, 1, 0));
    ASSERT_TRUE(astar.OpenNote(AStarPoint(1, 0), 5, 3, 0));
    // Node 1 has the same f as node 0 but g 3 against 1, so it moves up, where the default rule
    // would leave it at position 2.
    EXPECT_EQ(astar.GetIndex(1), 1);
    // A smaller f still comes before g: this node has g 0 and goes to the top.
    ASSERT_TRUE(astar.OpenNote(AStarPoint(2, 0), 4, 0, 0));
    EXPECT_EQ(astar.GetIndex(2), 1);
    // Below the top, the larger g of equal f comes out first.
    ASSERT_TRUE(astar.CloseNote(2));
    // Node 1 was the last entry and is moved to the top. It must stay there, since node 0 below
    // has equal f but a smaller g; under the default rule equal f would let node 0 pass.
    EXPECT_EQ(astar.GetIndex(1), 1);
    ASSERT_TRUE(astar.CloseNote(1));
    EXPECT_EQ(astar.GetIndex(0), 1);
}

// Searches on one finder, with walls changed in between, give what a fresh finder gives.
TEST(AStarTest, RepeatedSearchesReuseStateCleanly) {
    std::mt19937 rng(777);
    const int w = 12;
    const int h = 9;
    // The test's own copy of the walls, from which each round's fresh finder is built.
    std::vector<char> blocked(w * h, 0);
    AStar reused;
    ASSERT_TRUE(reused.initMap(w, h));
    for (int round = 0; round < 200; ++round) {
        for (int k = 0; k < 6; ++k) {
            const int x = pick(rng, w);
            const int y = pick(rng, h);
            // Flips the cell, so walls both appear and vanish between searches. The same cell may
            // be drawn twice in a round; both copies still agree, as each flip is passed on at
            // once.
            blocked[y * w + x] = !blocked[y * w + x];
            reused.updateWalkable(x, y, !blocked[y * w + x]);
        }
        AStar fresh;
        ASSERT_TRUE(fresh.initMap(w, h));
        for (int i = 0; i < w * h; ++i) {
            fresh.updateWalkable(i % w, i / w, !blocked[i]);
        }
        const int sx = pick(rng, w), sy = pick(rng, h), tx = pick(rng, w), ty = pick(rng, h);
        SCOPED_TRACE(::testing::Message() << "round " << round);
        ASSERT_TRUE(reused.Find(sx, sy, tx, ty));
        ASSERT_TRUE(fresh.Find(sx, sy, tx, ty));
        // Compares cell by cell, so leftovers that only change the choice between equal routes are
        // caught as well.
        ASSERT_EQ(reused.getPath(), fresh.getPath());
    }
}

// 200 x 200 comb: a spine down column 0 feeds corridors on every third row, and above each
// corridor lies a pocket row open only from below. Every corridor cell is on a shortest route
// and opens the pocket cell above it, so far more than 10000 cells are open at once.
TEST(AStarTest, LargeMapWithManyOpenCells) {
    const int n = 200;
    AStar astar;
    ASSERT_TRUE(astar.initMap(n, n));
    for (int y = 0; y < n; ++y) {
        if (y % 3 == 1) {
            // Blocks columns 1 to 199 and leaves column 0 open as the spine.
            astar.updateWalkable(1, y, n - 1, 1, false);
        } else if (y % 3 == 2) {
            // Closes the pocket row off from the spine, so its cells from column 2 on can be
            // entered only from the corridor in the next row.
            astar.updateWalkable(1, y, false);
        }
    }
    const int lastCorridor = 198;
    ASSERT_TRUE(astar.Find(0, 0, n - 1, lastCorridor));
    // The pocket rows 2, 5, up to 197 are 66 rows of 198 cells, 13068 in all, which is where the
    // large open count comes from.
    EXPECT_GT(astar.getOpenCount(), 10000);

    std::vector<AStarPoint> expected;
    // The expected path is listed from the end: along the last corridor from column 199 to 1, then
    // up the spine from row 198 to 0, which makes 398 cells.
    for (int x = n - 1; x > 0; --x) {
        expected.emplace_back(x, lastCorridor);
    }
    for (int y = lastCorridor; y >= 0; --y) {
        expected.emplace_back(0, y);
    }
    EXPECT_EQ(astar.getPath(), expected);

    // Into a pocket row: only from the corridor below.
    ASSERT_TRUE(astar.Find(0, 0, 100, 2));
    expectShortestOrNearest(astar, AStarPoint(0, 0), AStarPoint(100, 2));
    // Three steps down the spine to the corridor at row 3, 100 to the right and one up into the
    // pocket, plus the start cell: 105 cells.
    EXPECT_EQ(astar.getPath().size(), 100u + 3 + 1 + 1);
}

// A 200 x 200 maze carved by depth-first search (one way between any two cells), then braided
// with extra openings so that routes tie.
TEST(AStarTest, LargeMazeShortestRoutes) {
    const int n = 200;
    std::mt19937 rng(2024);
    AStar astar;
    ASSERT_TRUE(astar.initMap(n, n));
    // Begins with solid wall; carving below opens cells one at a time.
    astar.updateWalkable(0, 0, n, n, false);
    // Maze cells sit on even coordinates; walls between them are carved away.
    std::vector<char> visited(n * n, 0);
    std::vector<AStarPoint> stack{AStarPoint(0, 0)};
    visited[0] = 1;
    astar.updateWalkable(0, 0, true);
    while (!stack.empty()) {
        const AStarPoint p = stack.back();
        AStarPoint options[4];
        int count = 0;
        // Steps of two from (0, 0) keep both coordinates even, so the cell between two maze cells
        // is left to serve as a wall.
        const AStarPoint steps[4] = {{-2, 0}, {2, 0}, {0, -2}, {0, 2}};
        for (const AStarPoint& s : steps) {
            const int x = p.x + s.x;
            const int y = p.y + s.y;
            // The furthest maze cell is at 198, so row and column 199 stay solid.
            if (x >= 0 && y >= 0 && x < n - 1 && y < n - 1 && !visited[y * n + x]) {
                options[count++] = AStarPoint(x, y);
            }
        }
        if (count == 0) {
            // A dead end: go back to the cell before and try its other neighbours. The maze is
            // complete once the stack is empty.
            stack.pop_back();
            continue;
        }
        const AStarPoint next = options[pick(rng, count)];
        visited[next.y * n + next.x] = 1;
        // The midpoint is the wall between the two cells: from (0, 0) to (2, 0) it opens (1, 0).
        // Because each new cell is joined to the maze exactly once, no loops arise.
        astar.updateWalkable((p.x + next.x) / 2, (p.y + next.y) / 2, true);
        astar.updateWalkable(next.x, next.y, true);
        stack.push_back(next);
    }

    const AStarPoint queries[][2] = {
        {{0, 0}, {198, 198}}, {{198, 0}, {0, 198}}, {{100, 100}, {2, 4}}};
    for (const auto& q : queries) {
        SCOPED_TRACE(::testing::Message() << "perfect maze " << q[0] << " to " << q[1]);
        ASSERT_TRUE(astar.Find(q[0].x, q[0].y, q[1].x, q[1].y));
        expectShortestOrNearest(astar, q[0], q[1]);
    }
    // Walled-off target in the unused last row: nearest cell of the maze.
    ASSERT_TRUE(astar.Find(0, 0, 150, 199));
    // The cell (150, 198) directly above the target is part of the maze and is the only reachable
    // one at distance 1.
    expectShortestOrNearest(astar, AStarPoint(0, 0), AStarPoint(150, 199));

    for (int k = 0; k < 1500; ++k) {
        const int x = 1 + pick(rng, n - 3);
        const int y = 1 + pick(rng, n - 3);
        // An odd sum means one even and one odd coordinate, which is a wall between two maze
        // cells. Cells with both coordinates odd are left blocked. The drawn range ends at 197, so
        // the solid last row and column are not touched.
        if ((x + y) % 2 == 1) {
            astar.updateWalkable(x, y, true);
        }
    }
    for (int k = 0; k < 20; ++k) {
        // Doubling a number from 0 to 99 gives even coordinates up to 198, so both ends are carved
        // maze cells.
        const AStarPoint from(2 * pick(rng, n / 2), 2 * pick(rng, n / 2));
        const AStarPoint to(2 * pick(rng, n / 2), 2 * pick(rng, n / 2));
        SCOPED_TRACE(::testing::Message() << "braided maze " << from << " to " << to);
        ASSERT_TRUE(astar.Find(from.x, from.y, to.x, to.y));
        expectShortestOrNearest(astar, from, to);
    }
}

TEST(AStarTest, SearchAllocatesNothingOnceThePathHasRoom) {
    AStar astar;
    ASSERT_TRUE(astar.initMap(60, 40));
    // Walls alternate between leaving rows 35 to 39 open and leaving rows 0 to 4 open, so the walk
    // has to wind up and down. The last x + 5 is 60, just past the map, and that rectangle is
    // clipped away.
    for (int x = 5; x < 60; x += 10) {
        astar.updateWalkable(x, 0, 1, 35, false);
        astar.updateWalkable(x + 5, 5, 1, 35, false);
    }
    // Fills columns 55 to 59, so the query to (58, 20) has no way in and takes the nearest-cell
    // fallback, as does the one to (1000, -1000).
    astar.updateWalkable(55, 0, 5, 40, false);
    struct Query {
        int sx, sy, tx, ty;
    } queries[] = {{0, 0, 52, 39}, {0, 0, 58, 20}, {3, 3, 4, 4}, {0, 0, 1000, -1000}};
    for (const Query& q : queries) {
        ASSERT_TRUE(astar.Find(q.sx, q.sy, q.tx, q.ty));  // gives the path its room
    }
    for (const Query& q : queries) {
        // The count is cleared before the flag goes up, and the expectations wait until it is down
        // again, because gtest itself may allocate.
        gAllocations = 0;
        gCountAllocations = true;
        const bool ran = astar.Find(q.sx, q.sy, q.tx, q.ty);
        gCountAllocations = false;
        EXPECT_TRUE(ran);
        // Zero for each query, including the two that end in the fallback.
        EXPECT_EQ(gAllocations.load(), 0) << "search to " << q.tx << "," << q.ty;
    }
}
