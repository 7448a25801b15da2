#pragma once

#include <vector>

#include "engine/EngineGeometry.h"
#include "iso/IsoPoint.h"
#include "iso/IsoRect.h"

class IsoObject;

/// Conversions between grid positions and screen points, and the drawing order of objects.
///
/// One grid unit along x moves 32 pixels right and 16 down, along y 32 left and 16 down, along
/// z 32 up; points are pixels divided by the director's content scale factor.
class IsoMath {
  public:
    /// Edges out of each node, ascending.
    using Graph = std::vector<std::vector<int>>;

    static engine::EnginePoint isoToScreenPoint(float x, float y, float z);
    static engine::EnginePoint isoToScreenPoint(const IsoPoint& point);
    /// The inverse for z = 0; fractions are kept (round() or cut them for cells).
    static IsoPoint screenToIsoPoint(float x, float y);
    static IsoPoint screenToIsoPoint(const engine::EnginePoint& point);

    /// Orders the objects front to back by their ground boxes and keeps the order as indexes
    /// into the vector (getSortedIndexes). Equal boxes keep their order of index.
    void sortIsoObjects(const std::vector<IsoObject*>& objects);
    /// The same for bare ground boxes.
    void sortIsoRects(const std::vector<IsoRect>& rects);
    /// The result of the last sort, front first.
    const std::vector<int>& getSortedIndexes() const { return sorted_; }

    /// In-degree of every node of the graph.
    static void caldegree(const Graph& graph, std::vector<int>& degrees);
    /// Topological order by removal of sources through a first-in first-out queue, sources
    /// taken in index order; stored as the sort result and returned. Nodes on a cycle (which
    /// the depth relation cannot make) are left out.
    const std::vector<int>& tpsort(const Graph& graph);

  private:
    std::vector<int> sorted_;
};
