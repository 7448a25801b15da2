/*
 * Moves popups from a waiting list to a shown list and holds one reference to each popup while it
 * is in either. Showing and closing both end in checkPopupShow, which moves at most one popup per
 * call. Closing a single popup goes through takeOffShownPopup, whichever way it was requested,
 * while removing all children empties the shown list in one go.
 */
#include "framework/PopupLayer.h"

#include <algorithm>

#include "engine/EngineDirector.h"
#include "engine/EngineLog.h"
#include "framework/AbstractPopup.h"

namespace velk {

namespace {

bool contains(const std::vector<AbstractPopup*>& list, AbstractPopup* popup) {
    return std::find(list.begin(), list.end(), popup) != list.end();
}

}  // namespace

PopupLayer* PopupLayer::node() {
    auto* layer = new PopupLayer();
    return engine::autoreleasedOrNull(layer, layer->init());
}

PopupLayer::~PopupLayer() {
    for (AbstractPopup* popup : pendingPopups) {
        popup->release();
    }
    for (AbstractPopup* popup : shownPopups) {
        popup->release();  // the children array lets go of its own reference
    }
}

bool PopupLayer::sortFunc(AbstractPopup* a, AbstractPopup* b) {
    return b->getPriority() < a->getPriority();
}

bool PopupLayer::isShown(AbstractPopup* popup) const {
    return contains(shownPopups, popup);
}

bool PopupLayer::isPending(AbstractPopup* popup) const {
    return contains(pendingPopups, popup);
}

void PopupLayer::showPopup(AbstractPopup* popup) {
    // A second entry for the same popup would take a second reference and add it as a child twice.
    if (popup == nullptr || isPending(popup) || isShown(popup)) {
        return;
    }
    if (popup->getParent() != nullptr) {
        engine::engineLog("framework: popup %u: already has a parent, not shown", popup->uniqueId);
        return;
    }
    pendingPopups.push_back(popup);
    popup->retain();
    checkPopupShow();
}

void PopupLayer::removePopup(AbstractPopup* popup) {
    takeOffShownPopup(popup, true);
}

void PopupLayer::removeChild(engine::EngineNode* child, bool cleanup) {
    if (!takeOffShownPopup(child, cleanup)) {
        engine::EngineNode::removeChild(child, cleanup);
    }
}

void PopupLayer::removeAllChildrenWithCleanup(bool cleanup) {
    // A leaving popup's onExit may drop this layer's last owner.
    retain();
    std::vector<AbstractPopup*> leaving;
    // With the shown list emptied first, a popup that closes itself from its onExit is no longer
    // found there and is not released twice.
    leaving.swap(shownPopups);
    engine::EngineNode::removeAllChildrenWithCleanup(cleanup);
    // A popup shown while the children were leaving (from an onExit) left with them.
    leaving.insert(leaving.end(), shownPopups.begin(), shownPopups.end());
    shownPopups.clear();
    for (AbstractPopup* popup : leaving) {
        popup->release();
    }
    // The shown list is empty here, so the highest waiting popup is measured against -1.
    checkPopupShow();
    release();
}

bool PopupLayer::takeOffShownPopup(engine::EngineNode* child, bool cleanup) {
    auto it = std::find_if(shownPopups.begin(), shownPopups.end(), [child](AbstractPopup* p) {
        // Compared as nodes, because the child may be something other than a popup.
        return static_cast<engine::EngineNode*>(p) == child;
    });
    if (it == shownPopups.end()) {
        return false;
    }
    AbstractPopup* popup = *it;
    // Out of the list first: what runs on its exit may close it again, or drop this layer's
    // last owner.
    shownPopups.erase(it);
    retain();
    engine::EngineNode::removeChild(popup, cleanup);
    // Released after the base class has removed the child, so the popup outlives its own exit.
    popup->release();
    checkPopupShow();
    release();
    return true;
}

void PopupLayer::checkPopupShow() {
    if (pendingPopups.empty()) {
        return;
    }
    if (pendingPopups.size() > 1) {
        // The stable sort keeps popups of equal priority in the order they were queued.
        std::stable_sort(pendingPopups.begin(), pendingPopups.end(), sortFunc);
    }
    // The front of the shown list is the top popup. With a top of 5, a waiting 5 stays queued and
    // a 6 appears; with nothing shown, -1 lets priority 0 through.
    int threshold = shownPopups.empty() ? -1 : shownPopups.front()->getPriority();
    AbstractPopup* next = pendingPopups.front();
    if (next->getPriority() <= threshold) {
        return;
    }
    pendingPopups.erase(pendingPopups.begin());
    // The new popup outranks the old front, so inserting it there keeps the top first.
    shownPopups.insert(shownPopups.begin(), next);  // keeps the pending list's reference
    addChild(next, next->getPriority());
    if (!originAtCenter) {
        engine::EngineSize win = engine::EngineDirector::sharedDirector()->getWinSize();
        next->setPosition(win.width / 2, win.height / 2);
    }
}

}  // namespace velk
