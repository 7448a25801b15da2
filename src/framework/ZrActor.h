#pragma once

#include "framework/IZrHaveObjectGetter.h"
#include "framework/ZrBaseActor.h"

namespace velk {

/// Base of models: an injectable object bound to the context-wide dispatcher.
class ZrActor : public IZrHaveObjectGetter, public ZrBaseActor {
  public:
    ZrActor() = default;
};

}  // namespace velk
