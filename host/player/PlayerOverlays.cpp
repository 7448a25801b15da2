/*
 * Overlay roots hang under one container node, made on the first show(), which the director draws
 * as its notification node until hide() takes the last root off.
 */
#include "PlayerOverlays.h"

#include "engine/EngineDirector.h"
#include "engine/EngineNode.h"

namespace PlayerOverlays {

namespace {

engine::EngineNode*& container() {
    static engine::EngineNode* node = nullptr;
    return node;
}

}  // namespace

void show(engine::EngineNode* root, Layer layer) {
    if (root == nullptr) {
        return;
    }
    engine::EngineNode*& c = container();
    if (c == nullptr) {
        c = engine::EngineNode::node();
        // The static pointer keeps this reference, so the container outlives the times when
        // nothing shows.
        c->retain();
    }
    if (root->getParent() != c) {
        c->addChild(root, layer);
    }
    engine::EngineDirector::sharedDirector()->setNotificationNode(c);
}

void hide(engine::EngineNode* root) {
    engine::EngineNode* c = container();
    if (root == nullptr || c == nullptr || root->getParent() != c) {
        return;
    }
    root->removeFromParentAndCleanup(true);
    engine::EngineDirector* director = engine::EngineDirector::sharedDirector();
    // A notification node that someone else has set stays.
    if (c->getChildrenCount() == 0 && director->getNotificationNode() == c) {
        director->setNotificationNode(nullptr);
    }
}

}  // namespace PlayerOverlays
