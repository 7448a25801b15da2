#pragma once

#include <vector>

#include "iso/AStarPoint.h"

/// A* path finder on a grid of walkable and blocked cells: four directions, unit cost,
/// Manhattan guidance. All working storage is sized by initMap and reused by every search.
///
/// A search that cannot reach its target leaves the walk to the reached cell nearest to it.
/// Paths run from the end cell back to the start cell, both included.
class AStar {
  public:
    /// One search node; parent is a node index.
    struct Node {
        int x = 0;
        int y = 0;
        int f = 0;
        int g = 0;
        int parent = 0;
    };

    /// How the open heap orders nodes of equal f.
    enum class TieBreak {
        /// The default order, which games' paths follow: the node that entered first stays
        /// nearer the top. On open grids the search floods every cell of equal f.
        kFirstEntered,
        /// The deeper node (larger g, so nearer the target) first: a walk of the same length,
        /// after far fewer expansions on open grids; the walk itself may differ among equally
        /// short ones.
        kDeeperFirst,
    };

    /// Largest supported cell count; keeps node indexes and f values well inside int.
    static constexpr int kMaxCells = 1 << 28;

    AStar();

    /// Sizes the map (all walkable) and clears the search state and the path. False, with the
    /// previous map kept, for a negative size, more than kMaxCells cells or out of memory.
    bool initMap(int width, int height);

    /// Sets every cell of columns x .. x + w - 1, rows y .. y + h - 1 that lies inside the map.
    void updateWalkable(int x, int y, int w, int h, bool walkable);
    /// The same with x and y cut toward zero.
    void updateWalkable(float x, float y, int w, int h, bool walkable);
    /// One cell; false (and nothing changed) when it lies outside the map.
    bool updateWalkable(int column, int row, bool walkable);
    /// False outside the map.
    bool isWalkable(int column, int row) const;

    /// kFirstEntered until set; applies to the searches and heap steps that follow.
    void setTieBreak(TieBreak tieBreak) { this->tieBreak = tieBreak; }
    TieBreak getTieBreak() const { return tieBreak; }

    /// Searches from the start to the target and leaves the walk in getPath(). False, with an
    /// empty path, when no search can run: no map, or the start outside it.
    bool Find(int startX, int startY, int targetX, int targetY);
    /// The same with all four cut toward zero; a NaN coordinate runs no search.
    bool Find(float startX, float startY, float targetX, float targetY);

    const std::vector<AStarPoint>& getPath() const { return path; }
    int getMapWidth() const { return mapWidth; }
    int getMapHeight() const { return mapHeight; }
    int getOpenCount() const { return openCount; }
    int getLastNodeIndex() const { return lastNodeIndex; }
    /// A node of the last search, nullptr outside 0 .. getLastNodeIndex().
    const Node* getNode(int nodeIndex) const {
        return nodeIndex >= 0 && nodeIndex <= lastNodeIndex ? &nodes[nodeIndex] : nullptr;
    }

    // The search steps. They check their arguments and refuse what would leave the tables.

    /// Empties the open heap, the node and cell tables and the path.
    void clearFindHis();
    /// Creates the next node for the cell and pushes it on the open heap. False when the cell
    /// lies outside the map or every node is in use.
    bool OpenNote(const AStarPoint& cell, int f, int g, int parent);
    /// Marks the node's cell closed and pops the heap top (the node taken from it).
    bool CloseNote(int nodeIndex);
    /// Moves the entry at a 1-based heap position up while its f is strictly smaller.
    void HeapAheadSort(int position);
    /// Sinks the heap top to its place; on equal f the entry below moves up.
    void HeapBackSort();
    /// 1-based heap position of a node, -1 when absent. Constant time.
    int GetIndex(int nodeIndex) const;
    bool IsInOpenList(const AStarPoint& cell) const;
    bool IsInCloseList(const AStarPoint& cell) const;
    /// Walkable, not closed neighbours inside the map, in the order left, right, up, down.
    void GetAroundNode(const AStarPoint& cell, std::vector<AStarPoint>& around) const;
    /// Appends the walk from the node back along its parents to the start cell.
    void GetPath(const AStarPoint& start, int nodeIndex);

  private:
    bool inMap(int column, int row) const {
        return column >= 0 && row >= 0 && column < mapWidth && row < mapHeight;
    }
    int cellIndex(int column, int row) const { return row * mapWidth + column; }
    /// Calls visit(neighbour, cell index) for what GetAroundNode lists, in its order, without
    /// building the list.
    template <typename Visit>
    void visitAround(const AStarPoint& cell, Visit&& visit) const;
    // The unchecked work of the steps, inline in AStar.cpp so that a search pays no calls
    // through the library's symbol table; Deeper picks the tie-break at compile time.
    template <bool Deeper>
    inline void openNode(int cellIdx, int x, int y, int f, int g, int parent);
    template <bool Deeper>
    inline void closeTop();
    template <bool Deeper>
    inline void siftUp(int position);
    template <bool Deeper>
    inline void siftDown();
    template <bool Deeper>
    bool search(int startX, int startY, int targetX, int targetY);

    /// An open heap slot: the node with its f beside it, so that ordering the heap reads the
    /// heap alone instead of each node's record (the deeper-first rule reads g there on ties).
    struct HeapEntry {
        int f;
        int node;
    };
    // Grown at initMap to one slot per cell (each opens at most once a search): never overflows.
    std::vector<HeapEntry> openHeap;
    int openCount = 0;
    int lastNodeIndex = -1;
    std::vector<Node> nodes;
    // Each node's 1-based position in the open heap, 0 once closed: finds an open node to
    // re-sort without searching the heap. Apart from the records, so that the heap's moves
    // write into a dense array.
    std::vector<int> heapPosition;
    // A cell's blocked, open and closed flags in one byte, so that looking at a neighbour
    // touches one array; its node and g (meaningful while open or closed) apart, side by
    // side, so that a neighbour already open is compared without reaching its record.
    std::vector<unsigned char> cellState;
    struct CellSlot {
        int node;
        int g;
    };
    std::vector<CellSlot> cellSlot;
    TieBreak tieBreak = TieBreak::kFirstEntered;
    int mapWidth = 0;
    int mapHeight = 0;
    std::vector<AStarPoint> path;
};
