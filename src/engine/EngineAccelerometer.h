#pragma once

#include <functional>

#include "engine/EngineAccelerometerDelegate.h"

namespace engine {

/// The device accelerometer with its single delegate slot: the sensor is wanted exactly while
/// a delegate is installed.
class EngineAccelerometer {
  public:
    static EngineAccelerometer* sharedAccelerometer();

    /// Installs the delegate (null clears the slot). The slot does not own the delegate: clear
    /// it before the delegate goes away.
    void setDelegate(EngineAccelerometerDelegate* delegate);
    EngineAccelerometerDelegate* getDelegate() const { return delegate_; }
    bool isEnabled() const { return delegate_ != nullptr; }

    /// Lets the host switch the sensor: called with true when the slot gets a delegate and
    /// with false when it is cleared.
    void setSensorHandler(std::function<void(bool enabled)> handler) {
        sensorHandler_ = std::move(handler);
    }

    /// Host entry for one reading; forwarded to the delegate, if any.
    void onAcceleration(double x, double y, double z, double timestamp);

  private:
    EngineAccelerometerDelegate* delegate_ = nullptr;
    std::function<void(bool)> sensorHandler_;
};

}  // namespace engine
