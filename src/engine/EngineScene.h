#pragma once

#include "engine/EngineNode.h"

namespace engine {

/// The root of a tree that the director runs; it covers the window.
class EngineScene : public EngineNode {
  public:
    static EngineScene* node();
    bool init() override;
};

}  // namespace engine
