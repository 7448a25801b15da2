/*
 * Holds the references that keep a touch and the nodes on its two tracks alive, and leaves
 * building, searching and releasing those tracks to the touchable functions.
 */
#include "ui/ZrTouchHitList.h"

#include <utility>

#include "engine/EngineTouch.h"

namespace velk {

ZrTouchHitList::ZrTouchHitList(engine::EngineTouch* touch) : pTouch(touch) {
    if (pTouch != nullptr) {
        pTouch->retain();
    }
}

ZrTouchHitList::~ZrTouchHitList() {
    touchable::releaseTrack(downHitTrackList);
    touchable::releaseTrack(moveHitTrackList);
    if (pTouch != nullptr) {
        pTouch->release();
    }
}

void ZrTouchHitList::genDownHitTrackList(engine::EngineNode* node) {
    touchable::genTouchTrackList(node, downHitTrackList);
}

void ZrTouchHitList::genMoveHitTrackList(engine::EngineNode* node) {
    touchable::genTouchTrackList(node, moveHitTrackList);
}

bool ZrTouchHitList::isDownHitContainNode(const engine::EngineNode* node) const {
    return touchable::trackContains(downHitTrackList, node);
}

bool ZrTouchHitList::isMoveHitContainNode(const engine::EngineNode* node) const {
    return touchable::trackContains(moveHitTrackList, node);
}

// The swap leaves the member empty, so the destructor does not release the same nodes again;
// whoever takes the track has to pass it to releaseTrack.
ZrTouchTrack ZrTouchHitList::takeMoveHitTrackList() {
    ZrTouchTrack taken;
    taken.swap(moveHitTrackList);
    return taken;
}

}  // namespace velk
