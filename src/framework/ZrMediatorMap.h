#pragma once

#include <map>

#include "framework/IZrMediatorMap.h"

namespace velk {

class IZrInjector;

/// The mediator map of a context. Each entry holds the mediator's reference and one
/// reference to its view.
class ZrMediatorMap : public IZrMediatorMap {
  public:
    /// The injector is not retained (it usually holds this map).
    explicit ZrMediatorMap(IZrInjector* injector) : injector(injector) {}
    /// Removes every mediator that is left.
    ~ZrMediatorMap() override;

    ZrMediator* createMediator(engine::EngineObject* view, const std::string& className) override;
    void removeMediator(ZrMediator* mediator) override;
    bool haveMediator(engine::EngineObject* view) override;
    void removeMediatorByView(engine::EngineObject* view) override;

    /// The view's mediator, or null.
    ZrMediator* getMediator(engine::EngineObject* view) const;
    /// removeMediator of every mediator, in no particular order.
    void removeAllMediators();
    std::size_t getMediatorCount() const { return mediatorsByView.size(); }

  private:
    IZrInjector* injector;
    std::map<engine::EngineObject*, ZrMediator*> mediatorsByView;
};

}  // namespace velk
