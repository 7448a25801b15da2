/*
 * Lays nodes out in one line, a row or a column, and shifts them all together with the finger
 * along that line. The factory copies the nodes from the caller's array into a list of its own;
 * initSlider then hangs them on a single container, gives them their places and maps the touch
 * listeners. After that a drag moves the container alone, so the items keep their positions within
 * it.
 */
#include "ui/ZrRowSlider.h"

#include "engine/EngineArray.h"
#include "engine/EngineTouch.h"
#include "framework/ZrBaseEventDispatcher.h"
#include "ui/ZrTouchEvent.h"
#include "ui/ZrTouchEventTypes.h"

namespace velk {

ZrRowSlider* ZrRowSlider::node(engine::EngineArray* items, const engine::EngineRect& visibleRect,
                               bool horizontal, float gap, float xOffset, float yOffset,
                               const engine::EngineSize& contentSize) {
    auto* slider = new ZrRowSlider();
    slider->items = engine::EngineArray::create();
    slider->items->retain();
    if (items != nullptr) {
        for (engine::EngineObject* object : items->data()) {
            // Objects that are not nodes are dropped here, which is what makes the static_cast to
            // EngineNode valid in initSlider and updateAllPositions.
            if (dynamic_cast<engine::EngineNode*>(object) != nullptr) {
                slider->items->addObject(object);
            }
        }
    }
    slider->setScissorRect(visibleRect);
    slider->horizontal = horizontal;
    slider->gap = gap;
    slider->xOffset = xOffset;
    slider->yOffset = yOffset;
    slider->contentSize = contentSize;
    return engine::autoreleasedOrNull(slider, slider->initSlider());
}

ZrRowSlider::~ZrRowSlider() {
    if (items != nullptr) {
        items->release();
    }
}

bool ZrRowSlider::initSlider() {
    if (items == nullptr) {
        items = engine::EngineArray::create();
        items->retain();
    }
    setContentSize(contentSize);
    container = ZrBaseNode::node();
    container->setPosition(0, 0);
    addChild(container);
    for (engine::EngineObject* object : items->data()) {
        auto* item = static_cast<engine::EngineNode*>(object);
        // The extra reference covers the moment between leaving the old parent and joining the
        // container.
        item->retain();
        if (item->getParent() != nullptr) {
            item->removeFromParentAndCleanup(true);
        }
        container->addChild(item);
        item->release();
    }
    updateAllPositions();
    mapEventListener(getEventDispatcher(), kTouchEventMoveSensitive, this,
                     zr_event_selector(ZrRowSlider::touchMove));
    mapEventListener(getEventDispatcher(), kTouchEventUpAnyway, this,
                     zr_event_selector(ZrRowSlider::touchUp));
    return true;
}

// s is the running distance from the offsets: with widths 100 and 50, a gap of 10 and an xOffset
// of 5, the first three items of a row stand at x 5, 115 and 175.
void ZrRowSlider::updateAllPositions() {
    float s = 0;
    for (engine::EngineObject* object : items->data()) {
        auto* item = static_cast<engine::EngineNode*>(object);
        engine::EngineRect bound;
        item->getBoundRectInParent(bound, true);
        if (horizontal) {
            item->setPosition(xOffset + s, yOffset);
            s += bound.size.width + gap;
        } else {
            item->setPosition(xOffset, yOffset + s);
            // y grows upward, so a column counts s down.
            s -= bound.size.height + gap;
        }
    }
}

void ZrRowSlider::touchMove(ZrEvent* event) {
    auto* touchEvent = dynamic_cast<ZrTouchEvent*>(event);
    if (touchEvent == nullptr || touchEvent->getPTouch() == nullptr) {
        return;
    }
    const engine::EnginePoint cur = touchEvent->getPTouch()->getLocation();
    const engine::EnginePoint prev = touchEvent->getPTouch()->getPreviousLocation();
    engine::EnginePoint at = container->getPosition();
    if (horizontal) {
        at.x += cur.x - prev.x;
    } else {
        at.y += cur.y - prev.y;
    }
    container->setPosition(at);
}

}  // namespace velk
