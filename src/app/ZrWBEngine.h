#pragma once

#include "engine/EngineObject.h"

/// The social-sharing engine's place holder: no sharing service exists on this platform, and
/// scripts see the class with no members.
class ZrWBEngine : public engine::EngineObject {
  public:
    ZrWBEngine() = default;
};
