/*
 * Scrolls a grid of nodes by moving one container behind a clipped window, while only a run of
 * about three pages of them is attached. The container's position is the state everything shares:
 * touchMove shifts it by the finger's step, touchUp turns the last step into an eased move, and
 * update() pins it when it has run past a limit. Before each draw visit() derives the run of
 * attached items from that position. Changes to the list end in refreshPositions, which puts the
 * items back on their cells and builds the run anew.
 */
#include "ui/ZrScroller.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineArray.h"
#include "engine/EngineEaseActions.h"
#include "engine/EngineIntervalActions.h"
#include "engine/EngineLog.h"
#include "engine/EngineTouch.h"
#include "framework/ZrBaseEventDispatcher.h"
#include "framework/ZrObjectEventDispathcerCenter.h"
#include "ui/ZrScrollerEventTypes.h"
#include "ui/ZrTouchEvent.h"
#include "ui/ZrTouchEventTypes.h"

namespace velk {

namespace {

// Rows and columns become divisors in calcPosition and limits, where 0 would be an integer
// division by zero.
int atLeastOne(int value, const char* what) {
    if (value >= 1) {
        return value;
    }
    engine::engineLog("ui: ZrScroller: %d %s; 1 is used", value, what);
    return 1;
}

// floor(a / b) as an index; 0 when the cell size gives none.
int cellIndex(float a, float b) {
    if (!(b > 0)) {
        return 0;
    }
    const float q = std::floor(a / b);
    // Casting a float that an int cannot hold is undefined, so a huge quotient gives 0; NaN fails
    // both comparisons and gives 0 as well.
    if (!(q > -1e9f && q < 1e9f)) {
        return 0;
    }
    return static_cast<int>(q);
}

}  // namespace

ZrScroller* ZrScroller::node(engine::EngineArray* items, const engine::EngineRect& visibleRect,
                             bool horizontal, int rows, int columns, float cellWidth,
                             float cellHeight, float xOffset, float yOffset,
                             const engine::EngineSize& contentSize) {
    auto* scroller = new ZrScroller();
    scroller->items = engine::EngineArray::create();
    scroller->items->retain();
    if (items != nullptr) {
        for (engine::EngineObject* object : items->data()) {
            if (dynamic_cast<engine::EngineNode*>(object) != nullptr) {
                scroller->items->addObject(object);
            }
        }
    }
    scroller->setScissorRect(visibleRect);
    scroller->horizontal = horizontal;
    scroller->rows = atLeastOne(rows, "rows");
    scroller->columns = atLeastOne(columns, "columns");
    scroller->cellWidth = cellWidth;
    scroller->cellHeight = cellHeight;
    scroller->xOffset = xOffset;
    scroller->yOffset = yOffset;
    scroller->contentSize = contentSize;
    scroller->inertia = 20;
    // Needs rows and columns to be set, since page() multiplies them: 3 rows by 4 columns make a
    // page of 12, so at most 36 items are live, fewer if the list is shorter.
    scroller->liveCount =
        std::min(static_cast<int>(scroller->items->count()), 3 * scroller->page());
    return engine::autoreleasedOrNull(scroller, scroller->initScroller());
}

bool ZrScroller::ensureInitialised() {
    // A scroller made by the script's new has neither list nor container until first used.
    return container != nullptr || initScroller();
}

ZrScroller::~ZrScroller() {
    if (items != nullptr) {
        items->release();
    }
}

bool ZrScroller::initScroller() {
    if (items == nullptr) {
        items = engine::EngineArray::create();
        items->retain();
    }
    setContentSize(contentSize);
    container = ZrBaseNode::node();
    container->setPosition(0, 0);
    addChild(container);
    const int n = std::min(liveCount, static_cast<int>(items->count()));
    for (int i = 0; i < n; ++i) {
        auto* item = static_cast<engine::EngineNode*>(items->objectAtIndex(i));
        // An item that still hangs on another node is left there: it keeps its index and its empty
        // cell, but is not attached.
        if (item->getParent() == nullptr) {
            item->setPosition(calcPosition(i));
            container->addChild(item);
        }
    }
    mapEventListener(getEventDispatcher(), kTouchEventMoveSensitive, this,
                     zr_event_selector(ZrScroller::touchMove));
    mapEventListener(getEventDispatcher(), kTouchEventUpAnyway, this,
                     zr_event_selector(ZrScroller::touchUp));
    return true;
}

// The index gives line and place by division and remainder. With cells of 100 x 50 and no offsets,
// item 4 of a horizontal grid with 3 rows is in column 1, second from the top, at (100, 50). In a
// vertical grid with 3 columns and a window 200 high it is in the second row, at (100, 100).
engine::EnginePoint ZrScroller::calcPosition(int i) const {
    if (horizontal) {
        return engine::EnginePoint(
            static_cast<float>(i / rows) * cellWidth + xOffset,
            static_cast<float>(rows - (i % rows) - 1) * cellHeight + yOffset);
    }
    return engine::EnginePoint(static_cast<float>(i % columns) * cellWidth + xOffset,
                               -static_cast<float>(i / columns) * cellHeight + yOffset +
                                   scissorRect.size.height - cellHeight);
}

// The travel that brings the last line of items to the far edge of the window. Horizontal: 10
// items in 2 rows end in column 4, at x 400 for cells 100 wide; with 3 columns in view that leaves
// 200. Vertical: 5 lines of 50 in a window 100 high give -150, which limits() negates to an upward
// travel of 150.
float ZrScroller::getScrollMaximum() const {
    const int n = items == nullptr ? 0 : static_cast<int>(items->count());
    if (n == 0) {
        return 0;
    }
    const engine::EnginePoint last = calcPosition(n - 1);
    return horizontal ? last.x - static_cast<float>(columns - 1) * cellWidth : last.y - yOffset;
}

void ZrScroller::limits(float& nearLimit, float& farLimit) const {
    const int n = items == nullptr ? 0 : static_cast<int>(items->count());
    // Lines of items beyond those the window shows at once; without any, the far bound is the
    // near one.
    const int lines = horizontal ? (n + rows - 1) / rows : (n + columns - 1) / columns;
    const bool more = lines > (horizontal ? columns : rows);
    nearLimit = 0;
    farLimit = more ? -getScrollMaximum() : 0;
}

// The far limit lies below the near one for a row and above it for a column, hence the swapped min
// and max. It is applied last, so it wins should the two ever cross.
float ZrScroller::limitedAlongAxis(float value) const {
    float nearLimit, farLimit;
    limits(nearLimit, farLimit);
    if (horizontal) {
        return std::max(farLimit, std::min(value, nearLimit));
    }
    return std::min(farLimit, std::max(value, nearLimit));
}

void ZrScroller::setContainerPosition(const engine::EnginePoint& position) {
    ensureInitialised();
    container->setPosition(position);
}

engine::EnginePoint ZrScroller::getContainerPosition() const {
    return container == nullptr ? engine::EnginePoint() : container->getPosition();
}

// --- items

void ZrScroller::addItem(engine::EngineNode* item, int index) {
    ensureInitialised();
    if (item == nullptr) {
        engine::engineLog("ui: ZrScroller: a null item is not added");
        return;
    }
    if (items->containsObject(item)) {
        engine::engineLog("ui: ZrScroller: the node is an item already; not added twice");
        return;
    }
    if (index < 0 || static_cast<unsigned>(index) >= items->count()) {
        items->addObject(item);
    } else {
        items->insertObject(item, static_cast<unsigned>(index));
    }
    // The run grows with the list until it holds three pages; refreshPositions below already works
    // with the new count.
    liveCount = std::min(liveCount + 1, 3 * page());
    refreshPositions();
}

void ZrScroller::addItems(engine::EngineArray* newItems, int index) {
    if (newItems == nullptr) {
        engine::engineLog("ui: ZrScroller: no array of items to add");
        return;
    }
    const std::vector<engine::EngineObject*> nodes = newItems->data();
    for (engine::EngineObject* object : nodes) {
        addItem(dynamic_cast<engine::EngineNode*>(object), index);
        // A negative index stays as it is, so that each node is appended. Otherwise it steps on to
        // keep the order: three nodes added at 2 to a longer list land on 2, 3 and 4.
        if (index >= 0) {
            ++index;
        }
    }
}

bool ZrScroller::removeItem(int index) {
    ensureInitialised();
    if (index < 0 || static_cast<unsigned>(index) >= items->count()) {
        engine::engineLog("ui: ZrScroller: no item %d of %u to remove", index, items->count());
        return false;
    }
    auto* item = static_cast<engine::EngineNode*>(items->objectAtIndex(index));
    // Held until the end, because both the container and the list let go of the item on the way.
    item->retain();
    liveCount = std::min(3 * page(), liveCount - 1);
    if (item->getParent() == container) {
        container->removeChild(item, true);
    }
    items->removeObjectAtIndex(static_cast<unsigned>(index));
    item->release();
    refreshPositions();
    return true;
}

bool ZrScroller::removeItem(engine::EngineNode* item) {
    ensureInitialised();
    const int index = item == nullptr ? -1 : items->indexOfObject(item);
    if (index < 0) {
        engine::engineLog("ui: ZrScroller: the node is no item; nothing removed");
        return false;
    }
    return removeItem(index);
}

bool ZrScroller::exchangeItems(int a, int b) {
    ensureInitialised();
    const int n = static_cast<int>(items->count());
    if (a < 0 || b < 0 || a >= n || b >= n) {
        engine::engineLog("ui: ZrScroller: items %d and %d: not both of the %d items", a, b, n);
        return false;
    }
    items->exchangeObjectsAtIndex(static_cast<unsigned>(a), static_cast<unsigned>(b));
    refreshPositions();
    return true;
}

// Positions follow from indices, so after an insertion, removal or exchange each item is placed
// again. The earlier run no longer tells which nodes are attached, hence the pass over every item;
// refreshItems then moves the run to where the container stands, and update(0) pins the container
// if a shorter list has left it past its limit. The list must exist by now.
void ZrScroller::refreshPositions() {
    const int n = static_cast<int>(items->count());
    for (int i = 0; i < n; ++i) {
        static_cast<engine::EngineNode*>(items->objectAtIndex(i))->setPosition(calcPosition(i));
    }
    firstLiveIndex = 0;
    placeWindow(0, true);
    refreshItems();
    update(0);
}

void ZrScroller::refreshItems() {
    ensureInitialised();
    const int n = static_cast<int>(items->count());
    const engine::EnginePoint at = container->getPosition();
    // The first index in view. With 2 rows, 3 columns, cells 100 wide and the container at x -450,
    // four columns have passed, so current is 8 and the run starts a page earlier, at 2. Near the
    // end of the list it starts earlier still, so that it stays full.
    const int current =
        horizontal ? cellIndex(-at.x, cellWidth) * rows : cellIndex(at.y, cellHeight) * columns;
    int start = std::min(current - page(), n - liveCount);
    start = std::max(start, 0);
    placeWindow(start, false);
}

void ZrScroller::placeWindow(int start, bool everyItem) {
    const int n = static_cast<int>(items->count());
    const int end = std::min(start + liveCount, n);
    // Detach what left the window (the items stay in the list). Per frame only the last window
    // is looked at; after the list changed, every item is.
    const int from = everyItem ? 0 : std::max(firstLiveIndex, 0);
    const int to = everyItem ? n : std::min(firstLiveIndex + liveCount, n);
    for (int i = from; i < to; ++i) {
        if (i >= start && i < end) {
            continue;
        }
        auto* item = static_cast<engine::EngineNode*>(items->objectAtIndex(i));
        if (item->getParent() == container) {
            container->removeChild(item, false);
        }
    }
    for (int i = start; i < end; ++i) {
        auto* item = static_cast<engine::EngineNode*>(items->objectAtIndex(i));
        if (item->getParent() == nullptr) {
            item->setPosition(calcPosition(i));
            container->addChild(item);
        }
    }
    // Stored last, because the detaching loop above still needs the start of the previous run.
    firstLiveIndex = start;
}

// --- motion

engine::EnginePoint ZrScroller::moveTarget(float distance) const {
    engine::EnginePoint target = getContainerPosition();
    float& along = horizontal ? target.x : target.y;
    // The distance is taken off the coordinate: from x -100 a distance of 50 aims at -150, or at
    // -120 if that is the far limit.
    along = limitedAlongAxis(along - distance);
    return target;
}

void ZrScroller::move(float distance) {
    ensureInitialised();
    container->stopAllActions();
    container->runAction(engine::EngineEaseIn::create(
        engine::EngineMoveTo::create(0.5f, moveTarget(distance)), 0.5f));
}

void ZrScroller::moveWithAction(float distance, engine::EngineActionEase* ease) {
    ensureInitialised();
    engine::EngineActionInterval* action = engine::EngineMoveTo::create(0.5f, moveTarget(distance));
    if (ease != nullptr) {
        // The ease gives its curve; the move is ours.
        auto* curve = dynamic_cast<engine::EngineActionEase*>(ease->copyWithZone());
        if (curve != nullptr) {
            // Wrapping the move in a copy leaves the caller's ease as it was; autorelease gives up
            // the reference the copy came with.
            curve->initWithAction(action);
            curve->autorelease();
            action = curve;
        } else {
            engine::engineLog("ui: ZrScroller: the ease cannot be copied; the move is straight");
        }
    }
    container->stopAllActions();
    container->runAction(action);
}

void ZrScroller::startUpdate() {
    if (!updateScheduled) {
        updateScheduled = true;
        scheduleUpdate();
    }
}

void ZrScroller::stopUpdate() {
    if (updateScheduled) {
        updateScheduled = false;
        unscheduleUpdate();
    }
}

// Inside the limits the value comes back unchanged, so the exact comparison holds, and the check
// stays scheduled until a limit is hit or the next touch stops it.
void ZrScroller::update(float) {
    ensureInitialised();
    const engine::EnginePoint at = getContainerPosition();
    const float along = horizontal ? at.x : at.y;
    const float pinned = limitedAlongAxis(along);
    if (pinned == along) {
        return;
    }
    container->setPosition(horizontal ? engine::EnginePoint(pinned, at.y)
                                      : engine::EnginePoint(at.x, pinned));
    // The coasting move would otherwise carry the container out again on the next frame.
    container->stopAllActions();
    stopUpdate();
}

void ZrScroller::visit() {
    // Done before drawing, so that items scrolled into view are attached in the same frame.
    refreshItems();
    ZrBaseNode::visit();
}

// --- touches

void ZrScroller::touchMove(ZrEvent* event) {
    auto* touchEvent = dynamic_cast<ZrTouchEvent*>(event);
    if (touchEvent == nullptr || touchEvent->getPTouch() == nullptr) {
        return;
    }
    ensureInitialised();
    stopUpdate();
    container->stopAllActions();
    // No threshold: the first accepted move takes the touch from the items.
    container->isTouchChildren = false;
    dragging = true;
    const engine::EnginePoint cur = touchEvent->getPTouch()->getLocation();
    const engine::EnginePoint prev = touchEvent->getPTouch()->getPreviousLocation();
    const float step = horizontal ? cur.x - prev.x : cur.y - prev.y;
    engine::EnginePoint at = getContainerPosition();
    (horizontal ? at.x : at.y) += step;
    container->setPosition(at);
    lastStep = -step;
    if (ZrObjectEventDispathcerCenter::instance()->haveEventDispatcherByNode(this)) {
        // A listener may remove the scroller, so it is held for the length of the dispatch.
        retain();
        getEventDispatcher()->dispatchEvent(ZrEvent::gerZrEvent(kEvtScrollerMove));
        release();
    }
}

void ZrScroller::touchUp(ZrEvent*) {
    ensureInitialised();
    const bool wasDragging = dragging;
    if (dragging) {
        container->isTouchChildren = true;
    }
    dragging = false;
    stopUpdate();
    // A tap does not throw the list again with the step of an earlier drag.
    float v = wasDragging ? lastStep * 30 : 0;
    lastStep = 0;
    float sum = 0;
    int k = 0;
    if (!(inertia > 0)) {
        engine::engineLog("ui: ZrScroller: inertia %g is not above 0; the list does not coast",
                          static_cast<double>(inertia));
        v = 0;
    }
    // Sums a speed that shrinks by inertia per round. A last finger step of 2 gives v = -60; with
    // an inertia of 20 the rounds add -60 and -40, so the container goes on by 100 over 2 x 0.5
    // seconds. An inertia of 0 would never end the loop, which is why v is cleared above.
    while (std::fabs(v) > inertia) {
        sum += v;
        ++k;
        v = v > 0 ? v - inertia : v + inertia;
    }
    engine::EnginePoint target = getContainerPosition();
    (horizontal ? target.x : target.y) -= sum;
    container->stopAllActions();
    container->runAction(engine::EngineEaseExponentialOut::create(
        engine::EngineMoveTo::create(static_cast<float>(k) * 0.5f, target)));
    // Started even when nothing coasts, since a drag may have left the container past a limit and
    // update() is what brings it back.
    startUpdate();
}

}  // namespace velk
