/*
 * Keeps one node as the visible child of a menu item and gives the item that node's content size.
 */
#include "engine/EngineMenuItemLabel.h"

namespace engine {

EngineMenuItemLabel* EngineMenuItemLabel::create(EngineNode* label) {
    auto* item = new EngineMenuItemLabel();
    return autoreleasedOrNull(item, item->initWithLabel(label));
}

bool EngineMenuItemLabel::initWithLabel(EngineNode* label) {
    if (label == nullptr || !EngineMenuItem::init()) {
        return false;
    }
    setLabel(label);
    return true;
}

void EngineMenuItemLabel::setLabel(EngineNode* label) {
    if (label == nullptr || label == label_) {
        return;
    }
    if (label_ != nullptr) {
        removeChild(label_, true);
    }
    // label_ is a plain pointer; the child list keeps the node alive, so the old label is removed
    // before this is overwritten.
    label_ = label;
    label->setAnchorPoint(EnginePoint(0, 0));
    label->setPosition(0, 0);
    addChild(label);
    setContentSize(label->getContentSize());
}

}  // namespace engine
