#pragma once

namespace engine {

/// One accelerometer reading as the host delivers it (axes and timestamp in the host's units).
struct EngineAcceleration {
    double x = 0;
    double y = 0;
    double z = 0;
    double timestamp = 0;
};

/// Receives the readings while it is the accelerometer's delegate.
class EngineAccelerometerDelegate {
  public:
    virtual ~EngineAccelerometerDelegate() = default;
    virtual void didAccelerate(const EngineAcceleration& acceleration) = 0;
};

}  // namespace engine
