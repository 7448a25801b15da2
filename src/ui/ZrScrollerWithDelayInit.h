#pragma once

#include <vector>

#include "engine/EngineGeometry.h"
#include "ui/ZrLayoutWithDelayInit.h"

namespace velk {

class ZrEvent;
class ZrLuaFunctionDelegate;

/// A delay-init layout clipped to a visible rect and scrolled along its axis (type 1
/// horizontally, any other type vertically) by a scroll distance.
///
/// It follows the finger once a drag passes a small threshold, capturing the touch from its
/// children (the buttons under the finger then get no click); after release it coasts with
/// damping, springs back from its bounds, or, when it must stop at fixed indices, snaps to the
/// nearest element or flips to the next one. Element nodes are asked from the scripts only
/// when they are about to become visible (one missing index per check); elements far outside
/// the window are hidden, and the scripts are told so that they can drop or recycle them.
///
/// Raises "EVT_SCROLLER_MOVE" on every change of the distance and
/// "EVT_SCROLLER_DELAY_INIT_SCROLL_INDEX_CHANGE" when the snapped index changes. The per-frame
/// update runs only while the content moves by itself.
class ZrScrollerWithDelayInit : public ZrLayoutWithDelayInit {
  public:
    enum MotionState {
        kIdle = 100,
        kCoasting = 101,
        kReturningFromBound = 102,
        kSprinting = 103,
        kReturningToIndex = 104,
    };

    // Class-wide tuning values; each scroller copies them when made, except
    // fixedTimeInnerFactor, which every move reads.
    static float dampingDefault;
    static float maxSpeedDefault;
    static float defaultReturnDuration;
    static float fixedTimeInnerFactor;
    static float defaultLeastStartSpeedForSprintMove;
    static float defaultFavFactorForFixedIndexMove;
    static float defaultSprintDuration;
    static float defaultLeastDistanceForTriggerTouchMove;
    static float defaultDirectionTanTouchMove;

    static ZrScrollerWithDelayInit* node(int type, float limit, float horizontalGap,
                                         float verticalGap, float defaultElementWidth,
                                         float defaultElementHeight, int wrapMode, int elementCount,
                                         bool touchEnabled);

    ZrScrollerWithDelayInit();
    ~ZrScrollerWithDelayInit() override;

    using ZrLayoutWithDelayInit::init;
    virtual bool init(int type, float limit, float horizontalGap, float verticalGap,
                      float defaultElementWidth, float defaultElementHeight, int wrapMode,
                      int elementCount, bool touchEnabled);
    /// Clips to the rect (node space, points) and keeps `bufferCount` extra live indices on
    /// each side. The zero rect keeps the clip as it is; a rect with a width or height not
    /// above 0 is refused (false, with a log line).
    virtual bool setVisibleRect(const engine::EngineRect& rect, int offsetX, int offsetY,
                                int bufferCount);
    /// false: the layout's refresh; true: a full element check, then a snap when it must stop
    /// at fixed indices.
    virtual void refresh(bool full);
    void refresh() override { ZrLayoutWithDelayInit::refresh(); }
    /// Moves the live range to the element check's result (see checkAndRequestElements).
    virtual void changeElementVisibleStatus(int start, int end);
    int getRenderStartIndex() override { return renderStartIndex; }
    int getRenderEndIndex() override { return renderEndIndex + 1; }
    void update(float dt) override;
    /// Never makes the scroller a child of itself or of its own descendant.
    void checkElementInLayout(engine::EngineNode* node) override;
    void makeNodeRemoveFromStage(engine::EngineNode* node) override;
    void setPositionForElement(engine::EngineNode* node, const engine::EngineRect& cell) override;
    void setPositionForElement(engine::EngineNode* node, const engine::EngineRect& cell,
                               const engine::EnginePoint& boundOffset) override;
    /// Stops the motion too: the engine's cleanup takes the update away.
    void cleanup() override;

