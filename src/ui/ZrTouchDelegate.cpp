#include "ui/ZrTouchDelegate.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/EngineLog.h"
#include "engine/EngineNode.h"
#include "engine/EngineTouch.h"
#include "engine/EngineTouchDispatcher.h"
#include "framework/ZrObjectEventDispathcerCenter.h"
#include "ui/ZrTouchEvent.h"
#include "ui/ZrTouchEventTypes.h"
#include "ui/ZrTouchHitList.h"
#include "ui/touchable.h"

namespace velk {

using engine::EngineEvent;
using engine::EngineNode;
using engine::EnginePoint;
using engine::EngineTouch;

namespace {

// A copy of a track that keeps its nodes for one delivery: listeners may rebuild or drop the
// hit list's own tracks while the delivery walks this one.
class HeldTrack {
  public:
    explicit HeldTrack(const ZrTouchTrack& track) : nodes(track) {
        for (EngineNode* node : nodes) {
            node->retain();
        }
    }
    /// Takes over the references of a track.
    explicit HeldTrack(ZrTouchTrack&& track) : nodes(std::move(track)) {}
    HeldTrack() = default;
    ~HeldTrack() { touchable::releaseTrack(nodes); }
    HeldTrack(const HeldTrack&) = delete;
    HeldTrack& operator=(const HeldTrack&) = delete;

