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
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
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
    auto it = std::find(shownPopups.begin(), shownPopups.end(), popup);
    if (it == shownPopups.end()) {
        return;
    }
    shownPopups.erase(it);
    removeChild(popup, true);
    popup->release();
    checkPopupShow();
}

void PopupLayer::checkPopupShow() {
    if (pendingPopups.empty()) {
        return;
    }
    if (pendingPopups.size() > 1) {
        std::stable_sort(pendingPopups.begin(), pendingPopups.end(), sortFunc);
    }
    int threshold = shownPopups.empty() ? -1 : shownPopups.front()->getPriority();
    AbstractPopup* next = pendingPopups.front();
    if (next->getPriority() <= threshold) {
        return;
    }
    pendingPopups.erase(pendingPopups.begin());
    shownPopups.insert(shownPopups.begin(), next);  // keeps the pending list's reference
    addChild(next, next->getPriority());
    if (!originAtCenter) {
        engine::EngineSize win = engine::EngineDirector::sharedDirector()->getWinSize();
        next->setPosition(win.width / 2, win.height / 2);
    }
}

}  // namespace velk
