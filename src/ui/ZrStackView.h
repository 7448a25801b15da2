#pragma once

#include "engine/EngineObject.h"

namespace engine {
class EngineArray;
class EngineNode;
}  // namespace engine

namespace velk {

/// Shows one view of an ordered list inside a container node, like the pages of a tab set;
/// the shown view stays shown when views before or after it come and go.
class ZrStackView : public engine::EngineObject {
  public:
    /// Autoreleased. `views` may be null (an empty list).
    static ZrStackView* node(engine::EngineNode* container, engine::EngineArray* views,
                             int showIndex);

    ZrStackView() = default;
    ~ZrStackView() override;
    bool init(engine::EngineNode* container, engine::EngineArray* views, int showIndex);

    /// Nothing when the view is shown already; an index outside the views is refused (with
    /// a log line).
    void setCurrentShowIndex(int index);
    void setCurrentShowView(engine::EngineNode* view);
    int getCurrentShowIndex() const { return currentShowIndex; }
    /// Empties the container and puts the current view in it.
    void refreshContainer();
    /// Retains the new list and releases the old one.
    void setViews(engine::EngineArray* views);
    engine::EngineArray* getViews() const { return views; }
    engine::EngineNode* getContainer() const { return container; }

    /// At the index (appended for -1); returns the index used, -1 when refused.
    int addElement(engine::EngineNode* view, int index);
    bool removeElement(engine::EngineNode* view);
    /// -1 means the last view.
    bool removeElement(int index);

  private:
    engine::EngineArray* views = nullptr;
    int currentShowIndex = 0;
    engine::EngineNode* container = nullptr;
};

}  // namespace velk
