#pragma once

#include "framework/ZrContext.h"

/// The example's context: the model as a singleton, preparation and tea commands, and the
/// two mood commands (CommandSad once only).
class DrinkContext : public velk::ZrContext {
  public:
    using velk::ZrContext::ZrContext;
    void startup() override;
};