    float getScrollDistance() const { return scrollDistance; }
    /// Moves the content; raises "EVT_SCROLLER_MOVE".
    void setScrollDistance(float distance);
    /// False for an index outside the elements; animated means a sprint there.
    bool setToScrollIndex(int index, bool animated, bool recompute);
    /// Scrolls (animated) so that the element becomes visible, `margin` places after the near
    /// edge (margin >= 0) or |margin| - 1 places before the far one; false out of range.
    bool makeElementVisibleAtIndex(int index, int margin, bool recompute);
    int getScrollIndex() const { return scrollIndex; }

    /// Requests the first missing element of the live range and moves the live range.
    void checkAndRequestElements(bool recompute);
    /// Puts the distance back within the bounds; true when it had to move.
    bool checkArriveBoundAndLockScrollDistance(bool recompute, bool allowOverscroll);
    /// The distance limited to the bounds (widened by the bound allowance when asked).
    float getScrollDistanceNearestAndCanPassBoundCheck(float distance, bool recompute,
                                                       bool allowOverscroll);
    /// Shows every existing element again, as if the live range were new.
    void resetNeedVisibleStatus();

    /// The scripts' element supplier and hidden-element listener: (index, scroller). A
    /// function handle below 1 only drops the current one.
    void setLuaRequestElementCallback(int targetHandle, int functionHandle);
    void setLuaElementInVisibleNotifyCallback(int targetHandle, int functionHandle);

    // --- settings
    bool getIsScrollerTouchEnable() const { return isScrollerTouchEnable; }
    /// Installs (or removes) the scroller's own touch listeners.
    void setIsScrollerTouchEnable(bool enable);
    int getBuffElementSize() const { return buffElementSize; }
    void setBuffElementSize(int size);
    float getAllowMaxMoveSpeed() const { return allowMaxMoveSpeed; }
    void setAllowMaxMoveSpeed(float speed) { allowMaxMoveSpeed = speed; }
    bool getIsAllowIgnoreScrollCheckWhenDrag() const { return isAllowIgnoreScrollCheckWhenDrag; }
    void setIsAllowIgnoreScrollCheckWhenDrag(bool flag) { isAllowIgnoreScrollCheckWhenDrag = flag; }
    bool getIsMustStopAtFxiedIndex() const { return isMustStopAtFxiedIndex; }
    /// Turning it on snaps at once; turning it off forgets the index without an event.
    void setIsMustStopAtFxiedIndex(bool flag);
    float getBasicFavFactor() const { return basicFavFactor; }
    void setBasicFavFactor(float factor) { basicFavFactor = factor; }
    float getLeastDistanceForStartMove() const { return leastDistanceForStartMove; }
    void setLeastDistanceForStartMove(float distance) { leastDistanceForStartMove = distance; }
    bool getIsUseTouchMoveAsDown() const { return isUseTouchMoveAsDown; }
    void setIsUseTouchMoveAsDown(bool flag) { isUseTouchMoveAsDown = flag; }
    float getOffsetX() const { return offsetX; }
    void setOffsetX(float x) { offsetX = x; }
    float getOffsetY() const { return offsetY; }
    void setOffsetY(float y) { offsetY = y; }
    float getAllowMinDirectionTanTouchMove() const { return allowMinDirectionTanTouchMove; }
    void setAllowMinDirectionTanTouchMove(float tan) { allowMinDirectionTanTouchMove = tan; }
    float getAllowMaxDirectionTanTouchMove() const { return allowMaxDirectionTanTouchMove; }
    void setAllowMaxDirectionTanTouchMove(float tan) { allowMaxDirectionTanTouchMove = tan; }
    bool getIsEnableDirectionCheck() const { return isEnableDirectionCheck; }
    void setIsEnableDirectionCheck(bool flag) { isEnableDirectionCheck = flag; }
    engine::EngineNode* getPBgNodeForTouchHit() const { return bgNodeForTouchHit; }
    void setPBgNodeForTouchHit(engine::EngineNode* node);

