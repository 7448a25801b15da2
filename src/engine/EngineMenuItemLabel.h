#pragma once

#include "engine/EngineMenuItem.h"

namespace engine {

/// A menu item that shows a label (any node: a system-font or bitmap-font label) and takes its
/// size.
class EngineMenuItemLabel : public EngineMenuItem {
  public:
    /// Null when the label is null.
    static EngineMenuItemLabel* create(EngineNode* label);
    bool initWithLabel(EngineNode* label);

    EngineNode* getLabel() const { return label_; }
    /// Replaces the shown label; null is refused.
    void setLabel(EngineNode* label);

  private:
    EngineMenuItemLabel() = default;
    EngineNode* label_ = nullptr;  // a child
};

}  // namespace engine
