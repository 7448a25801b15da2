#pragma once

// One drag report as the touch router delivers it to a widget's move handler: a touch whose
// previous and current locations are the given GL points.

#include "engine/EngineDirector.h"
#include "engine/EngineTouch.h"
#include "ui/ZrTouchEvent.h"

namespace uitest {

inline velk::ZrTouchEvent* touchStep(int type, engine::EngineNode* target, float fromX, float fromY,
                                     float toX, float toY) {
    const float h = engine::EngineDirector::sharedDirector()->getWinSize().height;
    engine::EngineTouch* touch = engine::EngineTouch::create();
    touch->setTouchInfo(1, fromX, h - fromY);
    touch->setTouchInfo(1, toX, h - toY);
    return velk::ZrTouchEvent::create(type, touch, nullptr, target);
}

}  // namespace uitest
