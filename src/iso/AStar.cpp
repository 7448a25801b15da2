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

// Bits of a cell's state byte.
constexpr unsigned char kBlocked = 1;
constexpr unsigned char kOpen = 2;
constexpr unsigned char kClosed = 4;

void setBlocked(unsigned char& state, bool blocked) {
    state = static_cast<unsigned char>(blocked ? state | kBlocked : state & ~kBlocked);
}

// Whether entry a goes above entry b in the open heap.
template <bool Deeper, typename Entry>
bool heapBefore(const Entry& a, const Entry& b, const AStar::Node* nodes) {
    if (Deeper) {
        return a.f < b.f || (a.f == b.f && nodes[a.node].g > nodes[b.node].g);
    }
    return a.f < b.f;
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
        if ((cellState[index] & (kBlocked | kClosed)) == 0) {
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
        std::vector<HeapEntry> newHeap(cellCount + 1, HeapEntry{0, 0});
        std::vector<Node> newNodes(cellCount);
        std::vector<int> newPositions(cellCount, 0);
        std::vector<unsigned char> newState(cellCount, 0);
        std::vector<CellSlot> newSlots(cellCount, CellSlot{0, 0});
        openHeap.swap(newHeap);
        nodes.swap(newNodes);
        heapPosition.swap(newPositions);
        cellState.swap(newState);
        cellSlot.swap(newSlots);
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
    for (long long row = y0; row < y1; ++row) {
        for (long long column = x0; column < x1; ++column) {
            setBlocked(cellState[cellIndex(static_cast<int>(column), static_cast<int>(row))],
                       !walkable);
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
    setBlocked(cellState[cellIndex(column, row)], !walkable);
    return true;
}

bool AStar::isWalkable(int column, int row) const {
    return inMap(column, row) && (cellState[cellIndex(column, row)] & kBlocked) == 0;
}

void AStar::clearFindHis() {
    // Only the cells of the last search were touched; everything else is still clear. Node
    // records and heap slots past the counts are never read, so they are left as they are.
    for (int i = 0; i <= lastNodeIndex; ++i) {
        const Node& node = nodes[i];
        cellState[cellIndex(node.x, node.y)] &= kBlocked;
    }
    openCount = 0;
    lastNodeIndex = -1;
    path.clear();
}

template <bool Deeper>
inline void AStar::openNode(int cellIdx, int x, int y, int f, int g, int parent) {
    const int index = ++lastNodeIndex;
    ++openCount;
    cellState[cellIdx] |= kOpen;
    cellSlot[cellIdx] = CellSlot{index, g};
    nodes[index] = Node{x, y, f, g, parent};
    openHeap[openCount] = HeapEntry{f, index};
    siftUp<Deeper>(openCount);
}

template <bool Deeper>
inline void AStar::closeTop() {
    Node& node = nodes[openHeap[1].node];
    unsigned char& state = cellState[cellIndex(node.x, node.y)];
    state = static_cast<unsigned char>((state & ~kOpen) | kClosed);
    heapPosition[openHeap[1].node] = 0;
    const HeapEntry last = openHeap[openCount];
    --openCount;
    if (openCount > 0) {
        openHeap[1] = last;  // siftDown records where it settles
        siftDown<Deeper>();
    }
}

// Parents move down into the hole instead of swapping: the same order, half the writes. The
// tables are held in locals because every heap store could otherwise alias the counts.
template <bool Deeper>
inline void AStar::siftUp(int position) {
    HeapEntry* const heap = openHeap.data();
    int* const positions = heapPosition.data();
    const Node* const table = nodes.data();
    const HeapEntry moving = heap[position];
    while (position > 1) {
        const int up = position / 2;
        const HeapEntry parent = heap[up];
        if (!heapBefore<Deeper>(moving, parent, table)) {
            break;
        }
        heap[position] = parent;
        positions[parent.node] = position;
        position = up;
    }
    heap[position] = moving;
    positions[moving.node] = position;
}

// The hole goes down along the better children to the bottom, then the moving entry rises
// from there while it goes strictly before its parent. Along that path the entries only grow,
// so it settles where sinking it level by level would have stopped (on equal f the entry below
// still moves up), after one comparison per level on the way down instead of two.
template <bool Deeper>
inline void AStar::siftDown() {
    HeapEntry* const heap = openHeap.data();
    int* const positions = heapPosition.data();
    const Node* const table = nodes.data();
    const int count = openCount;
    const HeapEntry moving = heap[1];
    int hole = 1;
    // While both children exist the better one is picked by arithmetic, not a branch: which
    // child wins is a coin toss the processor would mispredict half the time.
    while (2 * hole + 1 <= count) {
        const int left = 2 * hole;
        const int child =
            left + static_cast<int>(heapBefore<Deeper>(heap[left + 1], heap[left], table));
        const HeapEntry childEntry = heap[child];
        heap[hole] = childEntry;
        positions[childEntry.node] = hole;
        hole = child;
    }
    if (2 * hole == count) {
        const HeapEntry childEntry = heap[count];
        heap[hole] = childEntry;
        positions[childEntry.node] = hole;
        hole = count;
    }
    while (hole > 1) {
        const int up = hole / 2;
        const HeapEntry parent = heap[up];
        if (!heapBefore<Deeper>(moving, parent, table)) {
            break;
        }
        heap[hole] = parent;
        positions[parent.node] = hole;
        hole = up;
    }
    heap[hole] = moving;
    positions[moving.node] = hole;
}

bool AStar::OpenNote(const AStarPoint& cell, int f, int g, int parent) {
    if (!inMap(cell.x, cell.y) || lastNodeIndex + 1 >= static_cast<int>(nodes.size())) {
        return false;
    }
    const int cellIdx = cellIndex(cell.x, cell.y);
    if ((cellState[cellIdx] & (kOpen | kClosed)) != 0 || parent < 0 || parent > lastNodeIndex + 1) {
        return false;
    }
    if (tieBreak == TieBreak::kDeeperFirst) {
        openNode<true>(cellIdx, cell.x, cell.y, f, g, parent);
    } else {
        openNode<false>(cellIdx, cell.x, cell.y, f, g, parent);
    }
    return true;
}

bool AStar::CloseNote(int nodeIndex) {
    if (openCount <= 0 || openHeap[1].node != nodeIndex) {
        return false;
    }
    if (tieBreak == TieBreak::kDeeperFirst) {
        closeTop<true>();
    } else {
        closeTop<false>();
    }
    return true;
}

void AStar::HeapAheadSort(int position) {
    if (position >= 1 && position <= openCount) {
        if (tieBreak == TieBreak::kDeeperFirst) {
            siftUp<true>(position);
        } else {
            siftUp<false>(position);
        }
    }
}

void AStar::HeapBackSort() {
    if (openCount >= 1) {
        if (tieBreak == TieBreak::kDeeperFirst) {
            siftDown<true>();
        } else {
            siftDown<false>();
        }
    }
}

int AStar::GetIndex(int nodeIndex) const {
    // Nodes past lastNodeIndex belong to no search (or an earlier one): absent.
    if (nodeIndex < 0 || nodeIndex > lastNodeIndex) {
        return -1;
    }
    const int position = heapPosition[nodeIndex];
    return position > 0 ? position : -1;
}

bool AStar::IsInOpenList(const AStarPoint& cell) const {
    return inMap(cell.x, cell.y) && (cellState[cellIndex(cell.x, cell.y)] & kOpen) != 0;
}

bool AStar::IsInCloseList(const AStarPoint& cell) const {
    return inMap(cell.x, cell.y) && (cellState[cellIndex(cell.x, cell.y)] & kClosed) != 0;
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
    return tieBreak == TieBreak::kDeeperFirst ? search<true>(startX, startY, targetX, targetY)
                                              : search<false>(startX, startY, targetX, targetY);
}

template <bool Deeper>
bool AStar::search(int startX, int startY, int targetX, int targetY) {
    // Distances go to the target clamped into the map. For a target outside it every distance
    // changes by the same amount, so the search order and the nearest cell stay the same, and
    // nothing overflows.
    const int aimX = std::clamp(targetX, 0, mapWidth - 1);
    const int aimY = std::clamp(targetY, 0, mapHeight - 1);
    const AStarPoint start(startX, startY);

    openNode<Deeper>(cellIndex(startX, startY), startX, startY, 0, 0, 0);
    while (openCount > 0) {
        const int current = openHeap[1].node;
        closeTop<Deeper>();
        const Node node = nodes[current];
        if (node.x == targetX && node.y == targetY) {
            GetPath(start, current);
            return true;
        }
        // The neighbours GetAroundNode would list, in its order, taken as they are found.
        const int g = node.g + 1;
        visitAround(AStarPoint(node.x, node.y), [&](const AStarPoint& next, int index) {
            const int f = g + std::abs(next.x - aimX) + std::abs(next.y - aimY);
            if ((cellState[index] & kOpen) != 0) {
                CellSlot& slot = cellSlot[index];
                if (g < slot.g) {
                    slot.g = g;
                    Node& known = nodes[slot.node];
                    known.f = f;
                    known.g = g;
                    known.parent = current;
                    const int position = heapPosition[slot.node];
                    openHeap[position].f = f;
                    siftUp<Deeper>(position);
                }
            } else {
                openNode<Deeper>(index, next.x, next.y, f, g, current);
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
        if ((cellState[cellIndex(node.x, node.y)] & kClosed) == 0) {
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
