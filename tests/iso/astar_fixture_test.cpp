// Searches on open, walled, scattered and maze maps, full of equal-cost ties, compared with
// fingerprints recorded from a known-good build: the walk, and the whole search state it left
// (every node in creation order with its f, g and parent, and every cell's open and closed
// flags). Any change in the order in which cells are opened or closed, in a tie, in the
// neighbour order or in the nearest-cell fallback changes a line.
//
// On a mismatch the test prints the line this build gives; after a deliberate change of search
// behaviour, the printed lines are the new fixture.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "iso/AStar.h"

namespace {

// FNV-1a over 32-bit values: stable across platforms and runs.
class Fingerprint {
  public:
    void add(int value) {
        const uint32_t v = static_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            hash_ ^= (v >> shift) & 0xffu;
            hash_ *= 0x100000001b3ull;
        }
    }
    std::string hex() const {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
        return text;
    }

  private:
    uint64_t hash_ = 0xcbf29ce484222325ull;
};

struct Query {
    int sx, sy, tx, ty;
};

// One map and the searches run on it, one after the other on the same finder.
struct MapCase {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<char> blocked;  // row-major
    std::vector<Query> queries;

    void block(int x, int y) {
        if (x >= 0 && y >= 0 && x < width && y < height) {
            blocked[static_cast<size_t>(y) * width + x] = 1;
        }
    }
    void open(int x, int y) {
        if (x >= 0 && y >= 0 && x < width && y < height) {
            blocked[static_cast<size_t>(y) * width + x] = 0;
        }
    }
};

MapCase emptyMap(const std::string& name, int width, int height) {
    MapCase m;
    m.name = name;
    m.width = width;
    m.height = height;
    m.blocked.assign(static_cast<size_t>(width) * height, 0);
    return m;
}

int pick(std::mt19937& rng, int n) {
    return static_cast<int>(rng() % static_cast<unsigned>(n));
}

// Corner to corner both ways and across, centre to corner and back, a target outside the map,
// start equal to target, and a few random pairs.
void addQueries(MapCase& m, unsigned seed, int randomCount) {
    const int w = m.width;
    const int h = m.height;
    m.queries.push_back({0, 0, w - 1, h - 1});
    m.queries.push_back({w - 1, h - 1, 0, 0});
    m.queries.push_back({w - 1, 0, 0, h - 1});
    m.queries.push_back({0, h - 1, w - 1, 0});
    m.queries.push_back({w / 2, h / 2, 0, 0});
    m.queries.push_back({0, 0, w / 2, h / 2});
    m.queries.push_back({w / 3, h - 1, w + 7, -4});
    m.queries.push_back({w / 2, h / 2, w / 2, h / 2});
    m.queries.push_back({-1, 0, 0, 0});
    std::mt19937 rng(seed);
    for (int i = 0; i < randomCount; ++i) {
        m.queries.push_back(
            {pick(rng, w), pick(rng, h), pick(rng, w + 2) - 1, pick(rng, h + 2) - 1});
    }
}

// Braided when `braid` > 0: that share (per cent) of the walls between corridors is opened.
MapCase maze(const std::string& name, int n, unsigned seed, int braid) {
    MapCase m = emptyMap(name, n, n);
    m.blocked.assign(m.blocked.size(), 1);
    std::mt19937 rng(seed);
    std::vector<char> seen(m.blocked.size(), 0);
    std::vector<std::pair<int, int>> stack{{0, 0}};
    seen[0] = 1;
    m.open(0, 0);
    const int steps[4][2] = {{-2, 0}, {2, 0}, {0, -2}, {0, 2}};
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        int options[4];
        int count = 0;
        for (int d = 0; d < 4; ++d) {
            const int nx = x + steps[d][0];
            const int ny = y + steps[d][1];
            if (nx >= 0 && ny >= 0 && nx < n && ny < n && !seen[static_cast<size_t>(ny) * n + nx]) {
                options[count++] = d;
            }
        }
        if (count == 0) {
            stack.pop_back();
            continue;
        }
        const int d = options[pick(rng, count)];
        const int nx = x + steps[d][0];
        const int ny = y + steps[d][1];
        seen[static_cast<size_t>(ny) * n + nx] = 1;
        m.open(x + steps[d][0] / 2, y + steps[d][1] / 2);
        m.open(nx, ny);
        stack.emplace_back(nx, ny);
    }
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            if ((x + y) % 2 == 1 && pick(rng, 100) < braid) {
                m.open(x, y);
            }
        }
    }
    addQueries(m, seed + 1, 6);
    return m;
}

