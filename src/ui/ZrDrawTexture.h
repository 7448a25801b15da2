#pragma once

#include "engine/EngineGeometry.h"

namespace engine {
class EngineNode;
}

namespace velk {

class MutableTexture;

/// Draws a node, with its children, into a texture whose pixels can be read and written.
class ZrDrawTexture {
  public:
    /// The node drawn as it stands in its parent, but at position (0, 0); the area is the rect
    /// (points, parent space with the node at the origin) or else the node's visible bound rect.
    /// Autoreleased; null after a log line when there is nothing to draw or no texture can be
    /// made. The node's position is restored either way.
    static MutableTexture* drawTexture2DMutableFromNode(engine::EngineNode* node,
                                                        const engine::EngineRect* rect);
};

}  // namespace velk
