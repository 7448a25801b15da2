#pragma once

#include "framework/IZrHaveObjectGetter.h"
#include "framework/ZrHaveEventDispatcher.h"

namespace velk {

class IZrCommandMap;
class IZrInjector;
class IZrMediatorMap;

/// A short-lived action run for one event: created by the command map, injected, given the
/// event, executed and destroyed. Subclasses override execute().
class ZrCommand : public IZrHaveObjectGetter, public ZrHaveEventDispatcher {
  public:
    ZrCommand() = default;
    ~ZrCommand() override;

    /// Fetches the mediator map, the command map, the dispatcher and the injector.
    void sysInject() override;
    /// Keeps (and retains) the event being handled.
    virtual void autoInit(ZrEvent* event);
    /// userInject(), execute(), then dispose() unless autoDispose was cleared.
    virtual void autoExecute();
    virtual void execute() {}
    /// Gives up the command's own reference, which destroys it.
    virtual void dispose();

    ZrEvent* getEvent() const { return event; }
    IZrMediatorMap* getMediatorMap() const { return mediatorMap; }
    IZrCommandMap* getCommandMap() const { return commandMap; }
    IZrInjector* getInjector() const { return injector; }
    bool getAutoDispose() const { return autoDispose; }
    void setAutoDispose(bool value) { autoDispose = value; }

  protected:
    IZrMediatorMap* mediatorMap = nullptr;
    IZrCommandMap* commandMap = nullptr;
    IZrInjector* injector = nullptr;
    ZrEvent* event = nullptr;
    bool autoDispose = true;
};

}  // namespace velk
