#pragma once

#include "engine/EngineMenuItem.h"

namespace engine {

/// A menu item that shows one of three nodes: the normal one, the selected one while a finger
/// is on it (the normal one when there is none), the disabled one while disabled (the normal
/// one when there is none). It takes the normal node's size.
class EngineMenuItemSprite : public EngineMenuItem {
  public:
    /// Null when normal is null; selected and disabled may be null.
    static EngineMenuItemSprite* create(EngineNode* normal, EngineNode* selected = nullptr,
                                        EngineNode* disabled = nullptr);
    bool initWithNodes(EngineNode* normal, EngineNode* selected, EngineNode* disabled);

    EngineNode* getNormalImage() const { return normal_; }
    EngineNode* getSelectedImage() const { return selected_; }
    EngineNode* getDisabledImage() const { return disabled_; }
    /// Null is refused for the normal image.
    void setNormalImage(EngineNode* node);
    void setSelectedImage(EngineNode* node);
    void setDisabledImage(EngineNode* node);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

  protected:
    EngineMenuItemSprite() = default;

  private:
    void replace(EngineNode*& slot, EngineNode* node);
    void showCurrent();

    EngineNode* normal_ = nullptr;  // children
    EngineNode* selected_ = nullptr;
    EngineNode* disabled_ = nullptr;
};

}  // namespace engine
