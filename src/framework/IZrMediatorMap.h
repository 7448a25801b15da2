#pragma once

#include <string>

#include "engine/EngineObject.h"

namespace velk {

class ZrMediator;

/// Attaches at most one mediator, created by class name, to each view object.
class IZrMediatorMap : public engine::EngineObject {
  public:
    /// The view's mediator, created and registered when it has none; null when the class
    /// cannot be made. The map owns it.
    virtual ZrMediator* createMediator(engine::EngineObject* view,
                                       const std::string& className) = 0;
    virtual void removeMediator(ZrMediator* mediator) = 0;
    virtual bool haveMediator(engine::EngineObject* view) = 0;
    virtual void removeMediatorByView(engine::EngineObject* view) = 0;
};

}  // namespace velk
