#include "iso/AStar.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/EngineSaturatingInt_private.h"

namespace {

// Saturating, so that a far-off value stays far off; NaN is no cell at all.
bool cutToInt(float value, int& out) {
    if (std::isnan(value)) {
        return false;
    }
    out = engine::saturatingInt(value);
    return true;
}

}  // namespace

AStar::AStar() = default;

template <typename Visit>
void AStar::visitAround(const AStarPoint& cell, Visit&& visit) const {
    const AStarPoint candidates[4] = {
        {cell.x - 1, cell.y}, {cell.x + 1, cell.y}, {cell.x, cell.y - 1}, {cell.x, cell.y + 1}};
    for (const AStarPoint& next : candidates) {
        if (!inMap(next.x, next.y)) {
            continue;
        }
        const int index = cellIndex(next.x, next.y);
        if (walkMap[index] == 0 && !cells[index].inClosed) {
            visit(next, index);
        }
    }
}

bool AStar::initMap(int width, int height) {
    if (width < 0 || height < 0) {
        return false;
    }
    const long long count = static_cast<long long>(width) * height;
    if (count > kMaxCells) {
        return false;
    }
    const size_t cellCount = static_cast<size_t>(count);
    try {
        std::vector<int> newHeap(cellCount + 1, 0);
        std::vector<Node> newNodes(cellCount);
        std::vector<Cell> newCells(cellCount);
        std::vector<int> newWalk(cellCount, 0);
        openHeap.swap(newHeap);
        nodes.swap(newNodes);
        cells.swap(newCells);
        walkMap.swap(newWalk);
    } catch (const std::bad_alloc&) {
        return false;
    }
    mapWidth = width;
    mapHeight = height;
    openCount = 0;
    lastNodeIndex = -1;
    path.clear();
    return true;
}

void AStar::updateWalkable(int x, int y, int w, int h, bool walkable) {
    // 64-bit edges: x + w must not overflow for rectangles reaching past the map.
    const long long x0 = std::max<long long>(x, 0);
    const long long y0 = std::max<long long>(y, 0);
    const long long x1 = std::min<long long>(static_cast<long long>(x) + w, mapWidth);
    const long long y1 = std::min<long long>(static_cast<long long>(y) + h, mapHeight);
    const int value = walkable ? 0 : 1;
    for (long long row = y0; row < y1; ++row) {
        for (long long column = x0; column < x1; ++column) {
            walkMap[cellIndex(static_cast<int>(column), static_cast<int>(row))] = value;
        }
    }
}

void AStar::updateWalkable(float x, float y, int w, int h, bool walkable) {
    int column = 0;
    int row = 0;
    if (!cutToInt(x, column) || !cutToInt(y, row)) {
        return;
    }
    updateWalkable(column, row, w, h, walkable);
}

bool AStar::updateWalkable(int column, int row, bool walkable) {
    if (!inMap(column, row)) {
        return false;
    }
    walkMap[cellIndex(column, row)] = walkable ? 0 : 1;
    return true;
}

bool AStar::isWalkable(int column, int row) const {
    return inMap(column, row) && walkMap[cellIndex(column, row)] == 0;
}

void AStar::clearFindHis() {
    // Only the cells of the last search were touched; everything else is still clear. Node
    // records and heap slots past the counts are never read, so they are left as they are.
    for (int i = 0; i <= lastNodeIndex; ++i) {
        const Node& node = nodes[i];
        cells[cellIndex(node.x, node.y)] = Cell();
    }
    openCount = 0;
    lastNodeIndex = -1;
    path.clear();
}

inline void AStar::openNode(int cellIdx, int x, int y, int f, int g, int parent) {
    const int index = ++lastNodeIndex;
    ++openCount;
    Cell& state = cells[cellIdx];
    state.inOpen = 1;
    state.nodeIndex = index;
    nodes[index] = Node{x, y, f, g, parent, openCount};
    openHeap[openCount] = index;
    siftUp(openCount);
}

inline void AStar::closeTop() {
    Node& node = nodes[openHeap[1]];
    Cell& state = cells[cellIndex(node.x, node.y)];
    state.inClosed = 1;
    state.inOpen = 0;
    node.heapPosition = 0;
    const int last = openHeap[openCount];
    --openCount;
    if (openCount > 0) {
        openHeap[1] = last;  // siftDown records where it settles
        siftDown();
    }
}

// Parents move down into the hole instead of swapping: the same order, half the writes. The
// tables are held in locals because every heap store could otherwise alias the counts.
inline void AStar::siftUp(int position) {
    int* const heap = openHeap.data();
    Node* const table = nodes.data();
    const int moving = heap[position];
    const int movingF = table[moving].f;
    while (position > 1) {
        const int up = position / 2;
        const int parent = heap[up];
        if (movingF >= table[parent].f) {
            break;
        }
        heap[position] = parent;
        table[parent].heapPosition = position;
        position = up;
    }
    heap[position] = moving;
    table[moving].heapPosition = position;
}

inline void AStar::siftDown() {
    int* const heap = openHeap.data();
    Node* const table = nodes.data();
    const int count = openCount;
    const int moving = heap[1];
    const int movingF = table[moving].f;
    int hole = 1;
    while (2 * hole <= count) {
        int child = 2 * hole;
        int childNode = heap[child];
        if (child + 1 <= count && table[heap[child + 1]].f < table[childNode].f) {
            ++child;
            childNode = heap[child];
        }
        if (movingF < table[childNode].f) {
            break;
        }
        heap[hole] = childNode;
        table[childNode].heapPosition = hole;
        hole = child;
    }
    heap[hole] = moving;
    table[moving].heapPosition = hole;
}

