#pragma once

#include "engine/EngineObject.h"
#include "framework/ZrHaveEventDispatcher.h"

namespace velk {

/// An engine object that raises events on the dispatcher of its framework instance.
class ZrContextBase : public engine::EngineObject, public ZrHaveEventDispatcher {
  public:
    ZrContextBase() = default;
};

}  // namespace velk