    int getMotionState() const { return motionState; }
    float getSpeed() const { return speed; }
    float getDamping() const { return damping; }
    void setDamping(float value) { damping = value; }
    bool getIsDragging() const { return dragging; }
    float getBoundAllowance() const { return boundAllowance; }
    float getReturnDuration() const { return returnDuration; }
    float getSprintDuration() const { return sprintDuration; }
    float getLeastSprintSpeed() const { return leastSprintSpeed; }
    /// The window along the axis; 0 without a visible rect.
    float getWindowLength() const;
    bool isHorizontal() const { return extensionType == kExtendsH; }
    /// First visible index and the first beyond the visible ones (see the element check).
    int getLogicVisibleElementStartIndex(bool recompute);
    int getLogicVisibleElementEndIndex(bool recompute);
    /// The distance that shows the element's cell at the window's near edge.
    float getScrollDistanceFromIndex(int index);
    /// The index to stop at for the distance, leaning forward by the favour (0.5: midpoint).
    int getNextIndexWithFavFavAndAtFixedIndex(float distance, float favour);

    // --- touch handlers
    void touchDown(ZrEvent* event);
    void touchMove(ZrEvent* event);
    void touchUp(ZrEvent* event);
    void touchRollIn(ZrEvent* event);
    void touchRollOut(ZrEvent* event);

  protected:
    void setScrollIndex(int index);
    void setNeedVisibleStartIndex(int start);
    void setNeedVisibleEndIndex(int end);
    void checkoutAtFixedIndex(float favour);
    void checkAndStartReturnFromBoundWhenNeed();
    void checkAndStartReturnFromFixedIndex(float favour);
    void checkAndStartSprintByFixedIndex(int index);
    void checkAndStartSprintToScrollDistance(float target);
    void startReturn(float target, int state);
    void startUpdate();
    void stopUpdate();
    void openGesture();
    /// Ends the drag gesture: a flip, a snap, coasting or a spring-back.
    void endGesture();
    /// Page scrollers: a page is the window long unless the default element size says more.
    void usePageSizeFromWindow(const char* className);

    int motionState = kIdle;
    float speed = 0;
    float damping;
    bool speedsFollowWindow = true;
    float speedLimitFactor = 3.0f;
    float dampingFactor = 1.0f;
    float allowMaxMoveSpeed;
    float animationTimeLeft = 0;
    float animationStartDistance = 0;
    float animationChange = 0;
    float returnDuration;
    bool isMustStopAtFxiedIndex = false;
    float basicFavFactor;
    int scrollIndex = -1;
    float leastSprintSpeed;
    int sprintTargetIndex = 0;
    float sprintTargetDistance = 0;
    float sprintDuration;
    int renderStartIndex = 0;
    int renderEndIndex = 0;
    float offsetX = 0;
    float offsetY = 0;
    engine::EngineNode* bgNodeForTouchHit = nullptr;
    int buffElementSize = 0;
    float scrollDistance = 0;
    float distanceAtLastCheck = -2147483648.0f;
    float boundAllowance = 80;
    bool dragging = false;
    float leastDistanceForStartMove;
    float accumulatedMove = 0;
    bool isScrollerTouchEnable = false;
    bool isAllowIgnoreScrollCheckWhenDrag = true;
    bool touching = false;
    bool isUseTouchMoveAsDown = false;
    ZrLuaFunctionDelegate* requestCallback = nullptr;
    ZrLuaFunctionDelegate* invisibleCallback = nullptr;
    bool isEnableDirectionCheck = false;
    float allowMinDirectionTanTouchMove;
    float allowMaxDirectionTanTouchMove;

  private:
    /// Asks for one element; logs what went wrong with the answer.
    void requestElement(int index);
    /// The element of the index, unless it would put the scroller inside itself.
    void refuseAncestorElement(int index);
    void notifyHidden(int index);
    bool isSelfOrAncestor(const engine::EngineNode* node) const;
    void dispatchMove();
    bool updateScheduled = false;
    /// Rolled out during a drag: the capture lasts until the finger is lifted.
    bool holdingCapture = false;
    /// The touch background is the one made for the window (not one a script gave).
    bool ownBgNode = false;
    /// Indices whose request is in progress (a callback may run a nested check).
    std::vector<int> requesting;
    /// The index whose request went unanswered, logged once until another one is.
    int unansweredIndex = -1;
};

}  // namespace velk