bool AStar::OpenNote(const AStarPoint& cell, int f, int g, int parent) {
    if (!inMap(cell.x, cell.y) || lastNodeIndex + 1 >= static_cast<int>(nodes.size())) {
        return false;
    }
    const int cellIdx = cellIndex(cell.x, cell.y);
    const Cell& state = cells[cellIdx];
    if (state.inOpen || state.inClosed || parent < 0 || parent > lastNodeIndex + 1) {
        return false;
    }
    openNode(cellIdx, cell.x, cell.y, f, g, parent);
    return true;
}

bool AStar::CloseNote(int nodeIndex) {
    if (openCount <= 0 || openHeap[1] != nodeIndex) {
        return false;
    }
    closeTop();
    return true;
}

void AStar::HeapAheadSort(int position) {
    if (position >= 1 && position <= openCount) {
        siftUp(position);
    }
}

void AStar::HeapBackSort() {
    if (openCount >= 1) {
        siftDown();
    }
}

int AStar::GetIndex(int nodeIndex) const {
    // Nodes past lastNodeIndex belong to no search (or an earlier one): absent.
    if (nodeIndex < 0 || nodeIndex > lastNodeIndex) {
        return -1;
    }
    const int position = nodes[nodeIndex].heapPosition;
    return position > 0 ? position : -1;
}

bool AStar::IsInOpenList(const AStarPoint& cell) const {
    return inMap(cell.x, cell.y) && cells[cellIndex(cell.x, cell.y)].inOpen != 0;
}

bool AStar::IsInCloseList(const AStarPoint& cell) const {
    return inMap(cell.x, cell.y) && cells[cellIndex(cell.x, cell.y)].inClosed != 0;
}

void AStar::GetAroundNode(const AStarPoint& cell, std::vector<AStarPoint>& around) const {
    around.clear();
    visitAround(cell, [&around](const AStarPoint& next, int) { around.push_back(next); });
}

void AStar::GetPath(const AStarPoint& start, int nodeIndex) {
    if (nodeIndex < 0 || nodeIndex > lastNodeIndex) {
        return;
    }
    // A chain is at most one node per created node long; the bound guards hand-made chains.
    for (int steps = 0; steps <= lastNodeIndex; ++steps) {
        const Node& node = nodes[nodeIndex];
        path.emplace_back(node.x, node.y);
        const bool isRoot = node.parent == nodeIndex;
        if ((node.x == start.x && node.y == start.y) || isRoot || node.parent < 0 ||
            node.parent > lastNodeIndex) {
            return;
        }
        nodeIndex = node.parent;
    }
}

bool AStar::Find(int startX, int startY, int targetX, int targetY) {
    clearFindHis();
    if (!inMap(startX, startY)) {
        return false;
    }
    // Distances go to the target clamped into the map. For a target outside it every distance
    // changes by the same amount, so the search order and the nearest cell stay the same, and
    // nothing overflows.
    const int aimX = std::clamp(targetX, 0, mapWidth - 1);
    const int aimY = std::clamp(targetY, 0, mapHeight - 1);
    const AStarPoint start(startX, startY);

    openNode(cellIndex(startX, startY), startX, startY, 0, 0, 0);
    while (openCount > 0) {
        const int current = openHeap[1];
        closeTop();
        const Node node = nodes[current];
        if (node.x == targetX && node.y == targetY) {
            GetPath(start, current);
            return true;
        }
        // The neighbours GetAroundNode would list, in its order, taken as they are found.
        const int g = node.g + 1;
        visitAround(AStarPoint(node.x, node.y), [&](const AStarPoint& next, int index) {
            const int f = g + std::abs(next.x - aimX) + std::abs(next.y - aimY);
            const Cell& state = cells[index];
            if (state.inOpen) {
                Node& known = nodes[state.nodeIndex];
                if (g < known.g) {
                    known.f = f;
                    known.g = g;
                    known.parent = current;
                    siftUp(known.heapPosition);
                }
            } else {
                openNode(index, next.x, next.y, f, g, current);
            }
        });
    }

    // Unreachable: the closed cell nearest to the target, the first in row-major order on
    // ties. The start is closed, so some cell always qualifies.
    int best = 0;
    int bestDistance = INT_MAX;
    int bestOrder = INT_MAX;
    for (int i = 0; i <= lastNodeIndex; ++i) {
        const Node& node = nodes[i];
        if (!cells[cellIndex(node.x, node.y)].inClosed) {
            continue;
        }
        const int distance = std::abs(node.x - aimX) + std::abs(node.y - aimY);
        const int order = cellIndex(node.x, node.y);
        if (distance < bestDistance || (distance == bestDistance && order < bestOrder)) {
            best = i;
            bestDistance = distance;
            bestOrder = order;
        }
    }
    GetPath(start, best);
    return true;
}

bool AStar::Find(float startX, float startY, float targetX, float targetY) {
    int sx = 0;
    int sy = 0;
    int tx = 0;
    int ty = 0;
    if (!cutToInt(startX, sx) || !cutToInt(startY, sy) || !cutToInt(targetX, tx) ||
        !cutToInt(targetY, ty)) {
        clearFindHis();
        return false;
    }
    return Find(sx, sy, tx, ty);
}
