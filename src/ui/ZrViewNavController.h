#pragma once

#include <map>

#include "engine/EngineGeometry.h"
#include "engine/EngineObject.h"

namespace engine {
class EngineArray;
class EngineNode;
}  // namespace engine

namespace velk {

class ZrBaseButton;
class ZrEvent;
class ZrStackView;
class ZrTabControl;

/// Joins a tab control and a stack view: clicking a tab button shows the view of the same
/// index. When asked, it remembers where each view (a grid scroller) was scrolled to and
/// scrolls it back there when the view is shown again.
class ZrViewNavController : public engine::EngineObject {
  public:
    /// Autoreleased; null (with a log line) without a container.
    static ZrViewNavController* node(engine::EngineNode* container, engine::EngineArray* buttons,
                                     engine::EngineArray* views, int initialIndex,
                                     bool rememberPositions);

    ZrViewNavController() = default;
    /// Takes its click listeners off the buttons it still knows.
    ~ZrViewNavController() override;
    bool init(engine::EngineNode* container, engine::EngineArray* buttons,
              engine::EngineArray* views, int initialIndex, bool rememberPositions);

    /// Selects the tab and shows its view; an index outside the views changes nothing.
    void changeSelectIndex(int index);
    void changeNav(ZrBaseButton* button);
    void onBtnClick(ZrEvent* event);
    int getCurrentSelectIndex() const;
    ZrStackView* getStackView() const { return stackView; }
    ZrTabControl* getTabControl() const { return tabControl; }
    /// The saved container positions by view index.
    const std::map<int, engine::EnginePoint>& getSavedPositions() const { return savedPositions; }

  private:
    bool rememberPositions = false;
    ZrTabControl* tabControl = nullptr;
    ZrStackView* stackView = nullptr;
    std::map<int, engine::EnginePoint> savedPositions;
};

}  // namespace velk
