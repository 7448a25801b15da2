/*
 * Scrolls a list whose elements are supplied on demand. The layout base keeps a cell for each
 * index; checkAndRequestElements finds the cells around the window and asks a script callback, or
 * an event listener, for a missing element. The central state is scrollDistance, which
 * setScrollDistance changes, shifting the layout, checking for elements after enough travel and
 * raising the move event. Touches drag it directly; on release motionState selects what update()
 * does on each frame: coast, ease back to a bound or an index, or sprint to a target.
 */
#include "ui/ZrScrollerWithDelayInit.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "engine/EngineLog.h"
#include "engine/EngineTouch.h"
#include "framework/ZrBaseEventDispatcher.h"
#include "framework/ZrObjectEventDispathcerCenter.h"
#include "script/ScriptHost.h"
#include "script/ZrLuaFunctionDelegate.h"
#include "ui/ZrScrollerEventTypes.h"
#include "ui/ZrTouchEvent.h"
#include "ui/ZrTouchEventTypes.h"

namespace velk {

// The constructor copies these, so a change reaches scrollers made afterwards. The exception is
// fixedTimeInnerFactor, which touchMove reads on each step.
float ZrScrollerWithDelayInit::dampingDefault = 480;
float ZrScrollerWithDelayInit::maxSpeedDefault = 480;
float ZrScrollerWithDelayInit::defaultReturnDuration = 0.6f;
float ZrScrollerWithDelayInit::fixedTimeInnerFactor = 60;
float ZrScrollerWithDelayInit::defaultLeastStartSpeedForSprintMove = 120;
float ZrScrollerWithDelayInit::defaultFavFactorForFixedIndexMove = 0.5f;
float ZrScrollerWithDelayInit::defaultSprintDuration = 0.2f;
float ZrScrollerWithDelayInit::defaultLeastDistanceForTriggerTouchMove = 10;
float ZrScrollerWithDelayInit::defaultDirectionTanTouchMove = 10000;

namespace {

constexpr float kEpsilon = FLT_EPSILON;

bool nearZero(float value) {
    return value > -kEpsilon && value < kEpsilon;
}

// Keeps the scroller alive through script calls and events that may remove it.
class KeepAlive {
  public:
    explicit KeepAlive(engine::EngineObject* object) : object_(object) { object_->retain(); }
    ~KeepAlive() { object_->release(); }
    // A copy would release the object a second time without having retained it.
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

