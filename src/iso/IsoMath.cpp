/*
 * Projects grid positions to the screen and back, and orders ground boxes by depth. Sorting
 * reduces objects to boxes, links each box to those it is in front of, and runs a topological sort
 * over that graph. Only the indexes of the last sort are kept, so a new sort or a direct tpsort
 * call replaces them.
 */
#include "iso/IsoMath.h"

#include <cstddef>

#include "engine/EngineDirector.h"
#include "iso/IsoObject.h"

using engine::EnginePoint;

namespace {

constexpr float kUnit = 32.0f;

float contentScale() {
    // The factor is used as a divisor, so zero or a negative one falls back to 1.
    float s = engine::EngineDirector::sharedDirector()->getContentScaleFactor();
    return s > 0 ? s : 1.0f;
}

// An edge from i to j wherever box i is in front of box j.
IsoMath::Graph frontGraph(const std::vector<IsoRect>& rects) {
    // Compares every ordered pair, so the cost grows with the square of the count. Equal depths
    // get no edge either way. Depth sums 1, 3 and 2 give edges 1 to 0, 1 to 2 and 2 to 0, which
    // sort to 1, 2, 0.
    IsoMath::Graph graph(rects.size());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        for (std::size_t j = 0; j < rects.size(); ++j) {
            if (i != j && rects[i].isFrontOf(rects[j])) {
                graph[i].push_back(static_cast<int>(j));
            }
        }
    }
    return graph;
}

}  // namespace

EnginePoint IsoMath::isoToScreenPoint(float x, float y, float z) {
    const float s = contentScale();
    // At scale 1 the point (3, 1, 0) lands on (64, -64); raising z to 1 lifts it to (64, -32).
    return EnginePoint((x - y) * kUnit / s, -((x + y) * 0.5f - z) * kUnit / s);
}

EnginePoint IsoMath::isoToScreenPoint(const IsoPoint& point) {
    return isoToScreenPoint(point.x, point.y, point.z);
}

IsoPoint IsoMath::screenToIsoPoint(float x, float y) {
    const float s = contentScale();
    // 0.03125 is 1/32, so a recovers x - y and b recovers (x + y) / 2. From (64, -64) at scale 1
    // both are 2, giving back x = 3 and y = 1.
    const float a = x * s * 0.03125f;
    const float b = y * s * -0.03125f;
    return IsoPoint(a * 0.5f + b, b - a * 0.5f, 0);
}

IsoPoint IsoMath::screenToIsoPoint(const EnginePoint& point) {
    return screenToIsoPoint(point.x, point.y);
}

void IsoMath::sortIsoObjects(const std::vector<IsoObject*>& objects) {
    std::vector<IsoRect> rects;
    rects.reserve(objects.size());
    for (IsoObject* object : objects) {
        // A missing object sorts like an empty box at the origin rather than crashing.
        rects.push_back(object != nullptr ? object->isoRect : IsoRect());
    }
    sortIsoRects(rects);
}

void IsoMath::sortIsoRects(const std::vector<IsoRect>& rects) {
    tpsort(frontGraph(rects));
}

void IsoMath::caldegree(const Graph& graph, std::vector<int>& degrees) {
    degrees.assign(graph.size(), 0);
    for (const std::vector<int>& edges : graph) {
        for (int target : edges) {
            // tpsort skips the same out-of-range targets; the two checks must agree or its
            // countdown would not match these counts.
            if (target >= 0 && static_cast<std::size_t>(target) < graph.size()) {
                ++degrees[static_cast<std::size_t>(target)];
            }
        }
    }
}

const std::vector<int>& IsoMath::tpsort(const Graph& graph) {
    std::vector<int> degrees;
    caldegree(graph, degrees);
    sorted_.clear();
    sorted_.reserve(graph.size());
    // The result doubles as the queue: entries before `next` are taken, the rest wait.
    for (std::size_t i = 0; i < graph.size(); ++i) {
        if (degrees[i] == 0) {
            sorted_.push_back(static_cast<int>(i));
        }
    }
    for (std::size_t next = 0; next < sorted_.size(); ++next) {
        for (int target : graph[static_cast<std::size_t>(sorted_[next])]) {
            // A repeated edge was counted once per occurrence and is taken off the same way, so a
            // node reaches zero, and enters the queue, once.
            if (target >= 0 && static_cast<std::size_t>(target) < graph.size() &&
                --degrees[static_cast<std::size_t>(target)] == 0) {
                sorted_.push_back(target);
            }
        }
    }
    return sorted_;
}
