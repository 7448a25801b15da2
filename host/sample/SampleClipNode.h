#pragma once

#include "engine/EngineGeometry.h"
#include "engine/EngineNode.h"

/// Clips its subtree to a rectangle in window points with the GL scissor box; a clip inside a
/// clip draws only the intersection of the two boxes.
class SampleClipNode : public engine::EngineNode {
  public:
    static SampleClipNode* create(const engine::EngineRect& box);

    void visit() override;

  private:
    engine::EngineRect box_;
};