  private:
    engine::EngineObject* object_;
};

}  // namespace

ZrScrollerWithDelayInit* ZrScrollerWithDelayInit::node(int type, float limit, float horizontalGap,
                                                       float verticalGap, float defaultElementWidth,
                                                       float defaultElementHeight, int wrapMode,
                                                       int elementCount, bool touchEnabled) {
    auto* scroller = new ZrScrollerWithDelayInit();
    return engine::autoreleasedOrNull(
        scroller, scroller->init(type, limit, horizontalGap, verticalGap, defaultElementWidth,
                                 defaultElementHeight, wrapMode, elementCount, touchEnabled));
}

ZrScrollerWithDelayInit::ZrScrollerWithDelayInit()
    : damping(dampingDefault),
      allowMaxMoveSpeed(maxSpeedDefault),
      returnDuration(defaultReturnDuration),
      basicFavFactor(defaultFavFactorForFixedIndexMove),
      leastSprintSpeed(defaultLeastStartSpeedForSprintMove),
      sprintDuration(defaultSprintDuration),
      leastDistanceForStartMove(defaultLeastDistanceForTriggerTouchMove),
      allowMinDirectionTanTouchMove(-defaultDirectionTanTouchMove),
      allowMaxDirectionTanTouchMove(defaultDirectionTanTouchMove) {}

ZrScrollerWithDelayInit::~ZrScrollerWithDelayInit() {
    // Each of these was retained when it was stored.
    if (bgNodeForTouchHit != nullptr) {
        bgNodeForTouchHit->release();
    }
    if (requestCallback != nullptr) {
        requestCallback->release();
    }
    if (invisibleCallback != nullptr) {
        invisibleCallback->release();
    }
}

bool ZrScrollerWithDelayInit::init(int type, float limit, float horizontalGap, float verticalGap,
                                   float defaultElementWidth, float defaultElementHeight,
                                   int wrapMode, int elementCount, bool touchEnabled) {
    if (!ZrLayoutWithDelayInit::init(type, limit, horizontalGap, verticalGap, defaultElementWidth,
                                     defaultElementHeight, wrapMode, elementCount)) {
        return false;
    }
    if (elementCount < 0) {
        engine::engineLog("ui: ZrScrollerWithDelayInit: element count %d; 0 is used", elementCount);
    }
    setIsScrollerTouchEnable(touchEnabled);
    // Starts beyond the last index, so that the first check walks down from there and hides the
    // elements after the window that exist already.
    renderEndIndex = elementMaxCount;
    return true;
}

// --- window

float ZrScrollerWithDelayInit::getWindowLength() const {
    if (!haveScissorRect) {
        return 0;
    }
    return isHorizontal() ? scissorRect.size.width : scissorRect.size.height;
}

bool ZrScrollerWithDelayInit::setVisibleRect(const engine::EngineRect& rect, int offsetX,
                                             int offsetY, int bufferCount) {
    // A default-constructed rect means that the window stays as it is and only the offsets and the
    // buffer count change.
    if (!(rect == engine::EngineRect())) {
        // Written as negated comparisons, so that NaN is refused too.
        if (!(rect.size.width > 0) || !(rect.size.height > 0)) {
            engine::engineLog(
                "ui: ZrScrollerWithDelayInit: visible rect %g x %g refused: a window needs a "
                "width and a height above 0",
                static_cast<double>(rect.size.width), static_cast<double>(rect.size.height));
            return false;
        }
        setScissorRect(rect);
        if (bgNodeForTouchHit == nullptr) {
            bgNodeForTouchHit = engine::EngineNode::node();
            bgNodeForTouchHit->retain();
            addChild(bgNodeForTouchHit, -2147483647);
            ownBgNode = true;
        }
        // The empty parts of the window are hit through it, so our own follows the window.
        if (ownBgNode) {
            bgNodeForTouchHit->setPosition(rect.origin);
            bgNodeForTouchHit->setContentSize(rect.size);
        }
        setOriginYOffset(rect.size.height);
        // Both values scale with the window, so the longest coast, top speed divided by damping,
        // takes the same time whatever the window's length.
        if (speedsFollowWindow) {
            allowMaxMoveSpeed = speedLimitFactor * getWindowLength();
            damping = dampingFactor * getWindowLength();
        }
    }
    // Kept apart from the final offsets, because setScrollDistance adds the distance to them again
    // on each move.
    this->offsetX = static_cast<float>(offsetX);
    this->offsetY = static_cast<float>(offsetY);
    setFinalOffsetX(this->offsetX, false);
    setFinalOffsetY(this->offsetY, false);
    setBuffElementSize(bufferCount);
    return true;
}

void ZrScrollerWithDelayInit::setBuffElementSize(int size) {
    if (size < 0) {
        engine::engineLog("ui: ZrScrollerWithDelayInit: buffer count %d; 0 is used", size);
        size = 0;
    }
    buffElementSize = size;
}

void ZrScrollerWithDelayInit::setPBgNodeForTouchHit(engine::EngineNode* node) {
    // Returning early also leaves ownBgNode alone, so the scroller's own node goes on following
    // the window.
    if (node == bgNodeForTouchHit) {
        return;
    }
    if (node != nullptr) {
        node->retain();
    }
    if (bgNodeForTouchHit != nullptr) {
        bgNodeForTouchHit->release();
    }
    bgNodeForTouchHit = node;
    // A node from outside keeps its own place and size, since setVisibleRect adjusts only the one
    // it made itself. After null, the next window makes a new one.
    ownBgNode = false;
}

void ZrScrollerWithDelayInit::usePageSizeFromWindow(const char* className) {
    if (!haveScissorRect) {
        engine::engineLog("ui: %s: no window yet, so no page size; it does not snap to pages",
                          className);
        return;
    }
    // Fills in only the size along the scroll axis, and only if none above 0 was given; the cells
    // then have to be computed again.
    float& size = isHorizontal() ? defaultElementWidth : defaultElementHeight;
    if (!(size > 0)) {
        size = getWindowLength();
    }
    isPosDirty = true;
}

// --- distance

void ZrScrollerWithDelayInit::setScrollDistance(float distance) {
    KeepAlive alive(this);
    const float old = scrollDistance;
    scrollDistance = distance;
    if (isHorizontal()) {
        setFinalOffsetX(distance + offsetX, true);
    } else {
        setFinalOffsetY(distance + offsetY, true);
    }
    // A full check runs a layout pass, so it waits until the distance held before this call was at
    // least one default element away from the last check. With elements of 100 and a check at 0,
    // moves to -60, -130 and -150 bring the next check on the third. A size of 0 checks on every
    // call.
    const float step = isHorizontal() ? defaultElementWidth : defaultElementHeight;
    if (std::fabs(old - distanceAtLastCheck) >= step) {
        checkAndRequestElements(true);
    }
    dispatchMove();
}

void ZrScrollerWithDelayInit::dispatchMove() {
    if (ZrObjectEventDispathcerCenter::instance()->haveEventDispatcherByNode(this)) {
        getEventDispatcher()->dispatchEvent(ZrEvent::gerZrEvent(kEvtScrollerMove));
    }
}

float ZrScrollerWithDelayInit::getScrollDistanceFromIndex(int index) {
    if (static_cast<std::size_t>(elementMaxCount) != cellRects.size()) {
        callNextPosition();
    }
    if (index < 0 || static_cast<std::size_t>(index) >= cellRects.size()) {
        return 0;
    }
    const engine::EngineRect& cell = cellRects[static_cast<std::size_t>(index)];
    // The distance that brings the cell to the start: a cell at x 300 needs -300, a row at y -200
    // needs 200.
    return isHorizontal() ? -cell.origin.x : -cell.origin.y;
}

// Finds the index at which a scroll distance should come to rest. An estimate from the default
// element size answers at once when it is close enough; otherwise the real cells are searched for
// the neighbours on both sides, and favour decides between them.
int ZrScrollerWithDelayInit::getNextIndexWithFavFavAndAtFixedIndex(float distance, float favour) {
    const int n = elementMaxCount;
    if (n <= 0) {
        return 0;
    }
    // p counts forward from the start of the list on both axes: a row scrolls on with a falling
    // distance, a column with a rising one.
    const float p = isHorizontal() ? -distance : distance;
    const float c = isHorizontal() ? defaultElementWidth : defaultElementHeight;
    auto limited = [n](int i) { return std::max(0, std::min(i, n - 1)); };
    int e = 0;
    if (c > 0) {
        const float q = p / c;
        // Clamped first, because casting a float that an int cannot hold is undefined.
        e = static_cast<int>(std::max(std::min(q, 2147483520.0f), -2147483520.0f));
        // Within a hundredth of an element counts as resting on it: with elements of 100, 300.5
        // gives 3 here and 299.5 gives 3 in the next test. A list pulled back before its start
        // also ends here, with index 0.
        if (q - static_cast<float>(e) <= 0.01f) {
            return limited(e);
        }
        if (static_cast<float>(e + 1) - q <= 0.01f) {
            return limited(e + 1);
        }
    }
    if (static_cast<std::size_t>(n) != cellRects.size()) {
        callNextPosition();
    }
    // The layout did not yield a cell for each element, so the estimate has to do.
    if (cellRects.size() != static_cast<std::size_t>(n)) {
        return limited(e);
    }
    auto pos = [this](int k) {
        const engine::EngineRect& cell = cellRects[static_cast<std::size_t>(k)];
        return isHorizontal() ? cell.origin.x : -cell.origin.y;
    };
    int k = limited(e);
    int before = -1, after = -1;
    if (pos(k) == p) {
        return k;
    }
    // Gaps and differing sizes make the estimate a mere starting point. The walk goes towards p
    // and leaves the last cell short of it in before and the first one past it in after.
    if (pos(k) < p) {
        while (k < n && pos(k) < p) {
            before = k++;
        }
        if (k < n) {
            if (pos(k) == p) {
                return k;
            }
            after = k;
        }
    } else {
        while (k >= 0 && pos(k) > p) {
            after = k--;
        }
        if (k >= 0) {
            if (pos(k) == p) {
                return k;
            }
            before = k;
        }
    }
    // With no cell on one side, p lies outside the list and the nearest end is taken.
    if (before < 0) {
        return 0;
    }
    if (after < 0) {
        return n - 1;
    }
    // x is the share of the way from one cell to the next, and the divisor is above 0 because p
    // lies strictly between them. A favour of 0.3 goes forward only once x exceeds 0.7, one of
    // -0.3 as soon as it exceeds 0.3.
    const float x = (p - pos(before)) / (pos(after) - pos(before));
    const bool forward = favour >= 0 ? x > 1 - favour : x > -favour;
    return limited(forward ? after : before);
}

// Returns the distance itself when it is within bounds, otherwise the bound it has passed. Without
// a window, elements or a complete set of cells there are no bounds, and the distance comes back
// unchanged.
float ZrScrollerWithDelayInit::getScrollDistanceNearestAndCanPassBoundCheck(float distance,
                                                                            bool recompute,
                                                                            bool allowOverscroll) {
    const int n = elementMaxCount;
    if (!haveScissorRect || n <= 0) {
        return distance;
    }
    if (recompute || static_cast<std::size_t>(n) != cellRects.size()) {
        callNextPosition();
    }
    if (static_cast<std::size_t>(n) != cellRects.size()) {
        return distance;
    }
    const float a = allowOverscroll ? boundAllowance : 0;
    const engine::EngineRect& lastCell = cellRects[static_cast<std::size_t>(n - 1)];
    engine::EngineRect last;
    getElementRect(getElementAtIndex(n - 1), last);
    if (isHorizontal()) {
        const float upper = a;
        // The distance at which the last element ends at the window's far edge. With a window 300
        // wide and a last element of 100 at x 900 it is -700; an allowance of 50 widens the range
        // to -750 up to 50.
        const float lower = scissorRect.size.width - (lastCell.origin.x + last.size.width) - a;
        if (distance > upper) {
            return upper;
        }
        if (distance < lower) {
            // Content shorter than the window puts lower above upper: ending at 200 in a window of
            // 300 gives 100. Such a list stays at its start.
            return lower > upper ? upper : lower;
        }
        return distance;
    }
    const float lower = -a;
    // The same for a column, where cells lie at negative y: a last row 100 high at y -900 in a
    // window of 300 gives 700.
    const float upper = last.size.height - lastCell.origin.y - scissorRect.size.height + a;
    if (distance < lower) {
        return lower;
    }
    if (distance > upper) {
        return upper < lower ? lower : upper;
    }
    return distance;
}

bool ZrScrollerWithDelayInit::checkArriveBoundAndLockScrollDistance(bool recompute,
                                                                    bool allowOverscroll) {
    const float limited =
        getScrollDistanceNearestAndCanPassBoundCheck(scrollDistance, recompute, allowOverscroll);
    // Exact comparison is enough here, because a distance within bounds is returned untouched.
    if (limited == scrollDistance) {
        return false;
    }
    setScrollDistance(limited);
    return true;
}

// --- visible range and element requests

int ZrScrollerWithDelayInit::getLogicVisibleElementStartIndex(bool recompute) {
    const int n = elementMaxCount;
    if (n <= 0) {
        return n;
    }
    if (!haveScissorRect) {
        return 0;
    }
    if (recompute || static_cast<std::size_t>(n) != cellRects.size()) {
        callNextPosition();
    }
    // Cells only advance along the axis, so the first one inside is found by halving.
    const float s = scrollDistance;
    // Only the leading edge counts, so a cell cut off by the near edge is not inside. With cells
    // 100 wide, a window at 0 and a distance of -250, cell 2 starts at -50 and cell 3 at 50, so
    // the result is 3.
    auto inside = [this, s](const engine::EngineRect& cell) {
        return isHorizontal() ? cell.origin.x + s >= scissorRect.origin.x
                              : cell.origin.y + s <= scissorRect.origin.y;
    };
    auto found =
        std::partition_point(cellRects.begin(), cellRects.end(),
                             [&inside](const engine::EngineRect& cell) { return !inside(cell); });
    return static_cast<int>(found - cellRects.begin());
}

// The first index that runs past the window's far edge, or the count if none does. With cells 100
// wide, a window of 300 at 0 and a distance of -250, cell 5 ends at 350, so 5 is returned;
// together with a start of 3, the elements wholly in view are 3 and 4.
int ZrScrollerWithDelayInit::getLogicVisibleElementEndIndex(bool recompute) {
    const int n = elementMaxCount;
    if (n <= 0 || !haveScissorRect) {
        return n;
    }
    const int start = getLogicVisibleElementStartIndex(recompute);
    const float s = scrollDistance;
    const engine::EngineRect& w = scissorRect;
    // An element longer than the window may end past it before the first one inside starts.
    for (int i = std::max(start - 1, 0); i < static_cast<int>(cellRects.size()); ++i) {
        const engine::EngineRect& cell = cellRects[static_cast<std::size_t>(i)];
        const bool beyond = isHorizontal()
                                ? cell.origin.x + cell.size.width + s > w.origin.x + w.size.width
                                : cell.origin.y - cell.size.height + s < w.origin.y - w.size.height;
        if (beyond) {
            return i;
        }
    }
    return n;
}

void ZrScrollerWithDelayInit::checkAndRequestElements(bool recompute) {
    KeepAlive alive(this);
    if (recompute) {
        callNextPosition();
    }
    // Noted before a callback can run, so that scrolling done by the callback is measured from
    // this check.
    distanceAtLastCheck = scrollDistance;
    const int n = elementMaxCount;
    // The extra 1 takes in the element cut off at the near edge. A start of 3, an end of 5 and a
    // buffer of 1 give the range 1 to 6, both included.
    const int start = std::max(getLogicVisibleElementStartIndex(false) - buffElementSize - 1, 0);
    const int end = std::min(getLogicVisibleElementEndIndex(false) + buffElementSize, n - 1);
    for (int i = start; i <= end; ++i) {
        if (getActualElement(i) == nullptr) {
            // A request callback may check again for the next index; the one it is answering
            // is not asked for twice.
            if (std::find(requesting.begin(), requesting.end(), i) == requesting.end()) {
                // Used as a stack: checks nested in the callback push and pop above this entry, so
                // pop_back takes off this very index.
                requesting.push_back(i);
                requestElement(i);
                requesting.pop_back();
            }
            // Each check asks for one element at most; further gaps wait for another check, be it
            // made by the callback or later.
            break;
        }
    }
    changeElementVisibleStatus(start, end);
    // Must be the plain layout refresh, since refresh(true) would lead straight back into this
    // method.
    refresh(false);
}

void ZrScrollerWithDelayInit::changeElementVisibleStatus(int start, int end) {
    setNeedVisibleStartIndex(start);
    setNeedVisibleEndIndex(end);
}

// A script callback takes precedence, and the event is raised only when none is set. The supplier
// hands the node over by storing it in the scroller during the call, so success is judged
// afterwards by whether the index has an element.
void ZrScrollerWithDelayInit::requestElement(int index) {
    if (requestCallback != nullptr) {
        ScriptHost* host = ScriptHost::registeredHost();
        if (host == nullptr) {
            engine::engineLog(
                "ui: ZrScrollerWithDelayInit: element %d cannot be asked for: no script host",
                index);
            return;
        }
        ZrLuaFunctionDelegate* callback = requestCallback;
        // The script may replace or clear the callback while it runs, which releases the
        // scroller's reference.
        callback->retain();
        const bool called = host->executeZrScrollerElementCallback(
            callback->getTargetHandle(), callback->getFunctionHandle(), index, this);
        callback->release();
        if (!called && unansweredIndex != index) {
            engine::engineLog(
                "ui: ZrScrollerWithDelayInit: the request callback for element %d failed", index);
        }
    } else if (ZrObjectEventDispathcerCenter::instance()->haveEventDispatcherByNode(this)) {
        getEventDispatcher()->dispatchEvent(
            ZrEvent::gerZrEvent(kEvtScrollerDelayInitRequireElement, index));
    }
    refuseAncestorElement(index);
    engine::EngineNode* element = getActualElement(index);
    if (element == nullptr) {
        // The failure is logged once for an index and not at each check, as a list waiting for its
        // data may ask many times.
        if (unansweredIndex != index) {
            unansweredIndex = index;
            engine::engineLog(
                "ui: ZrScrollerWithDelayInit: the request for element %d supplied no node; "
                "it is asked for again at the next check",
                index);
        }
        return;
    }
    // Supplied at last, so that a later failure for the same index is logged again.
    if (unansweredIndex == index) {
        unansweredIndex = -1;
    }
    // Only reports; nothing is moved in this method.
    if (element->getParent() != nullptr && element->getParent() != this) {
        engine::engineLog(
            "ui: ZrScrollerWithDelayInit: element %d was a child of another node; it is "
            "taken from there into the scroller",
            index);
    }
}

void ZrScrollerWithDelayInit::refuseAncestorElement(int index) {
    engine::EngineNode* element = getActualElement(index);
    if (element != nullptr && isSelfOrAncestor(element)) {
        // It would become a child of its own descendant.
        engine::engineLog(
            "ui: ZrScrollerWithDelayInit: element %d is the scroller or one of its parents; it "
            "is not taken",
            index);
        // Removing the entry gives up the reference that went with it and leaves the index without
        // an element, so a later check asks for it again.
        actualElements.erase(index);
        element->release();
        isPosDirty = true;
    }
}

bool ZrScrollerWithDelayInit::isSelfOrAncestor(const engine::EngineNode* node) const {
    for (const engine::EngineNode* n = this; n != nullptr; n = n->getParent()) {
        if (n == node) {
            return true;
        }
    }
    return false;
}

void ZrScrollerWithDelayInit::checkElementInLayout(engine::EngineNode* node) {
    // Parentage can change after an element was accepted, so the test is made again when it is
    // placed.
    if (isSelfOrAncestor(node)) {
        engine::engineLog(
            "ui: ZrScrollerWithDelayInit: an element is the scroller or one of its parents; "
            "it is not placed");
        return;
    }
    ZrLayoutWithDelayInit::checkElementInLayout(node);
}

void ZrScrollerWithDelayInit::makeNodeRemoveFromStage(engine::EngineNode* node) {
    // Dropping such an element must not take the scroller's own branch out of the scene.
    if (!isSelfOrAncestor(node)) {
        ZrLayoutWithDelayInit::makeNodeRemoveFromStage(node);
    }
}

void ZrScrollerWithDelayInit::setPositionForElement(engine::EngineNode* node,
                                                    const engine::EngineRect& cell) {
    // A position is relative to the parent, so a cell's place means nothing to a node that hangs
    // elsewhere.
    if (node != nullptr && node->getParent() == this) {
        ZrLayoutWithDelayInit::setPositionForElement(node, cell);
    }
}

void ZrScrollerWithDelayInit::setPositionForElement(engine::EngineNode* node,
                                                    const engine::EngineRect& cell,
                                                    const engine::EnginePoint& boundOffset) {
    // A refused element is not ours to move.
    if (node != nullptr && node->getParent() == this) {
        ZrLayoutWithDelayInit::setPositionForElement(node, cell, boundOffset);
    }
}

// Hides the element first and then tells the script, which may drop it; the element is therefore
// not used after the call.
void ZrScrollerWithDelayInit::notifyHidden(int index) {
    engine::EngineNode* element = getActualElement(index);
    if (element == nullptr) {
        return;
    }
    element->setVisible(false);
    if (invisibleCallback == nullptr) {
        return;
    }
    if (ScriptHost* host = ScriptHost::registeredHost()) {
        ZrLuaFunctionDelegate* callback = invisibleCallback;
        // Held because the script may replace this callback from within it.
        callback->retain();
        if (!host->executeZrScrollerElementCallback(callback->getTargetHandle(),
                                                    callback->getFunctionHandle(), index, this)) {
            engine::engineLog(
                "ui: ZrScrollerWithDelayInit: the hidden-element callback for element %d failed",
                index);
        }
        callback->release();
    }
}

void ZrScrollerWithDelayInit::setNeedVisibleStartIndex(int start) {
    const int old = renderStartIndex;
    // Stored before the walk, because notifyHidden runs script that may read the range or change
    // it. Going from 2 to 5 hides 2, 3 and 4; going back from 5 to 3 shows 4 and 3 without any
    // callback.
    renderStartIndex = start;
    if (start > old) {
        for (int i = old; i < start; ++i) {
            notifyHidden(i);
        }
    } else {
        for (int i = old - 1; i >= start; --i) {
            if (engine::EngineNode* element = getActualElement(i)) {
                element->setVisible(true);
            }
        }
    }
}

void ZrScrollerWithDelayInit::setNeedVisibleEndIndex(int end) {
    const int old = renderEndIndex;
    // The end is part of the range: from 6 to 8 the elements 7 and 8 are shown, and from 8 to 6
    // they are hidden again, the last one first.
    renderEndIndex = end;
    if (end > old) {
        for (int i = old + 1; i <= end; ++i) {
            if (engine::EngineNode* element = getActualElement(i)) {
                element->setVisible(true);
            }
        }
    } else {
        for (int i = old; i > end; --i) {
            notifyHidden(i);
        }
    }
}

void ZrScrollerWithDelayInit::resetNeedVisibleStatus() {
    const int start = renderStartIndex;
    const int end = renderEndIndex;
    renderStartIndex = elementMaxCount + 1;
    renderEndIndex = -1;
    setNeedVisibleStartIndex(start);
    setNeedVisibleEndIndex(end);
}

void ZrScrollerWithDelayInit::setLuaRequestElementCallback(int targetHandle, int functionHandle) {
    if (requestCallback != nullptr) {
        requestCallback->release();
        requestCallback = nullptr;
    }
    // A handle below 1 only clears the callback, after which requests go out as events.
    if (functionHandle >= 1) {
        requestCallback = ZrLuaFunctionDelegate::create(targetHandle, functionHandle);
        requestCallback->retain();
    }
    unansweredIndex = -1;
}

void ZrScrollerWithDelayInit::setLuaElementInVisibleNotifyCallback(int targetHandle,
                                                                   int functionHandle) {
    if (invisibleCallback != nullptr) {
        invisibleCallback->release();
        invisibleCallback = nullptr;
    }
    if (functionHandle >= 1) {
        invisibleCallback = ZrLuaFunctionDelegate::create(targetHandle, functionHandle);
        invisibleCallback->retain();
    }
}

void ZrScrollerWithDelayInit::refresh(bool full) {
    if (!full) {
        ZrLayoutWithDelayInit::refresh();
        return;
    }
    checkAndRequestElements(true);
    // The check may have changed the cells, so a snapping list is aligned again. A favour of -0.5
    // picks the nearer index, and the lower one at exactly half way.
    if (isMustStopAtFxiedIndex) {
        checkoutAtFixedIndex(-0.5f);
    }
}

// --- indices

void ZrScrollerWithDelayInit::setScrollIndex(int index) {
    if (index == scrollIndex) {
        return;
    }
    // Stored before the event, so that a listener reads the new index. Setting the same index
    // again raises nothing, and neither does -1, which stands for no index.
    scrollIndex = index;
    if (index >= 0 && ZrObjectEventDispathcerCenter::instance()->haveEventDispatcherByNode(this)) {
        KeepAlive alive(this);
        getEventDispatcher()->dispatchEvent(
            ZrEvent::gerZrEvent(kEvtScrollerDelayInitScrollIndexChange, index));
    }
}

bool ZrScrollerWithDelayInit::setToScrollIndex(int index, bool animated, bool recompute) {
    if (index < 0 || index >= elementMaxCount) {
        engine::engineLog(
            "ui: ZrScrollerWithDelayInit: index %d is outside the %d elements; not scrolled", index,
            elementMaxCount);
        return false;
    }
    // The animated way leaves recompute unused and announces the index as the sprint sets out, not
    // when it arrives.
    if (animated) {
        checkAndStartSprintByFixedIndex(index);
        return true;
    }
    KeepAlive alive(this);
    if (recompute) {
        callNextPosition();
    }
    // The index is announced last, when the list already stands there and a check for its elements
    // has been made.
    setScrollDistance(getScrollDistanceFromIndex(index));
    checkAndRequestElements(true);
    setScrollIndex(index);
    return true;
}

// Does nothing for an element wholly in view; otherwise it sprints to the index that has to stand
// first for the element to show.
bool ZrScrollerWithDelayInit::makeElementVisibleAtIndex(int index, int margin, bool recompute) {
    if (index < 0 || index >= elementMaxCount) {
        engine::engineLog(
            "ui: ZrScrollerWithDelayInit: index %d is outside the %d elements; not shown", index,
            elementMaxCount);
        return false;
    }
    if (recompute) {
        callNextPosition();
    }
    const int start = getLogicVisibleElementStartIndex(false);
    const int end = getLogicVisibleElementEndIndex(false);
    if (index >= start && index <= end - 1) {
        return true;
    }
    // With 3 and 4 in view (start 3, end 5) and index 8 wanted, a margin of -1 gives 3 + 8 + 1 - 5
    // = 7, which shows 8 last. A margin of 1 also gives 7, but counts from the front: one element
    // stands before the wanted one.
    int target =
        margin < 0 ? std::max(start + index - margin - end, 0) : std::max(index - margin, 0);
    target = std::min(target, elementMaxCount - 1);
    return setToScrollIndex(target, true, false);
}

void ZrScrollerWithDelayInit::checkoutAtFixedIndex(float favour) {
    if (elementMaxCount <= 0) {
        return;
    }
    setToScrollIndex(getNextIndexWithFavFavAndAtFixedIndex(scrollDistance, favour), false, false);
}

void ZrScrollerWithDelayInit::setIsMustStopAtFxiedIndex(bool flag) {
    if (flag == isMustStopAtFxiedIndex) {
        return;
    }
    isMustStopAtFxiedIndex = flag;
    if (flag) {
        checkoutAtFixedIndex(-0.5f);
    } else {
        // Forgetting the index makes the next snap raise its event even if it ends on the same
        // one.
        scrollIndex = -1;
    }
}

// --- motion

void ZrScrollerWithDelayInit::startUpdate() {
    // The flag keeps scheduling and unscheduling paired, however often either method is called.
    if (!updateScheduled) {
        updateScheduled = true;
        scheduleUpdate();
    }
}

void ZrScrollerWithDelayInit::stopUpdate() {
    if (updateScheduled) {
        updateScheduled = false;
        unscheduleUpdate();
    }
}

void ZrScrollerWithDelayInit::cleanup() {
    motionState = kIdle;
    animationTimeLeft = 0;
    // Clears the flag without unscheduling, which is left to the base cleanup. If it stayed true,
    // a later startUpdate would schedule nothing and the motion would stand still.
    updateScheduled = false;
    ZrLayoutWithDelayInit::cleanup();
}

void ZrScrollerWithDelayInit::startReturn(float target, int state) {
    animationStartDistance = scrollDistance;
    animationChange = target - scrollDistance;
    animationTimeLeft = returnDuration;
    // With no way to go, or no time to do it in, the list settles at once. It goes idle before the
    // jump, so that a motion started by a listener of the move is not cancelled.
    if (nearZero(animationChange) || !(returnDuration > 0)) {
        motionState = kIdle;
        stopUpdate();
        if (!nearZero(animationChange)) {
            setScrollDistance(target);
        }
        return;
    }
    motionState = state;
    startUpdate();
}

void ZrScrollerWithDelayInit::checkAndStartReturnFromBoundWhenNeed() {
    // No overscroll is allowed here, so the target is the bound itself. Within bounds the target
    // equals the current distance, and startReturn just goes idle.
    startReturn(getScrollDistanceNearestAndCanPassBoundCheck(scrollDistance, false, false),
                kReturningFromBound);
}

void ZrScrollerWithDelayInit::checkAndStartReturnFromFixedIndex(float favour) {
    const int index = getNextIndexWithFavFavAndAtFixedIndex(scrollDistance, favour);
    KeepAlive alive(this);
    setScrollIndex(index);
    startReturn(getScrollDistanceFromIndex(index), kReturningToIndex);
}

void ZrScrollerWithDelayInit::checkAndStartSprintByFixedIndex(int index) {
    if (elementMaxCount <= 0) {
        return;
    }
    // A fling at either end asks for an index one outside the list and sprints to the end element
    // instead.
    index = std::max(0, std::min(index, elementMaxCount - 1));
    sprintTargetIndex = index;
    KeepAlive alive(this);
    setScrollIndex(index);
    checkAndStartSprintToScrollDistance(getScrollDistanceFromIndex(index));
}

void ZrScrollerWithDelayInit::checkAndStartSprintToScrollDistance(float target) {
    sprintTargetDistance = target;
    if (!(sprintDuration > 0)) {
        // No time to sprint in: arrive at once.
        animationTimeLeft = 0;
        motionState = kSprinting;
        update(0);
        return;
    }
    // Constant speed, unlike the eased returns: 300 to go in 0.2 seconds makes 1500 a second.
    speed = (target - scrollDistance) / sprintDuration;
    animationTimeLeft = sprintDuration;
    motionState = kSprinting;
    startUpdate();
}

void ZrScrollerWithDelayInit::update(float dt) {
    KeepAlive alive(this);
    switch (motionState) {
        case kCoasting: {
            const float v = speed;
            // Damping works against the direction of travel, and the step uses the mean of the old
            // and the new speed. At 300 with a damping of 480 and dt 0.1 the speed falls to 252
            // and the list moves 27.6.
            float next = v > 0 ? v - damping * dt : v + damping * dt;
            // A change of sign means that damping would turn the list round, so it stops instead.
            if (v * next < 0) {
                next = 0;
            }
            const float s = scrollDistance + (v + next) * 0.5f * dt;
            // While coasting the list may pass a bound by as much as boundAllowance; a step that
            // would go further is not applied.
            if (getScrollDistanceNearestAndCanPassBoundCheck(s, false, true) == s) {
                setScrollDistance(s);
                if (!nearZero(next)) {
                    speed = next;
                    return;
                }
            }
            // A listener of the move may have started another motion.
            if (motionState == kCoasting) {
                speed = 0;
                // Reached when the speed is used up as well as when the allowance is; in both
                // cases the list eases back if it stands outside its bounds.
                checkAndStartReturnFromBoundWhenNeed();
            }
            return;
        }
        case kReturningFromBound:
        case kReturningToIndex: {
            animationTimeLeft -= dt;
            const float t = (returnDuration - animationTimeLeft) / returnDuration;
            // A quadratic ease-out, start + change * t * (2 - t): returning from 50 to 0, half the
            // time covers three quarters of the way and leaves 12.5.
            const float s = -animationChange * t * (t - 2) + animationStartDistance;
            if (animationTimeLeft > 0) {
                setScrollDistance(s);
                return;
            }
            // Idle first, because setScrollDistance raises an event whose listener may start a new
            // motion.
            motionState = kIdle;
            stopUpdate();
            // The cells are computed anew for this last step, so the bounds take in whatever
            // changed during the return.
            setScrollDistance(getScrollDistanceNearestAndCanPassBoundCheck(s, true, false));
            return;
        }
        case kSprinting: {
            animationTimeLeft -= dt;
            if (animationTimeLeft > 0) {
                setScrollDistance(scrollDistance + speed * dt);
                return;
            }
            motionState = kIdle;
            speed = 0;
            stopUpdate();
            // Arrival sets the target itself rather than adding one more step, so uneven frame
            // times leave no error. setToScrollIndex makes its own check for elements; the other
            // branch has to ask for one.
            if (isMustStopAtFxiedIndex) {
                setToScrollIndex(sprintTargetIndex, false, false);
            } else {
                setScrollDistance(sprintTargetDistance);
                checkAndRequestElements(false);
            }
            return;
        }
        default:
            stopUpdate();
            return;
    }
}

// --- touches

void ZrScrollerWithDelayInit::setIsScrollerTouchEnable(bool enable) {
    // Mapping happens only on a change, so no listener is mapped twice.
    if (enable == isScrollerTouchEnable) {
        return;
    }
    isScrollerTouchEnable = enable;
    struct Mapping {
        const int* type;
        void (ZrScrollerWithDelayInit::*handler)(ZrEvent*);
    };
    // One table serves both directions, so that exactly what was mapped is unmapped. Two types
    // lead to touchUp; if both arrive for one lift, the second finds no open gesture and changes
    // nothing.
    const Mapping mappings[] = {
        {&kTouchEventDown, &ZrScrollerWithDelayInit::touchDown},
        {&kTouchEventMoveRoll, &ZrScrollerWithDelayInit::touchMove},
        {&kTouchEventUpAnyway, &ZrScrollerWithDelayInit::touchUp},
        {&kTouchEventUp, &ZrScrollerWithDelayInit::touchUp},
        {&kTouchEventMoveRollIn, &ZrScrollerWithDelayInit::touchRollIn},
        {&kTouchEventMoveRollOut, &ZrScrollerWithDelayInit::touchRollOut},
    };
    for (const Mapping& m : mappings) {
        const auto selector = static_cast<ZrEventSelector>(m.handler);
        if (enable) {
            mapEventListener(getEventDispatcher(), *m.type, this, selector);
        } else {
            unmapEventListener(getEventDispatcher(), *m.type, this, selector);
        }
    }
}

// Begins a gesture from a clean state. It also ends any motion, so touching a coasting list halts
// it, and it gives the children their touches back if an earlier drag that left the window still
// withheld them.
void ZrScrollerWithDelayInit::openGesture() {
    if (holdingCapture) {
        holdingCapture = false;
        isTouchChildren = true;
    }
    touching = true;
    speed = 0;
    accumulatedMove = 0;
    dragging = false;
    animationTimeLeft = 0;
    motionState = kIdle;
    stopUpdate();
}

void ZrScrollerWithDelayInit::touchDown(ZrEvent*) {
    openGesture();
}

void ZrScrollerWithDelayInit::touchRollIn(ZrEvent*) {
    // Only when asked for, and not while a gesture is open, does a finger sliding in count as a
    // touch down.
    if (isUseTouchMoveAsDown && !touching) {
        openGesture();
    }
}

void ZrScrollerWithDelayInit::touchRollOut(ZrEvent*) {
    // The finger left: the list lets go of it, but keeps the touch from its children until the
    // finger is lifted, or the row the drag began on would be clicked after all.
    const bool holding = touching && dragging;
    // The flags are read before and set again after this call, because it clears dragging and
    // turns the children's touches on.
    endGesture();
    if (holding) {
        isTouchChildren = false;
        holdingCapture = true;
    }
}

void ZrScrollerWithDelayInit::touchMove(ZrEvent* event) {
    auto* touchEvent = dynamic_cast<ZrTouchEvent*>(event);
    if (!touching || touchEvent == nullptr || touchEvent->getPTouch() == nullptr) {
        return;
    }
    const engine::EnginePoint prev = touchEvent->getPTouch()->getPreviousLocation();
    const engine::EnginePoint cur = touchEvent->getPTouch()->getLocation();
    const float d = isHorizontal() ? cur.x - prev.x : cur.y - prev.y;
    const float c = isHorizontal() ? cur.y - prev.y : cur.x - prev.x;
    // Filters by the slope of the step, the movement across divided by the movement along. With
    // limits of -1 and 1, 4 along and 3 across (0.75) passes, while 3 along and 4 across (1.33) is
    // ignored. A step with nothing along the axis is dropped before it could divide by zero.
    if (isEnableDirectionCheck) {
        if (nearZero(d)) {
            return;
        }
        const float tan = c / d;
        if (tan < allowMinDirectionTanTouchMove || tan > allowMaxDirectionTanTouchMove) {
            return;
        }
    }
    const float factor = fixedTimeInnerFactor;
    // The factor turns a step into a speed per second, and averaging with the earlier value
    // smooths out uneven steps. With a factor of 60, steps of 5 and 3 give 300 and then 150 + 90 =
    // 240.
    speed = nearZero(speed) ? d * factor : speed * 0.5f + d * 0.5f * factor;
    KeepAlive alive(this);
    if (!dragging) {
        // Steps add up with their sign, so trembling on the spot cancels out. With a threshold of
        // 10, three steps of 4 pass it at 12, and the list then moves by the whole 12, so it
        // catches up with the finger.
        accumulatedMove += d;
        if (accumulatedMove >= leastDistanceForStartMove ||
            accumulatedMove <= -leastDistanceForStartMove) {
            // Captured: the buttons under the finger roll out and get no click.
            isTouchChildren = false;
            dragging = true;
            const float move = accumulatedMove;
            accumulatedMove = 0;
            setScrollDistance(scrollDistance + move);
        }
        return;
    }
    setScrollDistance(scrollDistance + d);
}

void ZrScrollerWithDelayInit::touchUp(ZrEvent*) {
    // Outside the touching test in endGesture, because a drag that left the window has already
    // closed its gesture but still withholds the children's touches.
    if (holdingCapture) {
        holdingCapture = false;
        isTouchChildren = true;
    }
    endGesture();
}

void ZrScrollerWithDelayInit::endGesture() {
    if (!touching) {
        return;
    }
    KeepAlive alive(this);
    touching = false;
    isTouchChildren = true;
    const bool wasDragging = dragging;
    dragging = false;
    if (isMustStopAtFxiedIndex) {
        if (wasDragging && std::fabs(speed) >= leastSprintSpeed) {
            // A finger moving right brings back the previous element of a row, one moving up
            // brings on the next element of a column.
            const int step = isHorizontal() ? (speed > 0 ? -1 : 1) : (speed > 0 ? 1 : -1);
            checkAndStartSprintByFixedIndex(scrollIndex + step);
            return;
        }
        // Too slow for a sprint. With the default factor of 0.5 either sign picks the nearer
        // index; another factor shifts the point at which the list goes over to the next one.
        checkAndStartReturnFromFixedIndex(speed > 0 ? basicFavFactor : -basicFavFactor);
        return;
    }
    // A finger that never passed the threshold did not drag the list: it does not fling it.
    if (wasDragging && !nearZero(speed)) {
        // The cap limits how far a fling can go: with the defaults, 480 for both speed and
        // damping, the list coasts for at most one second and 240 units.
        speed = std::max(-allowMaxMoveSpeed, std::min(speed, allowMaxMoveSpeed));
        motionState = kCoasting;
        startUpdate();
        return;
    }
    speed = 0;
    // Nothing to coast with, but the drag may have ended outside the bounds.
    checkAndStartReturnFromBoundWhenNeed();
}

}  // namespace velk