    ZrTouchTrack nodes;
};

// Keeps an object for the length of a scope.
class Hold {
  public:
    explicit Hold(engine::EngineObject* object) : object_(object) { object_->retain(); }
    ~Hold() { object_->release(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

  private:
    engine::EngineObject* object_;
};

bool isFinite(const EnginePoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// A report whose location is not a number cannot be placed in the scene.
bool checkLocation(EngineTouch* touch, const char* phase) {
    if (isFinite(touch->getLocationInView()) && isFinite(touch->getLocation())) {
        return true;
    }
    engine::engineLog("ZrTouchDelegate: touch %d: %s at a location that is not a number, ignored",
                      touch->getId(), phase);
    return false;
}

// Moves of up to 5 points (whole points, toward zero) on both axes since the last report.
bool isRestingMove(EngineTouch* touch) {
    EnginePoint d = touch->getLocation() - touch->getPreviousLocation();
    return std::fabs(std::trunc(d.x)) <= 5 && std::fabs(std::trunc(d.y)) <= 5;
}

}  // namespace

ZrTouchDelegate* ZrTouchDelegate::instance() {
    static ZrTouchDelegate* shared = [] {
        auto* router = new ZrTouchDelegate();
        if (!router->init()) {
            engine::engineLog("ZrTouchDelegate: the router could not be initialised");
        }
        router->autorelease();
        // The process's reference: the engine may call the router whatever the scripts do
        // with the node tree they add it to.
        router->retain();
        return router;
    }();
    return shared;
}

ZrTouchDelegate::~ZrTouchDelegate() {
    dropAllHitLists();
}

void ZrTouchDelegate::onExit() {
    EngineLayer::onExit();
    // Off the stage the engine forgets which touches the router holds, so none of them will
    // end here: their tracks would keep whole scenes alive.
    dropAllHitLists();
}

void ZrTouchDelegate::dropAllHitLists() {
    std::map<EngineTouch*, ZrTouchHitList*> lists;
    lists.swap(hitLists);
    for (auto& entry : lists) {
        entry.second->release();
    }
}

bool ZrTouchDelegate::init() {
    if (!EngineLayer::init()) {
        return false;
    }
    // The router sits in the scene it routes for; it must never be the node under a finger.
    isTouchEnable = false;
    setTouchEnabled(true);
    return true;
}

void ZrTouchDelegate::registerWithTouchDispatcher() {
    engine::EngineTouchDispatcher::sharedDispatcher()->addTargetedDelegate(this, kTouchPriority,
                                                                           false);
}

ZrTouchHitList* ZrTouchDelegate::createOrGetZrTouchHitList(EngineTouch* touch) {
    auto found = hitLists.find(touch);
    if (found != hitLists.end()) {
        return found->second;
    }
    auto* list = new ZrTouchHitList(touch);
    hitLists[touch] = list;
    return list;
}

void ZrTouchDelegate::cleanTouchTrackList(EngineTouch* touch) {
    auto found = hitLists.find(touch);
    if (found == hitLists.end()) {
        return;
    }
    ZrTouchHitList* list = found->second;
    hitLists.erase(found);
    list->release();
}

ZrTouchHitList* ZrTouchDelegate::hitListOfLateTouch(EngineTouch* touch, const char* phase) {
    if (hitLists.find(touch) == hitLists.end()) {
        engine::engineLog(
            "ZrTouchDelegate: touch %d: %s without a touch-down, its tracks start empty",
            touch->getId(), phase);
    }
    return createOrGetZrTouchHitList(touch);
}

bool ZrTouchDelegate::touchBegan(EngineTouch* touch, EngineEvent* event) {
    if (touch == nullptr) {
        return false;
    }
    Hold self(this);
    Hold heldTouch(touch);
    if (!checkLocation(touch, "began")) {
        createOrGetZrTouchHitList(touch);  // so that its end finds it and drops it
        return true;
    }
    EngineNode* hit = touchable::hitTest(touch, event);
    ZrTouchHitList* list = createOrGetZrTouchHitList(touch);
    list->genDownHitTrackList(hit);
    HeldTrack down(list->getDownHitTrackList());
    touchable::dispatchEventBytrackFromBottomToTop(kTouchEventDown, touch, event, down.nodes);
    return true;
}

void ZrTouchDelegate::touchMoved(EngineTouch* touch, EngineEvent* event) {
    if (touch == nullptr) {
        return;
    }
    if (!checkLocation(touch, "moved")) {
        return;
    }
    // A resting finger costs nothing: no hit test, no events, no track changes.
    if (isRestingMove(touch)) {
        return;
    }
    Hold self(this);
    Hold heldTouch(touch);
    EngineNode* hit = touchable::hitTest(touch, event);
    ZrTouchEvent* move = ZrTouchEvent::create(kTouchEventMove, touch, event, hit);
    ZrTouchEvent* sensitive = ZrTouchEvent::create(kTouchEventMoveSensitive, touch, event, hit);
    ZrTouchEvent* roll = ZrTouchEvent::create(kTouchEventMoveRoll, touch, event, hit);

    ZrTouchHitList* list = hitListOfLateTouch(touch, "moved");
    Hold heldList(list);
    HeldTrack previous(list->takeMoveHitTrackList());
    list->genMoveHitTrackList(hit);
    HeldTrack now(list->getMoveHitTrackList());
    HeldTrack down(list->getDownHitTrackList());

    const ZrTouchTrack& before = previous.nodes;
    const ZrTouchTrack& after = now.nodes;
    if (!after.empty()) {
        // Roll out of what lies below the first node both tracks share, roll into the new.
        for (std::size_t j = 0; j < after.size(); ++j) {
            std::size_t k = 0;
            while (k < before.size() && before[k] != after[j]) {
                ++k;
            }
            if (k == before.size()) {
                continue;
            }
            if (k > 0) {
                touchable::deliverAlongTrack(
                    ZrTouchEvent::create(kTouchEventMoveRollOut, touch, event, hit), before, k);
            }
            if (j > 0) {
                touchable::deliverAlongTrack(
                    ZrTouchEvent::create(kTouchEventMoveRollIn, touch, event, hit), after, j);
            }
            break;
        }
        touchable::deliverAlongTrack(sensitive, after, after.size(), [&down](EngineNode* node) {
            return touchable::trackContains(down.nodes, node);
        });
        touchable::deliverAlongTrack(roll, after, after.size());
    }
    touchable::deliverAlongTrack(move, down.nodes, down.nodes.size());
}

void ZrTouchDelegate::touchEnded(EngineTouch* touch, EngineEvent* event) {
    if (touch == nullptr) {
        return;
    }
    Hold self(this);
    Hold heldTouch(touch);
    if (!checkLocation(touch, "ended")) {
        cleanTouchTrackList(touch);
        return;
    }
    EngineNode* hit = touchable::hitTest(touch, event);
    ZrTouchEvent* upAnyway = ZrTouchEvent::create(kTouchEventUpAnyway, touch, event, hit);
    ZrTouchEvent* up = ZrTouchEvent::create(kTouchEventUp, touch, event, hit);
    ZrTouchEvent* click = ZrTouchEvent::create(kTouchEventClick, touch, event, hit);
    ZrTouchEvent* clickAccurate = ZrTouchEvent::create(kTouchEventClickAccurate, touch, event, hit);

    ZrTouchHitList* list = hitListOfLateTouch(touch, "ended");
    Hold heldList(list);
    HeldTrack down(list->getDownHitTrackList());
    const ZrTouchTrack& downNodes = down.nodes;

    // Decided before any event of this phase, so a container that captured the touch may
    // release it from its own handlers without handing the clicks back to its children.
    std::vector<char> allowed(downNodes.size(), 1);
    for (std::size_t i = downNodes.size(); i-- > 0;) {
        bool verdict = true;
        for (EngineNode* a = downNodes[i]->getParent(); a != nullptr; a = a->getParent()) {
            auto at = std::find(downNodes.begin(), downNodes.end(), a);
            if (at != downNodes.end()) {
                verdict = allowed[static_cast<std::size_t>(at - downNodes.begin())] != 0 &&
                          a->isTouchChildren;
                break;
            }
            if (!a->isTouchChildren) {
                verdict = false;
                break;
            }
        }
        allowed[i] = verdict ? 1 : 0;
    }
    auto isAllowed = [&downNodes, &allowed](EngineNode* node) {
        for (std::size_t i = 0; i < downNodes.size(); ++i) {
            if (downNodes[i] == node) {
                return allowed[i] != 0 && node->isTouchEnable;
            }
        }
        return false;
    };

    HeldTrack upTrack;
    touchable::genTouchTrackList(hit, upTrack.nodes);
    const ZrTouchTrack& upNodes = upTrack.nodes;
    touchable::deliverAlongTrack(up, upNodes, upNodes.size());
    touchable::deliverAlongTrack(upAnyway, downNodes, downNodes.size(), isAllowed);

    ZrObjectEventDispathcerCenter* center = ZrObjectEventDispathcerCenter::instance();
    for (EngineNode* node : upNodes) {
        if (center->haveEventDispatcherByNode(node) && list->isDownHitContainNode(node) &&
            !list->isMoveHitContainNode(node)) {
            touchable::deliverAlongTrack(clickAccurate, ZrTouchTrack{node}, 1);
            break;
        }
    }
    touchable::deliverAlongTrack(click, downNodes, downNodes.size(), isAllowed);
    cleanTouchTrackList(touch);
}

void ZrTouchDelegate::touchCancelled(EngineTouch* touch, EngineEvent* /*event*/) {
    // Nothing is delivered: pressed looks stay until another touch changes them.
    cleanTouchTrackList(touch);
}

}  // namespace velk
