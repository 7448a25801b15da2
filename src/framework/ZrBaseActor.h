#pragma once

#include "framework/ZrHaveEventDispatcher.h"

namespace velk {

class ZrEventMap;

/// Raises and receives events on the context-wide dispatcher; the listeners it adds through
/// its event map are removed when it is destroyed.
class ZrBaseActor : public ZrHaveEventDispatcher {
  public:
    ZrBaseActor();
    ~ZrBaseActor() override;
    ZrBaseActor(const ZrBaseActor&) = delete;
    ZrBaseActor& operator=(const ZrBaseActor&) = delete;

    /// Created on first use, bound to the actor's dispatcher.
    ZrEventMap* getEventMap();
    void mapEventListener(IZrEventDispatcher* dispatcher, int type, engine::EngineObject* target,
                          ZrEventSelector selector, int priority = 0);
    void unmapEventListener(IZrEventDispatcher* dispatcher, int type, engine::EngineObject* target,
                            ZrEventSelector selector);

  private:
    ZrEventMap* eventMap = nullptr;
};

}  // namespace velk
