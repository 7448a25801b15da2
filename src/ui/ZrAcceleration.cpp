/*
 * Keeps four doubles in a reference-counted record that init() overwrites in place, so holders of
 * a shared record see its new values, while create() hands out a separate autoreleased one.
 */
#include "ui/ZrAcceleration.h"

namespace velk {

ZrAcceleration::ZrAcceleration(double x, double y, double z, double timestamp)
    : x(x), y(y), z(z), timestamp(timestamp) {}

ZrAcceleration* ZrAcceleration::create(double x, double y, double z, double timestamp) {
    auto* acceleration = new ZrAcceleration(x, y, z, timestamp);
    acceleration->autorelease();
    return acceleration;
}

ZrAcceleration* ZrAcceleration::init(double newX, double newY, double newZ, double newTimestamp) {
    x = newX;
    y = newY;
    z = newZ;
    timestamp = newTimestamp;
    return this;
}

}  // namespace velk