MapCase scattered(const std::string& name, int w, int h, int density, unsigned seed) {
    MapCase m = emptyMap(name, w, h);
    std::mt19937 rng(seed);
    for (char& cell : m.blocked) {
        cell = pick(rng, 100) < density ? 1 : 0;
    }
    addQueries(m, seed + 1, 8);
    return m;
}

std::vector<MapCase> allCases() {
    std::vector<MapCase> cases;

    // Open maps: the ties are everywhere.
    const int openSizes[][2] = {{1, 1},   {2, 2},   {5, 5},   {7, 3},   {3, 7},
                                {16, 16}, {31, 17}, {64, 64}, {100, 40}};
    for (const auto& size : openSizes) {
        MapCase m = emptyMap("open", size[0], size[1]);
        addQueries(m, static_cast<unsigned>(size[0] * 100 + size[1]), 4);
        cases.push_back(m);
    }

    // A wall across the middle with one gap, at each end and in the middle.
    for (int gap : {0, 9, 19}) {
        MapCase m = emptyMap("wall gap " + std::to_string(gap), 20, 20);
        for (int y = 0; y < 20; ++y) {
            if (y != gap) {
                m.block(10, y);
            }
        }
        addQueries(m, 50u + static_cast<unsigned>(gap), 6);
        cases.push_back(m);
    }

    // A closed wall: every search to the far side falls back to the nearest reached cell.
    {
        MapCase m = emptyMap("sealed wall", 24, 15);
        for (int y = 0; y < 15; ++y) {
            m.block(12, y);
        }
        addQueries(m, 60, 6);
        cases.push_back(m);
    }

    // A cup opening away from the target: the search floods it, then goes round and reaches
    // cells again more cheaply from the other side.
    {
        MapCase m = emptyMap("cup", 30, 30);
        for (int i = 8; i <= 22; ++i) {
            m.block(i, 22);
            m.block(8, i);
            m.block(22, i);
        }
        m.queries = {{15, 15, 15, 29}, {15, 15, 29, 29}, {15, 29, 15, 15},
                     {0, 29, 15, 10},  {15, 20, 15, 24}, {9, 21, 21, 23}};
        addQueries(m, 70, 4);
        cases.push_back(m);
    }

    // Concentric rings with gaps on alternating sides.
    {
        const int n = 41;
        MapCase m = emptyMap("rings", n, n);
        for (int r = 2; r < n / 2; r += 3) {
            for (int i = r; i <= n - 1 - r; ++i) {
                m.block(i, r);
                m.block(i, n - 1 - r);
                m.block(r, i);
                m.block(n - 1 - r, i);
            }
            const int side = (r / 3) % 4;
            const int mid = n / 2;
            if (side == 0) {
                m.open(mid, r);
            } else if (side == 1) {
                m.open(n - 1 - r, mid);
            } else if (side == 2) {
                m.open(mid, n - 1 - r);
            } else {
                m.open(r, mid);
            }
        }
        m.queries = {{20, 20, 0, 0}, {0, 0, 20, 20}, {0, 40, 20, 21}, {20, 20, 40, 20}};
        addQueries(m, 80, 4);
        cases.push_back(m);
    }

    // Blocked start and blocked target.
    {
        MapCase m = emptyMap("blocked ends", 12, 12);
        m.block(0, 0);
        m.block(11, 11);
        m.block(6, 6);
        m.queries = {{0, 0, 11, 11}, {11, 11, 0, 0}, {0, 0, 6, 6}, {6, 6, 3, 9}, {2, 2, 11, 11}};
        cases.push_back(m);
    }

    // Start walled in on every side.
    {
        MapCase m = emptyMap("walled in", 9, 9);
        m.block(3, 4);
        m.block(5, 4);
        m.block(4, 3);
        m.block(4, 5);
        m.queries = {{4, 4, 8, 8}, {0, 0, 4, 4}};
        cases.push_back(m);
    }

    // Combs: parallel corridors joined at alternating ends, and in one of them short cuts.
    {
        MapCase m = emptyMap("serpentine", 33, 33);
        for (int y = 1; y < 33; y += 2) {
            for (int x = 0; x < 33; ++x) {
                m.block(x, y);
            }
            m.open((y / 2) % 2 == 0 ? 32 : 0, y);
        }
        addQueries(m, 90, 4);
        cases.push_back(m);
        for (int y = 1; y < 33; y += 4) {
            m.open(16, y);
        }
        m.name = "serpentine with short cuts";
        cases.push_back(m);
    }

    for (int density : {10, 25, 40}) {
        for (unsigned seed : {1u, 2u}) {
            cases.push_back(
                scattered("scattered " + std::to_string(density) + "% #" + std::to_string(seed), 40,
                          25, density, seed * 31u + static_cast<unsigned>(density)));
        }
    }
    cases.push_back(scattered("scattered 20% large", 64, 64, 20, 4242));

    cases.push_back(maze("perfect maze", 31, 5, 0));
    cases.push_back(maze("perfect maze", 63, 6, 0));
    cases.push_back(maze("braided maze", 31, 7, 10));
    cases.push_back(maze("braided maze", 63, 8, 8));
    cases.push_back(maze("braided maze", 127, 9, 8));
    cases.push_back(maze("open maze", 63, 10, 60));
    return cases;
}

