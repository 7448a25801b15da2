#pragma once

#include "engine/EngineColor.h"
#include "engine/EngineGeometry.h"
#include "engine/EngineNode.h"

/// Draws one line with the engine's drawing primitives, in its own space.
class SampleLineNode : public engine::EngineNode {
  public:
    static SampleLineNode* create(const engine::EnginePoint& from, const engine::EnginePoint& to,
                                  const engine::EngineColor4B& color, float width);

    void draw() override;

  private:
    engine::EnginePoint from_;
    engine::EnginePoint to_;
    engine::EngineColor4B color_{255, 255, 255, 255};
    float width_ = 1;
};
