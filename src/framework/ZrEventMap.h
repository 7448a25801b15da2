#pragma once

#include <map>
#include <vector>

#include "framework/EventMapNode.h"
#include "framework/IZrEventMap.h"

namespace velk {

/// The event map of mediators, actors and widgets. Destroying it removes every listener it
/// added.
class ZrEventMap : public IZrEventMap {
  public:
    /// Autoreleased, without a default dispatcher.
    static ZrEventMap* create();
    ZrEventMap() = default;
    /// Retains the default dispatcher.
    explicit ZrEventMap(IZrEventDispatcher* defaultDispatcher);
    ~ZrEventMap() override;

    void mapListener(IZrEventDispatcher* dispatcher, int type, engine::EngineObject* target,
                     ZrEventSelector selector, int priority = 0) override;
    void unmapListener(IZrEventDispatcher* dispatcher, int type, engine::EngineObject* target,
                       ZrEventSelector selector) override;
    void unmapListeners() override;
    /// "velk::ZrEventMap"
    std::string getClassName() override;

    IZrEventDispatcher* getDefaultDispatcher() const { return defaultDispatcher; }

  private:
    IZrEventDispatcher* defaultDispatcher = nullptr;
    std::map<int, std::vector<EventMapNode*>> nodesByType;
};

}  // namespace velk
