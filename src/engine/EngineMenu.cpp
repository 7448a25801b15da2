/*
 * Turns one touch at a time into selection and activation of child items. touchBegan() claims the
 * touch and sets tracking_, touchMoved() reselects through itemForTouch(), and touchEnded()
 * activates whatever was selected last, while touchCancelled() and onExit() drop the selection
 * without activating. selectedItem_ holds a reference, so changes to it go through
 * assignRetained() or hand that reference on.
 */
#include "engine/EngineMenu.h"

#include "engine/EngineArray.h"
#include "engine/EngineMenuItem.h"
#include "engine/EngineTouch.h"
#include "engine/EngineTouchDispatcher.h"

namespace engine {

namespace {

template <typename Fn>
void forEachItem(EngineArray* children, Fn fn) {
    for (unsigned int i = 0; i < children->count(); ++i) {
        if (auto* item = dynamic_cast<EngineMenuItem*>(children->objectAtIndex(i))) {
            fn(item);
        }
    }
}

}  // namespace

EngineMenu* EngineMenu::create() {
    return createWithArray(nullptr);
}

EngineMenu* EngineMenu::createWithItem(EngineMenuItem* item) {
    EngineMenu* menu = create();
    if (menu != nullptr && item != nullptr) {
        menu->addChild(item);
    }
    return menu;
}

EngineMenu* EngineMenu::createWithArray(EngineArray* items) {
    auto* menu = new EngineMenu();
    if (!menu->init()) {
        // The new object still holds its creation reference, which has to be given back on
        // failure; on success autorelease() takes it over.
        menu->release();
        return nullptr;
    }
    if (items != nullptr) {
        forEachItem(items, [menu](EngineMenuItem* item) { menu->addChild(item); });
    }
    menu->autorelease();
    return menu;
}

EngineMenu::~EngineMenu() {
    assignRetained(selectedItem_, static_cast<EngineMenuItem*>(nullptr));
}

bool EngineMenu::init() {
    if (!EngineLayer::init()) {
        return false;
    }
    // Registration itself follows in onEnter() once the menu is on the stage.
    setTouchEnabled(true);
    return true;
}

void EngineMenu::alignItemsVertically(float padding) {
    // Starting at -padding cancels the one gap too many that the loop adds. Heights 40 and 20 with
    // padding 5 give -5 + 45 + 25 = 65, so y starts at 32.5 and the item centres land at 12.5 and
    // -22.5. The positions are centres because EngineMenuItem::init() sets the anchor to the
    // middle.
    float height = -padding;
    forEachItem(getChildren(), [&](EngineMenuItem* item) {
        height += item->getContentSize().height * item->getScaleY() + padding;
    });
    float y = height / 2;
    forEachItem(getChildren(), [&](EngineMenuItem* item) {
        const float h = item->getContentSize().height * item->getScaleY();
        item->setPosition(0, y - h / 2);
        y -= h + padding;
    });
}

void EngineMenu::alignItemsHorizontally(float padding) {
    // Same scheme from left to right: widths 30 and 50 with padding 10 give 90, so x starts at -45
    // and the centres land at -30 and 20.
    float width = -padding;
    forEachItem(getChildren(), [&](EngineMenuItem* item) {
        width += item->getContentSize().width * item->getScaleX() + padding;
    });
    float x = -width / 2;
    forEachItem(getChildren(), [&](EngineMenuItem* item) {
        const float w = item->getContentSize().width * item->getScaleX();
        item->setPosition(x + w / 2, 0);
        x += w + padding;
    });
}

void EngineMenu::registerWithTouchDispatcher() {
    EngineTouchDispatcher::sharedDispatcher()->addTargetedDelegate(this, kMenuTouchPriority, true);
}

void EngineMenu::onExit() {
    // A touch may still be in progress when the menu leaves the stage; the item must not stay
    // shown as selected.
    if (tracking_ && selectedItem_ != nullptr) {
        selectedItem_->unselected();
    }
    tracking_ = false;
    assignRetained(selectedItem_, static_cast<EngineMenuItem*>(nullptr));
    EngineLayer::onExit();
}

bool EngineMenu::takesTouches() const {
    if (!enabled_ || !isRunning()) {
        return false;
    }
    // The walk starts at the menu itself, so one hidden node up to the root is enough to refuse
    // the touch.
    for (const EngineNode* node = this; node != nullptr; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

EngineMenuItem* EngineMenu::itemForTouch(EngineTouch* touch) const {
    const EnginePoint at = convertToNodeSpace(touch->getLocation());
    EngineArray* children = getChildren();
    // The last drawn (topmost) item first.
    for (unsigned int i = children->count(); i-- > 0;) {
        auto* item = dynamic_cast<EngineMenuItem*>(children->objectAtIndex(i));
        // A hidden or disabled item does not block the search: an enabled item beneath it can
        // still be hit.
        if (item != nullptr && item->isVisible() && item->isEnabled() &&
            item->rect().containsPoint(at)) {
            return item;
        }
    }
    return nullptr;
}

void EngineMenu::select(EngineMenuItem* item) {
    if (item == selectedItem_) {
        return;
    }
    // The old item is told first, while the menu still holds its reference to it.
    if (selectedItem_ != nullptr) {
        selectedItem_->unselected();
    }
    assignRetained(selectedItem_, item);
    if (item != nullptr) {
        item->selected();
    }
}

bool EngineMenu::touchBegan(EngineTouch* touch, EngineEvent*) {
    // While one touch is tracked, a second finger is refused, so it cannot take over the
    // selection.
    if (tracking_ || !takesTouches()) {
        return false;
    }
    EngineMenuItem* item = itemForTouch(touch);
    if (item == nullptr) {
        return false;
    }
    tracking_ = true;
    select(item);
    return true;
}

void EngineMenu::touchMoved(EngineTouch* touch, EngineEvent*) {
    if (tracking_) {
        // Off all items this selects null but tracking goes on, so sliding back onto an item
        // selects it again.
        select(itemForTouch(touch));
    }
}

void EngineMenu::touchEnded(EngineTouch*, EngineEvent*) {
    if (!tracking_) {
        return;
    }
    // The state is cleared before activate() runs handlers. A handler that takes the menu off the
    // stage then finds no selection in onExit(), and the item is released just once.
    tracking_ = false;
    EngineMenuItem* item = selectedItem_;
    selectedItem_ = nullptr;  // the reference moves to this frame
    if (item != nullptr) {
        item->unselected();
        item->activate();
        item->release();
    }
}

void EngineMenu::touchCancelled(EngineTouch*, EngineEvent*) {
    if (!tracking_) {
        return;
    }
    tracking_ = false;
    select(nullptr);
}

}  // namespace engine
