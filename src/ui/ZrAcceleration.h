#pragma once

#include "engine/EngineObject.h"

namespace velk {

/// One accelerometer reading, in the engine's units (g on each axis, seconds), never scaled.
class ZrAcceleration : public engine::EngineObject {
  public:
    ZrAcceleration(double x, double y, double z, double timestamp);
    /// Autoreleased.
    static ZrAcceleration* create(double x, double y, double z, double timestamp);
    /// Overwrites all four values; returns the record itself.
    ZrAcceleration* init(double x, double y, double z, double timestamp);

    double x;
    double y;
    double z;
    double timestamp;
};

}  // namespace velk
