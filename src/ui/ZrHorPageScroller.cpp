/*
 * Sets up the delay-init scroller for paging: init passes the fixed line settings and turns on the
 * page stop, and setVisibleRect sizes the pages.
 */
#include "ui/ZrHorPageScroller.h"

namespace velk {

ZrHorPageScroller* ZrHorPageScroller::node(float gap, int elementCount) {
    auto* scroller = new ZrHorPageScroller();
    return engine::autoreleasedOrNull(scroller, scroller->init(gap, elementCount));
}

bool ZrHorPageScroller::init(float gap, int elementCount) {
    if (!ZrScrollerWithDelayInit::init(1, 0, gap, 1.0f, 0, 0, 1, elementCount, true)) {
        return false;
    }
    scrollIndex = 0;
    isMustStopAtFxiedIndex = true;
    return true;
}

bool ZrHorPageScroller::setVisibleRect(const engine::EngineRect& rect, int offsetX, int offsetY,
                                       int bufferCount) {
    if (!ZrScrollerWithDelayInit::setVisibleRect(rect, offsetX, offsetY, bufferCount)) {
        return false;
    }
    // Reached only when the base call succeeded, so a refused rectangle returns before any page
    // sizing.
    usePageSizeFromWindow("ZrHorPageScroller");
    return true;
}

}  // namespace velk
