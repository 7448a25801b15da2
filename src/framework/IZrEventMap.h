#pragma once

#include <string>

#include "framework/IZrEventDispatcher.h"

namespace velk {

/// Bookkeeping of the listeners an object added to dispatchers, so that it can remove them
/// all at once.
class IZrEventMap : public engine::EngineObject {
  public:
    virtual void mapListener(IZrEventDispatcher* dispatcher, int type, engine::EngineObject* target,
                             ZrEventSelector selector, int priority = 0) = 0;
    virtual void unmapListener(IZrEventDispatcher* dispatcher, int type,
                               engine::EngineObject* target, ZrEventSelector selector) = 0;
    virtual void unmapListeners() = 0;
    virtual std::string getClassName() = 0;
};

}  // namespace velk
