#pragma once

#include "framework/IZrHaveObjectGetter.h"
#include "framework/ZrHaveEventDispatcher.h"

namespace velk {

class IZrMediatorMap;
class ZrEventMap;

/// Drives one view: created by the mediator map, injected, given its view, registered, and
/// removed with every listener it added through its event map.
class ZrMediator : public IZrHaveObjectGetter, public ZrHaveEventDispatcher {
  public:
    ZrMediator() = default;
    ~ZrMediator() override;

    /// Fetches the dispatcher.
    void sysInject() override;
    /// Keeps (and retains) the view.
    virtual void injevtView(engine::EngineObject* view);
    virtual engine::EngineObject* getView();
    virtual void onRegister() = 0;
    /// Removes the event map's listeners and lets go of the view.
    virtual void onRemove();

    /// Fetched on first use.
    IZrMediatorMap* getMediatorMap();
    /// Created on first use, bound to this mediator's dispatcher.
    ZrEventMap* getEventMap();
    void mapEventListener(IZrEventDispatcher* dispatcher, int type, engine::EngineObject* target,
                          ZrEventSelector selector, int priority = 0);
    void unmapEventListener(IZrEventDispatcher* dispatcher, int type, engine::EngineObject* target,
                            ZrEventSelector selector);

  protected:
    engine::EngineObject* view = nullptr;
    IZrMediatorMap* mediatorMap = nullptr;
    ZrEventMap* eventMap = nullptr;
};

}  // namespace velk
