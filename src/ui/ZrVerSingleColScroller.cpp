/*
 * Creates a scroller whose gap and element count come from the caller while the other base init
 * arguments are fixed; it fails when that init fails.
 */
#include "ui/ZrVerSingleColScroller.h"

namespace velk {

ZrVerSingleColScroller* ZrVerSingleColScroller::node(float gap, int elementCount) {
    auto* scroller = new ZrVerSingleColScroller();
    return engine::autoreleasedOrNull(scroller, scroller->init(gap, elementCount));
}

bool ZrVerSingleColScroller::init(float gap, int elementCount) {
    if (!ZrScrollerWithDelayInit::init(2, 0, 1.0f, gap, 0, 0, 1, elementCount, true)) {
        return false;
    }
    return true;
}

}  // namespace velk
