/*
 * Carries one touch report to listeners, holding references to the hit node, touch and engine
 * event for as long as it lives. The constructor takes the references and copies the location, and
 * the destructor gives them back. The typed getters cast the current target on each call, so their
 * answers follow the event from node to node.
 */
#include "ui/ZrTouchEvent.h"

#include <typeinfo>

#include "engine/EngineEvent.h"
#include "engine/EngineNode.h"
#include "engine/EngineSprite.h"
#include "engine/EngineTouch.h"
#include "ui/ZrBaseButton.h"
#include "ui/ZrMovieClip.h"
#include "ui/ZrTextNode.h"

namespace velk {

namespace {

// Script listeners receive touch events under their own class name.
struct ScriptName {
    // Runs during static initialisation, through the constant below, so the name is registered
    // without an explicit call.
    ScriptName() { ZrEvent::registerScriptTypeName(typeid(ZrTouchEvent), "ZrTouchEvent"); }
};
const ScriptName kScriptName;

template <typename T>
void hold(T*& slot, T* value) {
    slot = value;
    if (value != nullptr) {
        value->retain();
    }
}

template <typename T>
void drop(T*& slot) {
    T* value = slot;
    // Cleared before the release, so code run by that release cannot find the old pointer here.
    slot = nullptr;
    if (value != nullptr) {
        value->release();
    }
}

}  // namespace

ZrTouchEvent::ZrTouchEvent(int type, engine::EngineTouch* touch, engine::EngineEvent* event,
                           engine::EngineNode* originTarget)
    : ZrEvent(type) {
    hold(pOriginTarget, originTarget);
    hold(pTouch, touch);
    hold(pEvent, event);
    if (touch != nullptr) {
        // A copy, so later movement of the touch does not alter this event.
        location = touch->getLocation();
    }
}

ZrTouchEvent::~ZrTouchEvent() {
    drop(pEvent);
    drop(pTouch);
    drop(pOriginTarget);
}

ZrTouchEvent* ZrTouchEvent::create(int type, engine::EngineTouch* touch, engine::EngineEvent* event,
                                   engine::EngineNode* originTarget) {
    auto* created = new ZrTouchEvent(type, touch, event, originTarget);
    // A caller that needs the event beyond the current autorelease pool must retain it.
    created->autorelease();
    return created;
}

engine::EngineNode* ZrTouchEvent::getNodeTarget() const {
    return dynamic_cast<engine::EngineNode*>(pTargert);
}

engine::EnginePoint ZrTouchEvent::getTouchLocationLocal(engine::EngineNode* node) const {
    // Converted from the stored location at call time, so it reflects the node's placement now.
    return node != nullptr ? node->convertToNodeSpace(location) : location;
}

ZrTextNode* ZrTouchEvent::getTextTarget() const {
    return dynamic_cast<ZrTextNode*>(pTargert);
}

ZrBaseButton* ZrTouchEvent::getButtonTarget() const {
    return dynamic_cast<ZrBaseButton*>(pTargert);
}

ZrMovieClip* ZrTouchEvent::getMovieClipTarget() const {
    return dynamic_cast<ZrMovieClip*>(pTargert);
}

ZrSimpleSprite* ZrTouchEvent::getSimpleSpriteTarget() const {
    return dynamic_cast<ZrSimpleSprite*>(pTargert);
}

engine::EngineSprite* ZrTouchEvent::getSpriteTarget() const {
    return dynamic_cast<engine::EngineSprite*>(pTargert);
}

}  // namespace velk
