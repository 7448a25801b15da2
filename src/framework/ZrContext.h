#pragma once

#include "framework/ZrContextBase.h"

namespace velk {

class ZrCommandMap;
class ZrInjector;
class ZrMediatorMap;
class ZrObjectGetter;

/// One framework instance: a dispatcher, an injector, a command map, a mediator map and an
/// object getter, mapped in the injector under "IZrEventDispatcher", "IZrInjector",
/// "IZrCommandMap", "IZrMediatorMap" and "ZrObjectGetter" (injection name "").
///
/// A game derives from it and maps its commands, mediators and models in startup(), which
/// the owner calls once the context is constructed (create() does both).
class ZrContext : public ZrContextBase {
  public:
    /// The dispatcher is retained; null means the context-wide dispatcher, on which actors
    /// raise their events.
    explicit ZrContext(IZrEventDispatcher* dispatcher = nullptr);
    /// Unmaps every command, removes every mediator, then lets go of the framework objects.
    ~ZrContext() override;

    /// A plain context, started and autoreleased.
    static ZrContext* create(IZrEventDispatcher* dispatcher = nullptr);

    virtual void startup() {}

    ZrInjector* getInjector() const { return injector; }
    ZrCommandMap* getCommandMap() const { return commandMap; }
    ZrMediatorMap* getMediatorMap() const { return mediatorMap; }
    ZrObjectGetter* getObjectGetter() const { return objectGetter; }

  private:
    IZrEventDispatcher* dispatcher;
    ZrInjector* injector;
    ZrObjectGetter* objectGetter;
    ZrCommandMap* commandMap;
    ZrMediatorMap* mediatorMap;
};

}  // namespace velk
