/*
 * A static front for one accelerometer delegate, which holds the subscriptions, the threshold and
 * the records; only the open flag and the id counter live here. Opening installs that delegate in
 * the engine, whose readings then reach didAccelerate(). Subscribing stores the callback first and
 * opens afterwards, and removing an id closes the sensor once both kinds of subscription are gone.
 */
#include "ui/ZrAccelerometer.h"

#include "engine/EngineAccelerometer.h"
#include "ui/ZrAcceleration.h"
#include "ui/ZrAccelerometerDelegate.h"

namespace velk {

bool ZrAccelerometer::isOpened = false;
int ZrAccelerometer::index = 0;

ZrAccelerometerDelegate* ZrAccelerometer::getDelegate() {
    // Made on first use rather than at load time, so that it cannot run before the engine's
    // own statics; nothing can observe the difference.
    static auto* delegate = new ZrAccelerometerDelegate();
    return delegate;
}

bool ZrAccelerometer::open() {
    if (isOpened) {
        return false;
    }
    // Cleared before the delegate is installed, so that the first reading adds to zero.
    getDelegate()->allAcceleration->init(0, 0, 0, 0);
    engine::EngineAccelerometer::sharedAccelerometer()->setDelegate(getDelegate());
    isOpened = true;
    return true;
}

void ZrAccelerometer::close() {
    if (isOpened) {
        engine::EngineAccelerometer::sharedAccelerometer()->setDelegate(nullptr);
        isOpened = false;
    }
}

int ZrAccelerometer::open(int target, int function) {
    int id = ++index;
    getDelegate()->addCallback(id, target, function);
    // When already open this returns early, so a second subscriber does not reset the running
    // sums.
    open();
    return id;
}

int ZrAccelerometer::open(engine::EngineObject* object, engine::EngineSelectorCallFuncO callback) {
    int id = ++index;
    getDelegate()->addCallback(id, object, callback);
    open();
    return id;
}

void ZrAccelerometer::close(int id) {
    getDelegate()->delCallback(id);
    // Also reached for an unknown id: with no subscriptions, a sensor started by the plain open()
    // is closed here.
    if (getDelegate()->isEmpty()) {
        close();
    }
}

void ZrAccelerometer::setDistance(double value) {
    getDelegate()->distance = value;
}

double ZrAccelerometer::getDistance() {
    return getDelegate()->distance;
}

bool ZrAccelerometer::getIsOpened() {
    return isOpened;
}

ZrAcceleration* ZrAccelerometer::getZrAcceleration(bool isSetRead) {
    const ZrAcceleration* stored = getDelegate()->newAcceleration;
    // A copy, because the next kept reading overwrites the stored record in place.
    ZrAcceleration* copy =
        ZrAcceleration::create(stored->x, stored->y, stored->z, stored->timestamp);
    if (isSetRead) {
        setIsNew();
    }
    return copy;
}

ZrAcceleration* ZrAccelerometer::getCurrentZrAcceleration() {
    return getDelegate()->currentAcceleration;
}

ZrAcceleration* ZrAccelerometer::getAllZrAcceleration() {
    return getDelegate()->allAcceleration;
}

void ZrAccelerometer::setIsNew() {
    getDelegate()->isNew = false;
}

bool ZrAccelerometer::getIsNew() {
    return getDelegate()->isNew;
}

}  // namespace velk
