/*
 * Keeps a finger's last two view positions and converts them to GL coordinates anew on each
 * request.
 */
#include "engine/EngineTouch.h"

#include "engine/EngineDirector.h"

namespace engine {

EngineTouch* EngineTouch::create() {
    auto* touch = new EngineTouch();
    touch->autorelease();
    return touch;
}

void EngineTouch::setTouchInfo(int id, float x, float y) {
    id_ = id;
    EnginePoint now(x, y);
    // Without started_, a new touch would seem to jump from the default point to its first
    // position.
    previous_ = started_ ? location_ : now;
    location_ = now;
    started_ = true;
}

EnginePoint EngineTouch::getLocation() const {
    return EngineDirector::sharedDirector()->convertToGL(location_);
}

EnginePoint EngineTouch::getPreviousLocation() const {
    return EngineDirector::sharedDirector()->convertToGL(previous_);
}

}  // namespace engine
