/*
 * Sets up a scroller with the same base arguments as the single-column list, then starts it at
 * index 0 and turns on the flag for stopping at a fixed index.
 */
#include "ui/ZrVerPageScroller.h"

namespace velk {

ZrVerPageScroller* ZrVerPageScroller::node(float gap, int elementCount) {
    auto* scroller = new ZrVerPageScroller();
    return engine::autoreleasedOrNull(scroller, scroller->init(gap, elementCount));
}

bool ZrVerPageScroller::init(float gap, int elementCount) {
    if (!ZrScrollerWithDelayInit::init(2, 0, 1.0f, gap, 0, 0, 1, elementCount, true)) {
        return false;
    }
    scrollIndex = 0;
    isMustStopAtFxiedIndex = true;
    return true;
}

bool ZrVerPageScroller::setVisibleRect(const engine::EngineRect& rect, int offsetX, int offsetY,
                                       int bufferCount) {
    if (!ZrScrollerWithDelayInit::setVisibleRect(rect, offsetX, offsetY, bufferCount)) {
        return false;
    }
    // Reached only once the base has accepted the rectangle.
    usePageSizeFromWindow("ZrVerPageScroller");
    return true;
}

}  // namespace velk
