/*
 * Passes the host's sensor readings to the one installed delegate, and tells the host's handler
 * when the slot goes from empty to filled or back.
 */
#include "engine/EngineAccelerometer.h"

namespace engine {

EngineAccelerometer* EngineAccelerometer::sharedAccelerometer() {
    static auto* accelerometer = new EngineAccelerometer();
    return accelerometer;
}

void EngineAccelerometer::setDelegate(EngineAccelerometerDelegate* delegate) {
    bool wasEnabled = delegate_ != nullptr;
    delegate_ = delegate;
    bool enabled = delegate_ != nullptr;
    // Replacing one delegate by another leaves both flags true, so the handler is not called
    // again.
    if (enabled != wasEnabled && sensorHandler_) {
        auto handler = sensorHandler_;  // the handler may replace itself
        handler(enabled);
    }
}

void EngineAccelerometer::onAcceleration(double x, double y, double z, double timestamp) {
    if (delegate_ == nullptr) {
        return;
    }
    EngineAcceleration reading;
    reading.x = x;
    reading.y = y;
    reading.z = z;
    reading.timestamp = timestamp;
    delegate_->didAccelerate(reading);
}

}  // namespace engine
