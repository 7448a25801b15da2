/*
 * Holds up to three child nodes, one per state, and switches between them by visibility. Each
 * change of image, selection or enabling ends in showCurrent(), which works out the shown node
 * from the flags alone.
 */
#include "engine/EngineMenuItemSprite.h"

namespace engine {

EngineMenuItemSprite* EngineMenuItemSprite::create(EngineNode* normal, EngineNode* selected,
                                                   EngineNode* disabled) {
    auto* item = new EngineMenuItemSprite();
    return autoreleasedOrNull(item, item->initWithNodes(normal, selected, disabled));
}

bool EngineMenuItemSprite::initWithNodes(EngineNode* normal, EngineNode* selected,
                                         EngineNode* disabled) {
    if (normal == nullptr || !EngineMenuItem::init()) {
        return false;
    }
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// The slot is passed by reference so that one routine serves all three members. A null node just
// empties the slot.
void EngineMenuItemSprite::replace(EngineNode*& slot, EngineNode* node) {
    if (node == slot) {
        return;
    }
    if (slot != nullptr) {
        removeChild(slot, true);
    }
    slot = node;
    if (node != nullptr) {
        node->setAnchorPoint(EnginePoint(0, 0));
        node->setPosition(0, 0);
        addChild(node);
    }
    showCurrent();
}

void EngineMenuItemSprite::setNormalImage(EngineNode* node) {
    if (node == nullptr) {
        return;
    }
    replace(normal_, node);
    // Only the normal image sets the size, so the item's bounds stay the same when another state
    // is shown.
    setContentSize(node->getContentSize());
}

void EngineMenuItemSprite::setSelectedImage(EngineNode* node) {
    replace(selected_, node);
}

void EngineMenuItemSprite::setDisabledImage(EngineNode* node) {
    replace(disabled_, node);
}

void EngineMenuItemSprite::selected() {
    // The base call comes first because showCurrent() reads the flag it sets.
    EngineMenuItem::selected();
    showCurrent();
}

void EngineMenuItemSprite::unselected() {
    EngineMenuItem::unselected();
    showCurrent();
}

void EngineMenuItemSprite::setEnabled(bool enabled) {
    EngineMenuItem::setEnabled(enabled);
    showCurrent();
}

void EngineMenuItemSprite::showCurrent() {
    EngineNode* shown = normal_;
    // Disabled wins over selected. A disabled item without a disabled image shows the normal one,
    // even if it is still marked selected.
    if (!isEnabled() && disabled_ != nullptr) {
        shown = disabled_;
    } else if (isEnabled() && isSelected() && selected_ != nullptr) {
        shown = selected_;
    }
    for (EngineNode* node : {normal_, selected_, disabled_}) {
        if (node != nullptr) {
            node->setVisible(node == shown);
        }
    }
}

}  // namespace engine
