/*
 * Finds the topmost touched node, turns it into a retained list of ancestors and delivers events
 * along such a list. A hit test starts with initOneTouch, which resets the two shared globals;
 * visitChildren and visitDoNode then call each other, depth first, until a node claims the point.
 * genTouchTrackList walks from a node up to the root, and deliverAlongTrack hands one event to the
 * dispatchers found on the list. The globals describe the latest hit test only, so
 * dispatchEventBytrackFromBottomToTop must run before another test if its event is to carry the
 * right origin.
 */
#include "ui/touchable.h"

#include <algorithm>

#include "engine/EngineDirector.h"
#include "engine/EngineNode.h"
#include "engine/EngineScene.h"
#include "engine/EngineTouch.h"
#include "framework/ZrBaseEventDispatcher.h"
#include "framework/ZrObjectEventDispathcerCenter.h"
#include "ui/ZrTouchEvent.h"

namespace velk {
namespace touchable {

using engine::EngineNode;

engine::EnginePoint touchLocation;
EngineNode* pHitNode = nullptr;

void initOneTouch(engine::EngineTouch* touch, engine::EngineEvent* /*event*/) {
    pHitNode = nullptr;
    touchLocation = touch != nullptr ? touch->getLocation() : engine::EnginePoint();
}

bool visitChildren(EngineNode* node, int depth) {
    // The array is ordered by z order, so from the back is topmost first. Nothing can change
    // it while a hit test runs: no listener is called before the test is over.
    const auto& children = node->getChildren()->data();
    // The test compares before it decrements, so 3 children are visited as 2, 1, 0 and an empty
    // array is not entered, although the index is unsigned.
    for (std::size_t i = children.size(); i-- > 0;) {
        if (visitDoNode(static_cast<EngineNode*>(children[i]), depth + 1)) {
            return true;
        }
    }
    return false;
}

bool visitDoNode(EngineNode* node, int depth) {
    // The two flags first: they are the cheap way to skip a subtree.
    if (!node->isVisible() || !node->isTouchEnable || node->isSureTouchNotInSelf(touchLocation)) {
        return false;
    }
    if (visitChildren(node, depth)) {
        return true;
    }
    if (checkHitNodeRect(node)) {
        pHitNode = node;
        return true;
    }
    return false;
}

bool checkHitNodeRect(EngineNode* node) {
    return node->isTouchHitSelf(touchLocation);
}

EngineNode* hitTest(engine::EngineTouch* touch, engine::EngineEvent* event) {
    initOneTouch(touch, event);
    EngineNode* scene = engine::EngineDirector::sharedDirector()->getRunningScene();
    if (scene == nullptr) {
        return nullptr;
    }
    // Only the children are tested, so the scene's own visibility and touch flags play no part and
    // a miss still yields the scene.
    if (!visitChildren(scene, 0)) {
        pHitNode = scene;
    }
    return pHitNode;
}

void genTouchTrackList(EngineNode* node, ZrTouchTrack& list) {
    // This may drop the last reference the old track held, so node must be kept alive by something
    // other than this list.
    releaseTrack(list);
    EngineNode* start = node;
    for (EngineNode* n = node; n != nullptr; n = n->getParent()) {
        if (!n->isTouchChildren) {
            // There is no break, so the outermost capturing ancestor wins. With root > panel >
            // list > cell, a hit on cell and both panel and list capturing, the track is panel,
            // root.
            start = n;
        }
    }
    for (EngineNode* n = start; n != nullptr; n = n->getParent()) {
        n->retain();
        list.push_back(n);
    }
}

void releaseTrack(ZrTouchTrack& list) {
    ZrTouchTrack old;
    // Emptied before any release, so code that a release sets off finds no half-released nodes in
    // the list.
    old.swap(list);
    for (EngineNode* node : old) {
        node->release();
    }
}

bool trackContains(const ZrTouchTrack& list, const EngineNode* node) {
    return std::find(list.begin(), list.end(), node) != list.end();
}

void deliverAlongTrack(ZrTouchEvent* event, const ZrTouchTrack& list, std::size_t count,
                       const std::function<bool(EngineNode*)>& accept) {
    ZrObjectEventDispathcerCenter* center = ZrObjectEventDispathcerCenter::instance();
    count = std::min(count, list.size());
    for (std::size_t i = 0; i < count; ++i) {
        EngineNode* node = list[i];
        if (accept && !accept(node)) {
            continue;
        }
        ZrBaseEventDispatcher* dispatcher = center->getEventDispatcherByNode(node);
        if (dispatcher == nullptr) {
            continue;
        }
        dispatcher->dispatchEvent(event);
        if (event->isStopstopPropagation) {
            return;
        }
    }
}

void dispatchEventBytrackFromBottomToTop(int type, engine::EngineTouch* touch,
                                         engine::EngineEvent* event, const ZrTouchTrack& list) {
    deliverAlongTrack(ZrTouchEvent::create(type, touch, event, pHitNode), list, list.size());
}

}  // namespace touchable
}  // namespace velk