// One line per search: what Find returned, the walk, and the state the search left.
std::string fingerprint(const AStar& astar, bool ran) {
    const std::vector<AStarPoint>& path = astar.getPath();
    Fingerprint walk;
    for (const AStarPoint& p : path) {
        walk.add(p.x);
        walk.add(p.y);
    }
    Fingerprint nodes;
    for (int i = 0; i <= astar.getLastNodeIndex(); ++i) {
        const AStar::Node* node = astar.getNode(i);
        nodes.add(node->x);
        nodes.add(node->y);
        nodes.add(node->f);
        nodes.add(node->g);
        nodes.add(node->parent);
    }
    Fingerprint flags;
    for (int y = 0; y < astar.getMapHeight(); ++y) {
        for (int x = 0; x < astar.getMapWidth(); ++x) {
            flags.add((astar.IsInOpenList(AStarPoint(x, y)) ? 1 : 0) |
                      (astar.IsInCloseList(AStarPoint(x, y)) ? 2 : 0));
        }
    }
    std::string line = ran ? "ran" : "refused";
    line += " walk " + std::to_string(path.size());
    if (!path.empty()) {
        line +=
            " from (" + std::to_string(path.front().x) + "," + std::to_string(path.front().y) + ")";
    }
    line += " " + walk.hex() + " nodes " + std::to_string(astar.getLastNodeIndex() + 1) + " open " +
            std::to_string(astar.getOpenCount()) + " " + nodes.hex() + " flags " + flags.hex();
    return line;
}

std::string caseKey(const MapCase& m, size_t index, const Query& q) {
    return m.name + " " + std::to_string(m.width) + "x" + std::to_string(m.height) + " #" +
           std::to_string(index) + " (" + std::to_string(q.sx) + "," + std::to_string(q.sy) +
           ")->(" + std::to_string(q.tx) + "," + std::to_string(q.ty) + ")";
}

// The fixture: "<case>: <fingerprint>" lines; '#' starts a comment line.
bool readFixture(std::map<std::string, std::string>& recorded, std::string& error) {
    const std::string path = std::string(ZR_TEST_SOURCE_DIR) + "/iso/data/astar_fixture.txt";
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const size_t colon = line.find(": ");
        if (colon == std::string::npos) {
            error = "bad fixture line: " + line;
            return false;
        }
        if (!recorded.emplace(line.substr(0, colon), line.substr(colon + 2)).second) {
            error = "repeated fixture case: " + line;
            return false;
        }
    }
    return true;
}

}  // namespace

TEST(AStarFixtureTest, SearchesMatchTheRecordedFixture) {
    std::map<std::string, std::string> recorded;
    std::string error;
    ASSERT_TRUE(readFixture(recorded, error)) << error;

    size_t searched = 0;
    for (const MapCase& m : allCases()) {
        AStar astar;
        ASSERT_TRUE(astar.initMap(m.width, m.height));
        for (int y = 0; y < m.height; ++y) {
            for (int x = 0; x < m.width; ++x) {
                if (m.blocked[static_cast<size_t>(y) * m.width + x]) {
                    astar.updateWalkable(x, y, false);
                }
            }
        }
        for (size_t i = 0; i < m.queries.size(); ++i) {
            const Query& q = m.queries[i];
            const std::string key = caseKey(m, i, q);
            const bool ran = astar.Find(q.sx, q.sy, q.tx, q.ty);
            const std::string got = fingerprint(astar, ran);
            ++searched;
            auto found = recorded.find(key);
            if (found == recorded.end()) {
                ADD_FAILURE() << "not in the fixture:\n" << key << ": " << got;
                continue;
            }
            EXPECT_EQ(got, found->second) << "this build gives:\n" << key << ": " << got;
        }
    }
    EXPECT_EQ(searched, recorded.size()) << "the fixture holds searches no case runs";
}
